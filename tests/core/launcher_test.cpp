// The launcher's folders by channel and version, and its download texts.
#include <gtest/gtest.h>

#include "core/launcher_folders.h"

using game::BuildFolders;

// The channel 0 row is the one that tells the two folders apart: with version 2.3.1 the assets
// move to V2.3.1Beta while the dll folder stays at V1.0.0Beta. The other rows pass 1.0.0, so a
// mix-up would not show in them. Channels 3 and -1 have no folder name and must give four empty
// strings, not a partial path.
TEST(LauncherFolders, FollowTheChannelAndTheAssetsFollowTheCdnVersion) {
    struct Case {
        int channel;
        const char* cdnVersion;
        const char* assets;
        const char* code;
        const char* webAssets;
        const char* webCode;
    } cases[] = {
        {2, "1.0.0", "u/RWCDN/Android_TapTap/V1.0.0Online/assets", "u/CDN/Android/V1.0.0Online/dll",
         "u/RWCDN/WebGL/V1.0.0Online/assets", "u/CDN/WebGL/V1.0.0Online/dll"},
        {0, "2.3.1", "u/RWCDN/Android_TapTap/V2.3.1Beta/assets", "u/CDN/Android/V1.0.0Beta/dll",
         "u/RWCDN/WebGL/V2.3.1Beta/assets", "u/CDN/WebGL/V1.0.0Beta/dll"},
        {1, "1.0.0", "u/RWCDN/Android_TapTap/V1.0.0Release/assets",
         "u/CDN/Android/V1.0.0Release/dll", "u/RWCDN/WebGL/V1.0.0Release/assets",
         "u/CDN/WebGL/V1.0.0Release/dll"},
        {3, "1.0.0", "", "", "", ""},
        {-1, "1.0.0", "", "", "", ""},
    };
    for (const Case& c : cases) {
        game::LauncherFolders f = BuildFolders("u/", c.cdnVersion, c.channel);
        EXPECT_EQ(f.assetAndroid, c.assets) << c.channel;
        EXPECT_EQ(f.codeAndroid, c.code) << c.channel;
        EXPECT_EQ(f.assetWeb, c.webAssets) << c.channel;
        EXPECT_EQ(f.codeWeb, c.webCode) << c.channel;
    }
    // A refused setting gives -1, which the table above shows ends in empty folders.
    EXPECT_EQ(game::ChannelOfSetting("beta"), 0);
    EXPECT_EQ(game::ChannelOfSetting("2"), 2);
    EXPECT_EQ(game::ChannelOfSetting("Online"), -1);
}

TEST(LauncherFolders, DownloadTextsInMegabytesOrKilobytes) {
    // The flag picks the unit, not the size of the download: 1572864 / 1048576 gives 1.5MB, and
    // 512 / 1024 gives 0.5KB.
    EXPECT_EQ(game::DownloadProgressText(0, 3 * 1024 * 1024, false), "资源下载中:0.0MB/3.0MB");
    EXPECT_EQ(game::DownloadProgressText(1572864, 3145728, false), "资源下载中:1.5MB/3.0MB");
    EXPECT_EQ(game::DownloadProgressText(512, 2048, true), "资源下载中:0.5KB/2.0KB");
    EXPECT_EQ(game::DownloadProgressText(0, 0, true), "资源下载中:0.0KB/0.0KB");
}
