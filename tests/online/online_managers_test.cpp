/*
 * Covers the basic promises of the online managers: pausing for the network pop-up, packing and
 * signing the archive, surviving scene loads, shares under a waiver, the region table and default
 * values. Each test fetches a manager through Instance, or places it in the scene where that is
 * the point. Time scale, log and settings are shared state, so tests set or clear them just before
 * they matter.
 */
#include "engine/base/time.h"
#include "engine/motion/skeleton_animation.h"
#include "online/invite_manager.h"
#include "online/net_manager.h"
#include "online/rank_manager.h"
#include "online/share_manager.h"
#include "online/weihu_manager.h"
#include "tests/menu/manager_test_support.h"

using namespace game;

namespace {
struct OnlineManagersTest : managertest::ManagerTest {};
}  // namespace

TEST_F(OnlineManagersTest, TheNetworkPopUpKeepsTheFirstStoredTimeScale) {
    engine::GameObject* pop = Node("netConnect");
    pop->SetActive(false);
    NetManager* net = NetManager::Instance();
    engine::Time::SetTimeScale(1.5f);
    net->OpenNetConnectPop();
    EXPECT_TRUE(pop->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    // The scale is already 0 here. Storing it again would lose 1.5, and closing would leave the
    // game stopped.
    net->OpenNetConnectPop();  // a second failing request
    net->CloseNetConnectPop();
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.5f);
    engine::Time::SetTimeScale(1);
    net->CloseNetConnectPop();  // already closed: the time scale stays
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

// With nothing on screen to close, a stopped clock could not be started again by the player.
TEST_F(OnlineManagersTest, WithoutAPopUpInTheSceneGameTimeIsLeftAlone) {
    NetManager::Instance()->OpenNetConnectPop();
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

// The round trip includes text outside ASCII. Empty input packs to empty output, which keeps "no
// archive" apart from a packed record.
TEST_F(OnlineManagersTest, ArchiveTextPacksAndUnpacks) {
    NetManager* net = NetManager::Instance();
    std::string json = R"({"userName":"行脚老客","goldCount":5})";
    std::string packed = net->Compress(json);
    EXPECT_TRUE(net->CheckIsBase64String(packed));
    EXPECT_EQ(net->Decompress(packed).value(), json);
    EXPECT_EQ(net->Compress(""), "");
    EXPECT_FALSE(net->CheckIsBase64String("{not base64}"));
}

// An empty archive is a valid answer with empty text, while a damaged one is an error. A caller
// that mixed them up could take a broken save for a new player.
TEST_F(OnlineManagersTest, ADamagedOrOversizedArchiveIsAnErrorAndNeverNoArchive) {
    NetManager* net = NetManager::Instance();
    // Sits exactly on the limit, which is still accepted; one byte more is refused. The size that
    // counts is that of the unpacked text, since a run of one letter packs very small.
    std::string full = std::string(kArchiveMaxBytes, 'a');
    std::string packed = net->Compress(R"({"goldCount":5})");
    struct Case {
        const char* name;
        std::string archive;
        bool ok;
        std::string text = {};  // when ok
    };
    const Case cases[] = {
        {.name = "empty", .archive = "", .ok = true, .text = ""},
        {.name = "a record", .archive = packed, .ok = true, .text = R"({"goldCount":5})"},
        {.name = "exactly the cap", .archive = net->Compress(full), .ok = true, .text = full},
        {.name = "one byte over the cap", .archive = net->Compress(full + "a"), .ok = false},
        // A long list in one field: 64 MiB from a few tens of kilobytes.
        {.name = "a bomb",
         .archive = net->Compress(std::string(size_t{64} << 20, '[')),
         .ok = false},
        {.name = "base64 but not gzip", .archive = "aGVsbG8=", .ok = false},
        {.name = "not base64", .archive = "{not base64}", .ok = false},
        {.name = "truncated", .archive = packed.substr(0, packed.size() / 2), .ok = false},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that an error logged by the one before cannot satisfy the check
        // below.
        engine::Log::Clear();
        auto got = net->Decompress(c.archive);
        EXPECT_EQ(got.ok(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(got.value(), c.text) << c.name;
        } else {
            EXPECT_FALSE(got.error().empty()) << c.name;
            EXPECT_TRUE(Logged(engine::LogLevel::Error, "存档解压失败")) << c.name;
        }
    }
}

// The result is the digest in lower-case hex, a dollar sign and then the data unchanged. The
// digest depends on the key, so the key is set first.
TEST_F(OnlineManagersTest, TheArchiveSignatureIsTheHexDigestBeforeTheData) {
    engine::Settings::Set("archive_signing_key", "key");
    EXPECT_EQ(NetManager::Instance()->HMAC("The quick brown fox jumps over the lazy dog"),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8$"
              "The quick brown fox jumps over the lazy dog");
}

TEST_F(OnlineManagersTest, ServiceClientsPlacedInTheLoadingSceneSurviveSceneLoads) {
    engine::GameObject* holder = engine::GameObject::Create("Services");
    NetManager* net = holder->AddComponent<NetManager>();
    WeihuManager* weihu = holder->AddComponent<WeihuManager>();
    // The first frame lets both services start before their scene is taken away. Instance must
    // then still return these objects and not make new ones.
    Frames(1);
    engine::SceneManager::CreateScene("Next");
    engine::SceneManager::UnloadScene("MainScene");
    EXPECT_EQ(NetManager::Instance(), net);
    EXPECT_EQ(WeihuManager::Instance(), weihu);
}

TEST_F(OnlineManagersTest, SharesSucceedOnlyWhileWaived) {
    ShareManager* share = ShareManager::Instance();
    int succeeded = 0, other = 0;
    auto success = [&] { ++succeeded; };
    auto never = [&] { ++other; };
    share->ShareImage(success, never, never, "主线战斗结算");
    share->ShareNormal(success, "扫荡双倍");
    EXPECT_EQ(succeeded, 0);
    share->SetNoShare();
    EXPECT_TRUE(share->CheckHasNoShare());
    share->ShareImage(success, never, never, "主线战斗结算");
    share->ShareInvite(success);
    // The two successes come from the image share and the invite share after the waiver; the calls
    // before it added none.
    EXPECT_EQ(succeeded, 2);
    EXPECT_EQ(other, 0);
}

// The table keeps the order in which it was filled and does not sort by key: 0 is the smallest key
// but stands last, after 34 others.
TEST_F(OnlineManagersTest, TheRegionTableListsOtherLast) {
    const auto& regions = RankManager::Instance()->provinceMap;
    ASSERT_EQ(regions.size(), 35u);
    EXPECT_EQ(regions.begin()->first, 1);
    EXPECT_EQ(regions.begin()->second, "北京");
    EXPECT_EQ(regions.at(34), "澳门");
    EXPECT_EQ(regions.at(21), "内蒙古");
    EXPECT_EQ((regions.end() - 1)->first, 0);
    EXPECT_EQ(regions.at(0), "其他");
}

TEST_F(OnlineManagersTest, InvitesStartWithTheSaveDefaultsAndAnUnknownCount) {
    InviteManager* invite = InviteManager::Instance();
    EXPECT_EQ(invite->record, 0);
    // -1 marks a count not yet known, which differs from a known count of 0.
    EXPECT_EQ(invite->count, -1);
    EXPECT_FALSE(invite->isCanPostRelation);
}

TEST_F(OnlineManagersTest, ResetSkipLoopsTheDecorativeAnimationThree) {
    auto* skip = Node("skip")->AddComponent<engine::SkeletonAnimation>();
    // A different animation without looping is set first, so both the name and the loop flag have
    // to change.
    skip->state().SetAnimation(0, "1", false);
    RankManager::Instance()->ResetSkip();
    const engine::TrackEntry* entry = skip->state().GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animation, "3");
    EXPECT_TRUE(entry->loop);
}
