#pragma once
// Settings of the build: service base addresses, ids, the release channel and play
// mode, developer switches, signing keys and tokens. Keys are lowercase words
// joined by "_". Sources, each overriding the ones before it:
//   1. assets/settings.json;
//   2. the user file "settings.json" in the user data folder (UserData::Folder());
//   3. environment variables GAME_SETTING_<KEY> (the key in capitals);
//   4. Settings::Set in code (the driver's "setting KEY VALUE").
// A file is an object of key: value (text, number or true/false); the members of
// its "secret" object are secret settings, as are the build's signing keys and
// tokens, named in code, whatever source sets them. A secret's value is never
// written to the log nor shown: Shown() and Dump() print it as "<secret>".
// The sources are read on first use; Reload() reads them again.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
  public:
    static bool Has(std::string_view key);
    static std::optional<std::string> Find(std::string_view key);
    static std::string String(std::string_view key, std::string_view fallback = {});
    // true/false, 1/0, yes/no, on/off; anything else is the fallback (and a warning).
    static bool Bool(std::string_view key, bool fallback = false);
    static int Int(std::string_view key, int fallback = 0);
    static double Number(std::string_view key, double fallback = 0);

    // Overrides every other source until Reset; survives Reload.
    static void Set(std::string_view key, std::string_view value);
    static bool IsSecret(std::string_view key);
    // The value for a log or a screen: "<secret>" for a secret.
    static std::string Shown(std::string_view key);
    // "key = value" lines in key order, secrets redacted.
    static std::string Dump();
    static std::vector<std::string> Keys();

    // Where the sources are read from (the defaults are assets/settings.json and the
    // user data folder's settings.json; an empty user file path reads none).
    static void SetFiles(std::string baseFile, std::optional<std::string> userFile = std::nullopt);
    static void Reload();
    // Forgets every value, override and file choice.
    static void Reset();
};

}  // namespace engine
