/*
 * Turns the channel setting into a number, the number into the word that ends a version folder,
 * and that word into the four package addresses; it also formats the download label. The functions
 * work on their arguments alone and keep no state.
 */
#include "core/launcher_folders.h"

#include <cstdint>
#include <cstdio>

namespace game {

std::string ChannelWord(int version) {
    switch (version) {
        case 0:
            return "Beta";
        case 1:
            return "Release";
        case 2:
            return "Online";
        default:
            return "";
    }
}

int ChannelOfSetting(const std::string& text) {
    if (text == "beta" || text == "0") return 0;
    if (text == "release" || text == "1") return 1;
    if (text == "online" || text == "2") return 2;
    return -1;
}

LauncherFolders BuildFolders(const std::string& uosIP, const std::string& cdnVersion, int version) {
    const std::string word = ChannelWord(version);
    // Stops an unknown channel, such as -1 from ChannelOfSetting, before a path without its
    // channel word is built.
    if (word.empty()) return {};
    return {.assetAndroid = uosIP + "RWCDN/Android_TapTap/V" + cdnVersion + word + "/assets",
            .assetWeb = uosIP + "RWCDN/WebGL/V" + cdnVersion + word + "/assets",
            .codeAndroid = uosIP + "CDN/Android/V1.0.0" + word + "/dll",
            .codeWeb = uosIP + "CDN/WebGL/V1.0.0" + word + "/dll"};
}

std::string DownloadProgressText(uint64_t doneBytes, uint64_t totalBytes, bool inKilobytes) {
    // In MB, 1572864 of 3145728 bytes reads 1.5MB/3.0MB.
    const double unit = inKilobytes ? 1024.0 : 1024.0 * 1024.0;
    const char* name = inKilobytes ? "KB" : "MB";
    char buf[96];
    std::snprintf(buf, sizeof buf, "资源下载中:%.1f%s/%.1f%s",
                  static_cast<double>(doneBytes) / unit, name,
                  static_cast<double>(totalBytes) / unit, name);
    return buf;
}

}  // namespace game
