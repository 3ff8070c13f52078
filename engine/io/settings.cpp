/*
 * Collects settings as text from several layers and converts them to the wanted type at each
 * lookup. Loaded reads the files and then the environment on first use, a later layer replacing
 * equal keys of an earlier one. Values given to Set live in a map of their own that Lookup
 * consults first, so they win over all layers. The getters' warnings, Set and Dump show values
 * through Shown, which hides the secret ones. The state is process-wide and has no lock.
 */
#include "engine/io/settings.h"
#include "engine/base/asset_paths.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/base/log.h"
#include "engine/io/json_record.h"
#include "engine/io/user_data.h"

// POSIX provides this array of "NAME=value" strings, ended by a null pointer, but leaves declaring
// it to the program.
extern char** environ;

namespace engine {
namespace {

constexpr std::string_view kEnvPrefix = "GAME_SETTING_";
constexpr const char* kSecretShown = "<secret>";
// The build's keys and tokens are secret whatever the files say, so that a settings
// file that fails to parse cannot leave one set through the environment printable.
constexpr std::string_view kSecretKeys[] = {"archive_signing_key",    "message_signing_key",
                                            "update_signing_key",     "operations_token",
                                            "analytics_access_token", "ad_app_key"};

struct State {
    bool loaded = false;
    std::string baseFile = SourceAssets() + "/settings.json";
    // Unset and empty differ: unset means the default path, an empty string means that no user
    // file is read.
    std::optional<std::string> userFile;  // unset: the user data folder's
    // The transparent comparison lets a string_view be looked up without building a string first.
    std::map<std::string, std::string, std::less<>> values;
    // Kept apart from `values`, which each load clears, so that overrides survive a reload.
    std::map<std::string, std::string, std::less<>> overrides;
    // Keys are only added during a load: one marked secret by a file stays secret when a later
    // layer replaces its value.
    std::set<std::string, std::less<>> secrets;
};

State& St() {
    static State s;
    return s;
}

std::string DefaultUserFile() {
    return (std::filesystem::path(UserData::Folder()) / "settings.json").string();
}

// Reads one settings file into the state; returns how many values it gave.
int ReadFile(State& st, const std::string& path, bool required) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (required) Log::Warning("settings: cannot read " + path);
        return 0;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto json = ParseJson(text.str());
    if (!json || !json->is_object()) {
        Log::Error("settings: " + path + " is not a JSON object" +
                   (json ? std::string() : ": " + json.error()));
        return 0;
    }
    // Counts accepted entries, including those that replace a value from an earlier layer.
    int count = 0;
    auto take = [&](const OrderedJson& members, bool secret) {
        for (auto it = members.begin(); it != members.end(); ++it) {
            const auto& v = it.value();
            // The top-level "secret" member is a group, handled below. Inside that group the same
            // name would be an ordinary key.
            if (!secret && it.key() == "secret") continue;
            if (v.is_object() || v.is_array() || v.is_null()) {
                Log::Warning("settings: " + path + ": \"" + it.key() + "\" is not a single value");
                continue;
            }
            // Strings lose their quotes and other values keep their JSON spelling, so 5 and "5"
            // are both stored as 5, and true is stored as the text the Bool getter knows.
            st.values[it.key()] = v.is_string() ? v.get<std::string>() : v.dump();
            if (secret) st.secrets.insert(it.key());
            ++count;
        }
    };
    // Plain members go first, so a key present in both places ends up with the value from the
    // secret group.
    take(*json, false);
    if (auto s = json->find("secret"); s != json->end()) {
        if (s->is_object())
            take(*s, true);
        else
            Log::Warning("settings: " + path + ": \"secret\" must be an object");
    }
    return count;
}

// GAME_SETTING_AD_APP_KEY=x sets "ad_app_key" to "x". Names are lowercased, so a key written with
// capitals in a file cannot be overridden from here.
int ReadEnvironment(State& st) {
    int count = 0;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry = *e;
        if (entry.substr(0, kEnvPrefix.size()) != kEnvPrefix) continue;
        // The first equals sign ends the name and later ones belong to the value:
        // GAME_SETTING_A=b=c gives "a" the text "b=c". The prefix contains none, so the
        // subtraction below cannot wrap.
        size_t eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key(entry.substr(kEnvPrefix.size(), eq - kEnvPrefix.size()));
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // A name that is nothing but the prefix leaves no key to store.
        if (key.empty()) continue;
        st.values[key] = std::string(entry.substr(eq + 1));
        ++count;
    }
    return count;
}

State& Loaded() {
    auto& st = St();
    if (st.loaded) return st;
    // Set before the reading starts, so a lookup made during it would not begin a second load.
    st.loaded = true;
    st.values.clear();
    st.secrets.clear();
    int base = ReadFile(st, st.baseFile, true);
    // What the build made (the content packages' update key) comes next.
    if (st.baseFile == SourceAssets() + "/settings.json")
        base += ReadFile(st, BuiltAssets() + "/settings.json", false);
    // Read after the base and built files so that it replaces their values, and before the
    // environment, which has the last word among the layers.
    std::string user = st.userFile.value_or(DefaultUserFile());
    int fromUser = user.empty() ? 0 : ReadFile(st, user, false);
    int fromEnv = ReadEnvironment(st);
    Log::Info("settings: " + std::to_string(base) + " from " + st.baseFile + ", " +
              std::to_string(fromUser) + " from the user file, " + std::to_string(fromEnv) +
              " from the environment");
    return st;
}

// The pointer leads into one of the maps, so callers copy or parse the text before anything can
// set or reload values.
const std::string* Lookup(std::string_view key) {
    auto& st = Loaded();
    if (auto it = st.overrides.find(key); it != st.overrides.end()) return &it->second;
    if (auto it = st.values.find(key); it != st.values.end()) return &it->second;
    return nullptr;
}

// The type follows from the fallback: int for Int, double for Number. A missing key gives the
// fallback silently, a malformed one with a warning at each call.
template <class N>
N ParsedOr(std::string_view key, N fallback, const char* what) {
    const std::string* v = Lookup(key);
    if (!v) return fallback;
    N out{};
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    // The whole text must be consumed. As an int, "12" is accepted, while "12px" and "2.5" stop
    // early and " 12" fails at the blank, so all three give the fallback.
    if (ec == std::errc() && end == v->data() + v->size() && !v->empty()) return out;
    Log::Warning("settings: " + std::string(key) + " is not " + what + ": " + Settings::Shown(key));
    return fallback;
}

}  // namespace

bool Settings::Has(std::string_view key) {
    return Lookup(key) != nullptr;
}

std::optional<std::string> Settings::Find(std::string_view key) {
    const std::string* v = Lookup(key);
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

std::string Settings::String(std::string_view key, std::string_view fallback) {
    const std::string* v = Lookup(key);
    return v ? *v : std::string(fallback);
}

// Compares in lower case, so "Yes" and "ON" count as true. Other text, such as "2", is not guessed
// at: it warns and gives the fallback.
bool Settings::Bool(std::string_view key, bool fallback) {
    const std::string* v = Lookup(key);
    if (!v) return fallback;
    std::string s = *v;
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
    if (s == "false" || s == "0" || s == "no" || s == "off") return false;
    Log::Warning("settings: " + std::string(key) + " is not true or false: " + Shown(key));
    return fallback;
}

int Settings::Int(std::string_view key, int fallback) {
    return ParsedOr(key, fallback, "a whole number");
}

double Settings::Number(std::string_view key, double fallback) {
    return ParsedOr(key, fallback, "a number");
}

// Lasts until Reset or the end of the process and is not written to a file. The value is stored
// before the log line, because Shown looks it up again.
void Settings::Set(std::string_view key, std::string_view value) {
    auto& st = Loaded();
    st.overrides[std::string(key)] = std::string(value);
    Log::Info("settings: " + std::string(key) + " = " + Shown(key));
}

// The fixed names are tested first and need no load, so they are secret whatever the files
// contain. The comparison is exact, including case.
bool Settings::IsSecret(std::string_view key) {
    for (std::string_view fixed : kSecretKeys)
        if (key == fixed) return true;
    return Loaded().secrets.count(key) != 0;
}

// A secret key gives the placeholder even when it has no value, while an unknown ordinary key
// gives empty text.
std::string Settings::Shown(std::string_view key) {
    if (IsSecret(key)) return kSecretShown;
    return String(key);
}

// The set merges both maps, so an overridden key appears once, and the result is sorted.
std::vector<std::string> Settings::Keys() {
    auto& st = Loaded();
    std::set<std::string> keys;
    for (auto& [k, v] : st.values) keys.insert(k);
    for (auto& [k, v] : st.overrides) keys.insert(k);
    return {keys.begin(), keys.end()};
}

std::string Settings::Dump() {
    std::string out;
    for (const auto& key : Keys()) out += key + " = " + Shown(key) + "\n";
    return out;
}

// Nothing is read until the next lookup, and existing overrides stay in force. A base file other
// than the default also leaves out the built settings, since Loaded adds those only beside the
// default.
void Settings::SetFiles(std::string baseFile, std::optional<std::string> userFile) {
    auto& st = St();
    st.baseFile = std::move(baseFile);
    st.userFile = std::move(userFile);
    st.loaded = false;
}

// Only marks the layers as stale; the next lookup reads them again, from the same files.
void Settings::Reload() {
    St().loaded = false;
}

// Goes further than Reload: overrides and the chosen file paths return to their defaults too.
void Settings::Reset() {
    St() = State{};
}

}  // namespace engine
