/*
 * Turns a clip name into a cached record of its file and length. Find probes the folder on the
 * first request for a name and stores the outcome, hit or miss, so later requests never touch the
 * disk. ReadWavLength supplies the length of WAV files by walking their chunk headers without
 * reading the samples. Folder and cache live in one shared Library, and changing the folder or
 * calling Forget empties the cache.
 */
#include "engine/audio/audio_clip.h"
#include "engine/base/asset_paths.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "engine/base/log.h"

namespace engine {
namespace {

struct Library {
    std::string folder = SourceAssets() + "/audio";
    std::unordered_map<std::string, AudioClip> clips;
};

// Built on first use, so SourceAssets() is not called during static initialisation.
Library& L() {
    static Library l;
    return l;
}

// Little-endian, whatever the host's order. The top byte is widened to unsigned first because
// shifting it by 24 could overflow a signed int.
uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool ReadWavLength(const std::string& path, float& seconds, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open";
        return false;
    }
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) ||
        std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(head) + 8, 4) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return false;
    }
    uint32_t byteRate = 0;
    bool haveFormat = false;
    // Walk the chunks; a handful of odd chunks is normal, a thousand is a broken file.
    for (int guard = 0; guard < 1000; ++guard) {
        unsigned char ch[8];
        if (!in.read(reinterpret_cast<char*>(ch), 8)) break;
        std::string id(reinterpret_cast<char*>(ch), 4);
        uint32_t size = U32(ch + 4);
        if (id == "fmt ") {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) {
                error = "short format chunk";
                return false;
            }
            byteRate = U32(fmt + 8);
            haveFormat = U16(fmt + 2) > 0 && byteRate > 0;
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (id == "data") {
            if (!haveFormat) {
                error = "sound data before a usable format chunk";
                return false;
            }
            // Length is data bytes over bytes per second: 352800 bytes at 176400 per second give 2
            // s. haveFormat has already ruled out a zero rate.
            seconds = static_cast<float>(static_cast<double>(size) / byteRate);
            return true;
        } else {
            // Chunks are padded to an even size, so a 5-byte chunk is skipped as 6. The sum is
            // done in the wider type because the largest 32-bit size plus its pad byte would wrap
            // to 0.
            in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
        }
    }
    error = "no sound data chunk";
    return false;
}

// Cached clips hold paths in the old folder, so they go too. References handed out by Find end
// here and in Forget.
void AudioClipLibrary::SetFolder(std::string folder) {
    L().folder = std::move(folder);
    L().clips.clear();
}

const std::string& AudioClipLibrary::folder() {
    return L().folder;
}

void AudioClipLibrary::Forget() {
    L().clips.clear();
}

const AudioClip& AudioClipLibrary::Find(const std::string& name) {
    auto& lib = L();
    auto it = lib.clips.find(name);
    if (it != lib.clips.end()) return it->second;
    AudioClip clip;
    clip.name = name;
    clip.length = kDefaultLength;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* ext : {".wav", ".ogg", ".mp3"}) {
        std::string path = lib.folder + "/" + name + ext;
        // The error_code overload makes an unreadable path count as missing instead of throwing.
        if (name.empty() || !fs::is_regular_file(path, ec)) continue;
        clip.path = path;
        clip.found = true;
        if (std::string(ext) == ".wav") {
            float seconds = 0;
            std::string error;
            if (ReadWavLength(path, seconds, error))
                clip.length = seconds;
            else
                Log::Warning("audio clip " + path + ": " + error + "; taking it as " +
                             std::to_string(kDefaultLength) + " s long");
        }
        break;
    }
    // Misses are stored as well, so a file added later is noticed only after the cache is cleared.
    // Adding entries does not move existing ones, so earlier references stay valid.
    return lib.clips.emplace(name, std::move(clip)).first->second;
}

}  // namespace engine
