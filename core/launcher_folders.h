#pragma once
// The launcher's settings and delivery folders: the release channel, the play mode
// and the folders of the asset and code packages under the delivery service's prefix.
#include <string>

namespace game {

enum class VersionType { beta = 0, release = 1, online = 2 };

// "Beta", "Release", "Online"; empty for a channel outside 0 to 2.
std::string ChannelWord(int version);
// The channel of the setting "channel": a name ("beta", "release", "online") or 0 to 2;
// anything else is -1, a channel without folders.
int ChannelOfSetting(const std::string& text);

struct LauncherFolders {
    std::string assetAndroid, assetWeb;  // the asset package's download and web folders
    std::string codeAndroid, codeWeb;    // the code package's, always at version 1.0.0
};
// Nothing for a channel outside 0 to 2. The prefix and the path meet without a separator.
LauncherFolders BuildFolders(const std::string& uosIP, const std::string& cdnVersion, int version);

// The download widget's label: done and total in MB (or KB) with one decimal.
std::string DownloadProgressText(uint64_t doneBytes, uint64_t totalBytes, bool inKilobytes);

}  // namespace game
