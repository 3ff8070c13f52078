#pragma once
// Device preferences: small named values (whole numbers, numbers and texts) kept
// in "preferences.json" in the user data folder. Every change is written at once,
// atomically (a temporary file, synced, renamed over the old one, the folder
// synced), and the previous version is kept beside it; a file that turns out torn
// or malformed is set aside in favour of the last good version, so a crash in the
// middle of a write loses nothing written before it.
#include <string>

namespace engine {

class Preferences {
  public:
    static bool HasKey(const std::string& key);
    // The fallback when the key is absent or holds another kind of value.
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes are immediate; Save only retries one that failed.
    static void Save();
    // Reads the file again on next use (after the folder or the file changed).
    static void Reload();
    // The file's path in the current user data folder.
    static std::string FilePath();
};

}  // namespace engine
