#pragma once
// Audio clips by name: "<folder>/<name>.wav" (or .ogg / .mp3) under the game's
// audio folder. A WAV clip's length is read from its header; other files, clips
// that are missing and headers that cannot be read get a default length (missing
// clips play silence and are still recorded). Looked-up clips are remembered.
#include <string>

namespace engine {

struct AudioClip {
    std::string name;
    std::string path;  // empty when no file was found
    float length = 0;  // seconds
    bool found = false;
};

class AudioClipLibrary {
  public:
    static constexpr float kDefaultLength = 1;

    // Defaults to the source assets' audio folder.
    static void SetFolder(std::string folder);
    static const std::string& folder();
    static const AudioClip& Find(const std::string& name);
    static void Forget();  // drops what was looked up (the folder's files changed)
};

// The length of a RIFF/WAVE file's sound in seconds; false (with the reason) when
// the header is not one we can read.
bool ReadWavLength(const std::string& path, float& seconds, std::string& error);

}  // namespace engine
