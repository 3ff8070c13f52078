#include "core/hot_update_module.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

#include "core/game_host.h"
#include "core/global_setting.h"
#include "engine/io/digest.h"

namespace game {
namespace {

// Loaded modules by the digest of their bytes; kept for the whole run (the game's
// objects and registrations point into them).
std::map<std::string, void*>& Loaded() {
    static std::map<std::string, void*> loaded;
    return loaded;
}

void UseGame(const GameHooks& hooks) {
    GameHost::Use(hooks);
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// The bytes in a sealed anonymous memory file: -1 and the reason when it cannot be made.
int SealedMemoryFile(const std::string& bytes, std::string& error) {
    int fd = ::memfd_create("HotUpdate", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        error = SystemError("memfd_create");
        return -1;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = SystemError("writing the memory file");
            ::close(fd);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    if (::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        error = SystemError("sealing the memory file");
        ::close(fd);
        return -1;
    }
    return fd;
}

// The ABI a module names in its section ".hotupdate_abi", read from its ELF section
// headers with every offset checked; nullopt when the bytes are no 64-bit ELF file
// (the loader then says why), "" when they name none.
std::optional<std::string> NamedAbi(const std::string& bytes) {
    Elf64_Ehdr header;
    if (bytes.size() < sizeof header || bytes.compare(0, SELFMAG, ELFMAG) != 0 ||
        static_cast<unsigned char>(bytes[EI_CLASS]) != ELFCLASS64)
        return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof header);
    auto section = [&](size_t index, Elf64_Shdr& out) {
        uint64_t at = header.e_shoff + static_cast<uint64_t>(index) * header.e_shentsize;
        if (header.e_shentsize < sizeof out || header.e_shoff > bytes.size() || at > bytes.size() ||
            bytes.size() - at < sizeof out)
            return false;
        std::memcpy(&out, bytes.data() + at, sizeof out);
        return out.sh_offset <= bytes.size() && out.sh_size <= bytes.size() - out.sh_offset;
    };
    Elf64_Shdr names;
    if (header.e_shstrndx >= header.e_shnum || !section(header.e_shstrndx, names)) return "";
    const std::string_view table(bytes.data() + names.sh_offset, names.sh_size);
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr s;
        if (!section(i, s) || s.sh_name >= table.size()) continue;
        std::string_view name = table.substr(s.sh_name);
        name = name.substr(0, name.find('\0'));
        if (name != ".hotupdate_abi" || s.sh_type != SHT_PROGBITS) continue;
        std::string abi = bytes.substr(s.sh_offset, s.sh_size);
        return abi.substr(0, abi.find('\0'));
    }
    return "";
}

std::string OtherBuild(const std::string& moduleAbi) {
    return "the code module is built for another executable (its ABI \"" + moduleAbi +
           "\", this one's \"" + HotUpdateAbi() + "\")";
}

engine::Result<bool> Enter(void* handle) {
    void* symbol = ::dlsym(handle, kHotUpdateEntry);
    if (!symbol)
        return engine::Result<bool>::Fail(std::string("the code module has no entry ") +
                                          kHotUpdateEntry);
    auto entry = reinterpret_cast<HotUpdateEntryFn>(symbol);
    const HotUpdateHost host{.abi = HotUpdateAbi(), .useGame = UseGame};
    const char* moduleAbi = nullptr;
    int refused = 0;
    try {
        refused = entry(&host, &moduleAbi);
    } catch (const std::exception& e) {
        return engine::Result<bool>::Fail(std::string("the code module's entry failed: ") +
                                          e.what());
    }
    if (refused != 0) return engine::Result<bool>::Fail(OtherBuild(moduleAbi ? moduleAbi : "?"));
    return true;
}

}  // namespace

engine::Result<bool> LoadHotUpdateModule(const std::string& bytes) {
    const std::string digest = engine::Sha256Hex(bytes);
    if (auto it = Loaded().find(digest); it != Loaded().end()) return Enter(it->second);

    // A module of another build runs none of its code, not even its initialisers.
    if (auto abi = NamedAbi(bytes); abi && *abi != HotUpdateAbi())
        return engine::Result<bool>::Fail(abi->empty() ? "the code module names no ABI"
                                                       : OtherBuild(*abi));
    std::string error;
    int fd = SealedMemoryFile(bytes, error);
    if (fd < 0) return engine::Result<bool>::Fail(error);
    // The process's own number rather than "self": a debugger reading the loader's
    // list of libraries then finds the module's file too.
    const std::string path = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        ::close(fd);
        return engine::Result<bool>::Fail(std::string("the code module does not load: ") +
                                          (why ? why : "unknown error"));
    }
    auto entered = Enter(handle);
    if (!entered) {
        ::dlclose(handle);
        ::close(fd);
        return entered;
    }
    // The descriptor stays open with the module, so that the file the loader's list of
    // libraries names is there for as long as the module is (for debuggers, dladdr).
    Loaded()[digest] = handle;
    return true;
}

}  // namespace game
