/*
 * Holds named values in memory as one JSON object and rewrites the whole file whenever one
 * changes. Load has to run before the values are touched, since it also notices a change of user
 * data folder; readers reach it through Entry and writers through Set or directly. Changes end in
 * Write, which hands the text to WriteAtomically and tracks whether memory and disk agree. The
 * state is shared by the whole process and has no lock.
 */
#include "engine/io/preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/log.h"
#include "engine/io/user_data.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;
constexpr const char* kFile = "preferences.json";
// ReadFile accepts this number alone, so raising it makes existing files count as unreadable
// unless the check is widened too.
constexpr int kFormat = 1;

struct State {
    bool loaded = false;
    std::string folder;            // the folder the values were read from
    Json values = Json::object();  // key -> {"int": n} | {"float": x} | {"text": s}
    bool mainGood = false;         // the file on disk is a good version (safe to keep as backup)
    // Memory holds a change that has not reached the disk; only a successful Write clears it.
    bool dirty = false;
};

State& St() {
    static State s;
    return s;
}

// The suffix follows the full name, as in "preferences.json.bak".
std::string PathIn(const std::string& folder, const char* suffix = "") {
    return folder + "/" + kFile + suffix;
}

// A good preferences file, or false with the reason.
bool ReadFile(const std::string& path, Json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Load compares against this exact text to tell an absent file from a damaged one, so the
        // two must change together.
        error = "missing";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test catches.
    Json doc = Json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.contains("format") || doc["format"] != kFormat || !doc.contains("values") ||
        !doc["values"].is_object()) {
        error = "not a preferences file of format " + std::to_string(kFormat);
        return false;
    }
    // One malformed entry rejects the whole file, and `out` is assigned only after the last check,
    // so a failed read leaves it untouched.
    for (auto& [key, v] : doc["values"].items()) {
        // Exactly one member is allowed: {"int": 3} passes, {"int": 3, "text": "a"} does not.
        // {"float": 2} passes as well, because an integer is also a number.
        bool ok = v.is_object() && v.size() == 1 &&
                  ((v.contains("int") && v["int"].is_number_integer()) ||
                   (v.contains("float") && v["float"].is_number()) ||
                   (v.contains("text") && v["text"].is_string()));
        if (!ok) {
            error = "the value of \"" + key + "\" is malformed";
            return false;
        }
    }
    out = std::move(doc["values"]);
    return true;
}

// Cheap when the folder is unchanged, so each entry point can call it. Another folder discards the
// values in memory and reads that folder's file instead.
void Load() {
    auto& st = St();
    std::string folder = UserData::Folder();
    if (st.loaded && st.folder == folder) return;
    st = State{};
    st.loaded = true;
    st.folder = folder;
    std::string error;
    if (ReadFile(PathIn(folder), st.values, error)) {
        st.mainGood = true;
        return;
    }
    // An absent file is normal on a first run, so it is neither warned about nor set aside.
    bool existed = error != "missing";
    std::string backupError;
    // Here mainGood stays false, so the next write will not replace this good backup with a link
    // to the damaged main file.
    if (ReadFile(PathIn(folder, ".bak"), st.values, backupError)) {
        if (existed)
            Log::Warning("preferences file " + PathIn(folder) + " is unreadable (" + error +
                         "); using the previous version");
        return;
    }
    st.values = Json::object();
    if (!existed) return;
    // The next write would replace the only copy: keep it aside for a person to mend.
    std::string bad = PathIn(folder, ".bad");
    if (::rename(PathIn(folder).c_str(), bad.c_str()) == 0)
        Log::Error("preferences file " + PathIn(folder) + " is unreadable (" + error +
                   ") and has no good previous version; kept as " + bad + ", starting empty");
    else
        Log::Error("preferences file " + PathIn(folder) + " is unreadable (" + error +
                   ") and cannot be kept as " + bad + ": " + std::strerror(errno) +
                   "; starting empty");
}

// Opens the path only to call fsync on it. For a folder this makes a rename inside it durable, not
// just the file's contents.
bool SyncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The order matters: the new text is written and synced under the temporary name before it takes
// the real one, so a crash leaves either the old file or the complete new one under that name.
bool WriteAtomically(const std::string& folder, const std::string& text, std::string& error) {
    std::string main = PathIn(folder), tmp = PathIn(folder, ".tmp"), bak = PathIn(folder, ".bak");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        error = std::string("cannot write ") + tmp + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // A write may take fewer bytes than offered: if 4096 of 5000 go through, the next round offers
    // the last 904. An interrupted call is simply repeated.
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::string("cannot write ") + tmp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) {
        error = "cannot sync " + tmp;
        ::unlink(tmp.c_str());
        return false;
    }
    // Keep the version being replaced, when it is a good one, as the fallback.
    if (St().mainGood) {
        ::unlink(bak.c_str());
        // A hard link keeps the main name in place throughout; the rename below then moves that
        // name to the new file and leaves the backup on the old contents. link refuses an existing
        // name, hence the unlink before it. A main file that has vanished is no cause for a
        // warning.
        if (::link(main.c_str(), bak.c_str()) != 0 && errno != ENOENT)
            Log::Warning("cannot keep the previous preferences as " + bak + ": " +
                         std::strerror(errno));
    }
    if (::rename(tmp.c_str(), main.c_str()) != 0) {
        error = std::string("cannot replace ") + main + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // The new file is already in place, so a failure here does not turn the write into an error.
    SyncPath(folder, O_RDONLY | O_DIRECTORY);
    return true;
}

void Write() {
    auto& st = St();
    // Set before anything can fail, so that each early return leaves the change pending for Save.
    st.dirty = true;
    std::string error;
    if (!UserData::EnsureFolder(error)) {
        Log::Error(error);
        return;
    }
    Json doc = {{"format", kFormat}, {"values", st.values}};
    if (!WriteAtomically(st.folder, doc.dump(1), error)) {
        Log::Error("preferences not saved: " + error);
        return;
    }
    // The file just written is known to be good, so the next write may keep it as the backup.
    st.mainGood = true;
    st.dirty = false;
}

// Null when the key is absent or holds another kind. The pointer leads into the shared values and
// must be used before they change.
const Json* Entry(const std::string& key, const char* kind) {
    Load();
    auto& v = St().values;
    auto it = v.find(key);
    if (it == v.end() || !it->contains(kind)) return nullptr;
    return &(*it)[kind];
}

// Storing an equal entry writes nothing, so setting 5 twice touches the disk once. After a failed
// write, repeating the same value does not retry it; Save does.
void Set(const std::string& key, Json entry) {
    Load();
    auto& v = St().values;
    if (v.contains(key) && v[key] == entry) return;
    v[key] = std::move(entry);
    Write();
}

}  // namespace

bool Preferences::HasKey(const std::string& key) {
    Load();
    return St().values.contains(key);
}

int Preferences::GetInt(const std::string& key, int fallback) {
    const Json* j = Entry(key, "int");
    return j ? j->get<int>() : fallback;
}

float Preferences::GetFloat(const std::string& key, float fallback) {
    const Json* j = Entry(key, "float");
    return j ? j->get<float>() : fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) {
    const Json* j = Entry(key, "text");
    return j ? j->get<std::string>() : fallback;
}

// The braces build a one-member object, the shape ReadFile insists on: 3 becomes {"int": 3}.
void Preferences::SetInt(const std::string& key, int value) {
    Set(key, Json{{"int", value}});
}
void Preferences::SetFloat(const std::string& key, float value) {
    Set(key, Json{{"float", value}});
}
void Preferences::SetString(const std::string& key, const std::string& value) {
    Set(key, Json{{"text", value}});
}

void Preferences::DeleteKey(const std::string& key) {
    Load();
    if (St().values.erase(key)) Write();
}

// Writes an empty set instead of removing the file, even when there was nothing to delete.
void Preferences::DeleteAll() {
    Load();
    St().values = Json::object();
    Write();
}

void Preferences::Save() {
    Load();
    if (St().dirty) Write();
}

// Drops the state without writing, so a change whose write failed is lost; the next access loads
// from disk.
void Preferences::Reload() {
    St() = State{};
}

std::string Preferences::FilePath() {
    return PathIn(UserData::Folder());
}

}  // namespace engine
