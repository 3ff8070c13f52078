// A shared library that loads, built for this executable's ABI, but no code module:
// it has no entry.
[[gnu::used, gnu::section(".hotupdate_abi")]] static const char kAbiMark[] = GAME_HOTUPDATE_ABI;

extern "C" __attribute__((visibility("default"))) int bagbattle_not_the_entry() {
    return 0;
}
