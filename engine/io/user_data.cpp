/*
 * Works out the player's data folder and appends lines to files in it. The folder is worked out
 * anew at each call from the explicit folder, the environment and the app name, so a change to one
 * of them takes effect at the next call and moves nothing already written. EnsureFolder and
 * AppendLine both build on Folder.
 */
#include "engine/io/user_data.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

constexpr const char* kUnnamedApp = "unnamed-app";

std::string& Explicit() {
    static std::string folder;
    return folder;
}

std::string& AppName() {
    static std::string name = kUnnamedApp;
    return name;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // A std::string must not be built from null; an unset variable thus reads the same as an empty
    // one.
    return v ? v : "";
}

}  // namespace

std::string UserData::Folder() {
    // Empty stands for "not set", so SetFolder with an empty text does the same as ClearFolder.
    if (!Explicit().empty()) return Explicit();
    if (std::string v = Env("GAME_USER_DATA"); !v.empty()) return v;
    const std::string& app = AppName();
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg[0] == '/')
        return xdg + "/" + app;
    if (std::string home = Env("HOME"); !home.empty()) return home + "/.local/share/" + app;
    return app + "-user-data";
}

bool UserData::EnsureFolder(std::string& error) {
    std::error_code ec;
    std::string folder = Folder();
    std::filesystem::create_directories(folder, ec);
    // The error code decides, not the call's result, which is also false when the folder exists
    // already.
    if (ec) {
        error = "cannot create the user data folder " + folder + ": " + ec.message();
        return false;
    }
    return true;
}

bool UserData::AppendLine(const std::string& file, const std::string& line, std::string& error) {
    // EnsureFolder has filled in the reason by then.
    if (!EnsureFolder(error)) return false;
    std::string path = Folder() + "/" + file;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << line << "\n";
    if (out) return true;
    error = "cannot write " + path;
    return false;
}

void UserData::SetFolder(std::string folder) {
    Explicit() = std::move(folder);
}

void UserData::ClearFolder() {
    Explicit().clear();
}

void UserData::SetAppName(std::string name) {
    AppName() = name.empty() ? kUnnamedApp : std::move(name);
}

}  // namespace engine
