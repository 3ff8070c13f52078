// The ranking views on a small scene: the national list's rows and lazy strips, the
// find-me target, the rank pop-up's tabs, and the round avatar's disc.
#include <gtest/gtest.h>

#include <cmath>

#include "core/save_local_manager.h"
#include "core/tip_pop.h"
#include "engine/io/http_fake.h"
#include "engine/io/settings.h"
#include "engine/io/sprite_pictures.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/widgets.h"
#include "menu/head_manager.h"
#include "menu/main_manager.h"
#include "online/head_skip.h"
#include "online/image_circle.h"
#include "online/rank_manager.h"
#include "platform/sdk_manager.h"
#include "platform/taptap_adapter.h"
#include "tests/menu/manager_test_support.h"
#include "tests/support/png_bytes.h"

using namespace game;

namespace {

// Reads a circle's mesh, which Graphic keeps protected.
struct Circle : ImageCircle {
    engine::UiMesh Mesh() const {
        engine::UiMesh mesh;
        engine::VertexHelper vh(mesh);
        OnPopulateMesh(vh);
        return mesh;
    }
};

// The smallest scene in which the ranking list runs: a row template, the grid, a fake HTTP
// transport and two download routines. A test makes rows with Ranking, moves the grid with
// ScrollTo, steps frames, and then reads the outcome from the row nodes or from the requests the
// fake recorded.
struct RankViewsTest : managertest::ManagerTest {
    RankManager* rank = nullptr;
    HeadManager* head = nullptr;
    std::shared_ptr<engine::FakeHttpTransport> fake;

    // The backend address and the fake transport are in place before the download routines start,
    // so their requests go to the fake. Node gives back a node that already stands at a path,
    // which is why a path can be named again to add a further component.
    void SetUp() override {
        ManagerTest::SetUp();
        engine::RegisterUiComponents();
        MainManager::Instance()->SetEnabled(false);
        engine::Settings::Set("game_backend_url", "http://rank");
        // The cast is unchecked, so the manager must hold a TapTapAdapter by now. The player tab
        // test relies on this id to find the user's own row.
        static_cast<TapTapAdapter*>(SDKManager::Instance()->adapter.get())->uID = "me";
        fake = std::make_shared<engine::FakeHttpTransport>();
        fake->Otherwise([](const engine::HttpRequest&) {
            return engine::HttpResult::FromStatus(200, R"({"code":0,"res":{"ranking":[]}})");
        });
        engine::Http::SetTransport(fake);
        rank = RankManager::Instance();
        head = HeadManager::Instance();
        // A row template with three slots and its name tip.
        engine::GameObject* cell = Node("templates/prvinceCell");
        for (const char* part : {"Bg_1", "Bg_2", "Bg_3", "Bg_4"})
            Node(Path(part))->SetActive(false);
        for (const char* part : {"tittle", "index", "tip", "userTip/name"})
            Node(Path(part))->AddComponent<engine::Text>();
        Node(Path("userTip"))->SetActive(false);
        for (int j = 0; j < 3; ++j) {
            std::string slot = "cells/" + std::to_string(j) + "/";
            Node(Path(slot + "empty/head"))->AddComponent<engine::Image>();
            Node(Path(slot + "empty/head"))->AddComponent<engine::Button>();
            Node(Path(slot + "icon"))->AddComponent<ImageCircle>();
            Node(Path(slot + "self"));
            Node(Path(slot + "spine"))->AddComponent<engine::SkeletonAnimation>();
        }
        cell->SetActive(false);
        rank->prvinceCell = cell;
        rank->gridRoot = Node("MainTab/NationMatchTab/scroll/view/content");
        rank->tableRoot = Node("MainTab/NationMatchTab");
        rank->StartRoutine(rank->DownProvinceTask());
        rank->StartRoutine(rank->DownAvatarTask());
    }
    void TearDown() override {
        engine::Http::Reset();
        ManagerTest::TearDown();
    }
    static std::string Path(const std::string& part) { return "templates/prvinceCell/" + part; }
    // The list is set before the rows are built, because each row's node is kept in its list entry
    // as cellRoot. Region ids start at 1 and rows at 0: i = 2 gives id 3, name "r3", rate 14.25
    // and count 8.
    void Ranking(int regions) {
        std::vector<Get_RankPrvinceData> list;
        for (int i = 0; i < regions; ++i)
            list.push_back({.province_id = i + 1,
                            .province_name = "r" + std::to_string(i + 1),
                            .completion_rate = 12.25f + static_cast<float>(i),
                            .completion_count = 10 - i});
        rank->rankProvinceInfo = list;
        rank->CreatCell();
    }
    engine::GameObject* Row(int i) { return (*rank->rankProvinceInfo)[i].cellRoot.get(); }
    bool Shown(int i) { return Row(i)->Find("cells")->activeSelf(); }
    // Region ids in request order, repeats included. The id is whatever follows the last equals
    // sign, so province_id must be the URL's last parameter: blocks/get?province_id=6 gives "6".
    std::vector<std::string> Asked() const {
        std::vector<std::string> ids;
        for (const auto& r : fake->requests())
            if (r.url.find("blocks/get") != std::string::npos)
                ids.push_back(r.url.substr(r.url.rfind('=') + 1));
        return ids;
    }
    // Moves the grid in one step, without a tween. Row i lies at -i * 1224, so y = i * 1224 brings
    // row i to the place row 0 had.
    void ScrollTo(float y) { rank->gridRoot->transform().SetAnchoredPosition({0, y}); }
    static std::string Label(engine::GameObject* o) {
        return o->GetComponent<engine::Text>()->text();
    }
};

}  // namespace

// The rect's sides differ, so a radius taken from the width would be 50 and fail. The 17 vertices
// are the centre and 16 rim points, the last lying on the first; the 45 indices are fifteen
// triangles.
TEST_F(RankViewsTest, TheDiscIsFifteenSidesAroundTheRectsCentre) {
    engine::GameObject* node = Node("disc");
    node->transform().isRect = true;
    node->transform().SetRectSize({100, 60});
    node->transform().SetAnchoredPosition({10, 20});
    auto* circle = static_cast<Circle*>(node->AddComponent(std::make_unique<Circle>()));
    circle->color = {1.5f, 0.5f, -1, 0.502f};
    // The picture is stretched over the disc's 60 units and not over the rect's width of 100. The
    // u span is 0.5, so the rim point at angle 0 gets 0.5 + 30 * 0.5 / 60 = 0.75; over the width
    // it would get 0.65.
    engine::Sprites::SetOuterUV("atlas_head", {{0.25f, 0.5f}, {0.75f, 1}});
    struct Case {
        const char* sprite;
        engine::Vec2 centreUv, rimUv;
    } cases[] = {
        {"atlas_head", {0.5f, 0.75f}, {0.75f, 0.75f}},
        {"", {0, 0}, {0, 0}},  // no sprite: every texture coordinate is 0
    };
    for (const Case& c : cases) {
        circle->sprite = c.sprite;
        engine::UiMesh mesh = circle->Mesh();
        ASSERT_EQ(mesh.vertices.size(), 17u) << c.sprite;
        ASSERT_EQ(mesh.indices.size(), 45u) << c.sprite;
        const auto& v = mesh.vertices;
        engine::Vec2 centre{v[0].position.x, v[0].position.y};
        EXPECT_NEAR(v[1].position.x - centre.x, 30, 1e-4) << c.sprite;  // radius min(w, h) / 2
        EXPECT_NEAR(v[1].position.y - centre.y, 0, 1e-4) << c.sprite;
        EXPECT_NEAR(v[16].position.x, v[1].position.x, 1e-3) << c.sprite;  // a full turn
        EXPECT_NEAR(v[0].uv.x, c.centreUv.x, 1e-6) << c.sprite;
        EXPECT_NEAR(v[0].uv.y, c.centreUv.y, 1e-6) << c.sprite;
        EXPECT_NEAR(v[1].uv.x, c.rimUv.x, 1e-6) << c.sprite;
        EXPECT_NEAR(v[1].uv.y, c.rimUv.y, 1e-6) << c.sprite;
        // Rim vertex k lies at (k - 1) * 24 degrees, so v[5] is at 96 degrees and about 29.84
        // above the centre. The positive sign also fixes the direction: the rim runs anticlockwise
        // with y up.
        float a4 = 4 * 2 * static_cast<float>(M_PI) / 15;
        EXPECT_NEAR(v[5].position.y - centre.y, 30 * std::sin(a4), 1e-3) << c.sprite;
        // Triangles (i - 1, 0, i).
        EXPECT_EQ((std::vector<int>(mesh.indices.begin(), mesh.indices.begin() + 6)),
                  (std::vector<int>{1, 0, 2, 2, 0, 3}));
        EXPECT_EQ(mesh.indices.back(), 16);
        // Channels clamped and taken to 8 bits, halves to even (0.502 x 255 = 128.01).
        EXPECT_FLOAT_EQ(v[0].color.r, 1);
        EXPECT_FLOAT_EQ(v[0].color.g, 128.f / 255);  // 127.5 goes to 128
        EXPECT_FLOAT_EQ(v[0].color.b, 0);
        EXPECT_FLOAT_EQ(v[0].color.a, 128.f / 255);
    }
}

// A row is 1224 high, so the half-way points are odd multiples of 612: 1836 is 1.5 rows and goes
// to 2, 3060 is 2.5 rows and goes to 2 as well. The result is not clamped: -613 gives -1, so a
// caller must be ready for an index outside the list.
TEST_F(RankViewsTest, RowsRoundHalfToEven) {
    struct Case {
        float y;
        int row;
    } cases[] = {{0, 0}, {611, 0}, {612, 0}, {613, 1}, {1836, 2}, {3060, 2}, {-612, 0}, {-613, -1}};
    for (const Case& c : cases) EXPECT_EQ(RankManager::RowAt(c.y), c.row) << c.y;
}

TEST_F(RankViewsTest, TheListShowsEachRegionWithItsPlaceAndRate) {
    Ranking(8);
    ASSERT_EQ(rank->gridRoot->childCount(), 8u);
    EXPECT_EQ(Label(Row(0)->Find("tittle")), "r1队");
    EXPECT_EQ(Label(Row(2)->Find("index")), "第3名");
    EXPECT_EQ(Label(Row(0)->Find("tip")), "本周通关率12.3%");  // "0.0", halves away from zero
    // First place has a background to itself, second and third share one, and the next changes
    // come at fourth and seventh. All four nodes are checked in each row, so a second background
    // left on fails too.
    struct Bg {
        int row;
        const char* shown;
    } bgs[] = {{0, "Bg_1"}, {1, "Bg_2"}, {2, "Bg_2"}, {3, "Bg_3"}, {5, "Bg_3"}, {6, "Bg_4"}};
    for (const Bg& b : bgs)
        for (const char* bg : {"Bg_1", "Bg_2", "Bg_3", "Bg_4"})
            EXPECT_EQ(Row(b.row)->Find(bg)->activeSelf(), std::string(bg) == b.shown) << b.row;
    EXPECT_FLOAT_EQ(Row(3)->transform().anchoredPosition().y, -3 * 1224.f);
}

// The strips filled are those of the selected row and its direct neighbours. At row 0 there is no
// row above, so rows 0 and 1 ask for ids 1 and 2; at row 5, rows 4 to 6 ask for ids 5, 6 and 7.
TEST_F(RankViewsTest, StripsFillAroundTheViewOnlyInSlowFrames) {
    Ranking(10);
    Frames(1);  // the first frame fills rows 0 and 1
    EXPECT_EQ(rank->selectIndex, 0);
    Frames(3);
    EXPECT_EQ(Asked(), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(Shown(0));
    // A jump to row 5 is fast: nothing changes until the first slow frame.
    ScrollTo(5 * 1224);
    // In this frame the grid has jumped 6120 units, so the selection stays at 0. In the next it
    // has not moved at all, and selectIndex becomes 6120 / 1224 = 5.
    Frames(1);
    EXPECT_EQ(rank->selectIndex, 0);
    Frames(1);
    EXPECT_EQ(rank->selectIndex, 5);
    EXPECT_FALSE(Shown(0));
    EXPECT_FALSE(Shown(1));
    Frames(4);
    EXPECT_EQ(Asked(), (std::vector<std::string>{"1", "2", "5", "6", "7"}));
    // Back to the top: rows 0 and 1 hold their samples and are not asked again.
    ScrollTo(0);
    Frames(2);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(5));
    // Still five requests: the fake's answer was an empty ranking, and an empty sample counts as
    // held just as a full one does.
    EXPECT_EQ(Asked().size(), 5u);
}

TEST_F(RankViewsTest, ASampleFarFromTheViewIsKeptAndDrawnWhenItsRowComesIn) {
    fake->Otherwise([](const engine::HttpRequest&) {
        return engine::HttpResult::FromStatus(
            200, R"({"code":0,"res":{"ranking":[{"player_name":"<color=red>x</color>",)"
                 R"("player_extra":"{\"openid\":\"o\",\"frameId\":\"无此框\"}"}]}})");
    });
    // Set before the rows are made, so that the first answer cannot arrive while row 0 is still in
    // view. Requests now stay open until Release.
    fake->Hold(true);
    Ranking(6);
    Frames(2);  // rows 0 and 1 queued; the first request is held
    ScrollTo(4 * 1224);
    Frames(2);  // now at row 4: row 0 is two rows and more away
    fake->Release();
    Frames(3);
    fake->Hold(false);
    fake->Release();
    Frames(10);
    const auto& region = (*rank->rankProvinceInfo)[0];
    // The sample is in the entry although the strip is hidden: an answer is stored whatever the
    // row's distance, and the distance only keeps it from being drawn.
    ASSERT_TRUE(region.playerInfos.has_value());
    EXPECT_FALSE(Shown(0));
    size_t asked = Asked().size();
    ScrollTo(0);
    Frames(2);
    EXPECT_TRUE(Shown(0));
    EXPECT_EQ(Asked().size(), asked);  // drawn from what was kept
    engine::GameObject* cells = Row(0)->Find("cells");
    EXPECT_TRUE(cells->child(0)->activeSelf());
    EXPECT_FALSE(cells->child(1)->activeSelf());                 // slots beyond the sample hide
    EXPECT_FALSE(cells->child(0)->Find("spine")->activeSelf());  // an unknown frame: none
    // The name tip shows the name as typed, and hides itself after 3 s of game time.
    rank->OnUserSelect(0, 0);
    engine::GameObject* tip = Row(0)->Find("userTip");
    EXPECT_TRUE(tip->activeSelf());
    auto* name = tip->Find("name")->GetComponent<engine::Text>();
    EXPECT_EQ(name->visibleText(), "<color=red>x</color>");
    Frames(3 * 60 + 5);
    EXPECT_FALSE(tip->activeSelf());
}

TEST_F(RankViewsTest, FindMeGoesToTheOwnRegionsRowAndBackToTopReturns) {
    for (const char* button : {"fineMeBtn", "backTopBtn"})
        Node(std::string("MainTab/NationMatchTab/") + button)->AddComponent<engine::Button>();
    Ranking(5);
    rank->InitEvent();
    // The target is the row's offset less 200: region 3 is row 2, so 2 * 1224 - 200 = 2248. Region
    // 99 is not in the list and ends at -200, the value the same sum gives for row 0.
    struct Case {
        int32_t prvince;
        float target;
    } cases[] = {{3, 2248}, {99, -200}};
    for (const Case& c : cases) {
        head->prvince = c.prvince;
        ScrollTo(0);
        Node("MainTab/NationMatchTab/fineMeBtn")->GetComponent<engine::Button>()->onClick.Invoke();
        Frames(40);
        EXPECT_NEAR(rank->gridRoot->transform().anchoredPosition().y, c.target, 0.5);
        // The find button hides once it has been used and returns with the way back to the top, so
        // the next pass of the loop starts from the same state.
        EXPECT_FALSE(Node("MainTab/NationMatchTab/fineMeBtn")->activeSelf());
        Node("MainTab/NationMatchTab/backTopBtn")->GetComponent<engine::Button>()->onClick.Invoke();
        Frames(40);
        EXPECT_NEAR(rank->gridRoot->transform().anchoredPosition().y, 0, 0.5);
        EXPECT_TRUE(Node("MainTab/NationMatchTab/fineMeBtn")->activeSelf());
    }
}

TEST_F(RankViewsTest, ThePlayerTabShowsPagesAndTheOwnStanding) {
    engine::GameObject* pop = Node("Pop/rankPop");
    for (const char* label : {"index", "count", "name"}) {
        Node(std::string("templates/slefRankCell/") + label)->AddComponent<engine::Text>();
        Node(std::string("Pop/rankPop/content/selfToggle/on/selfBg/selfRankCell/") + label)
            ->AddComponent<engine::Text>();
    }
    Node("templates/slefRankCell")->SetActive(false);
    rank->slefRankCell = Node("templates/slefRankCell");
    engine::GameObject* list =
        Node("Pop/rankPop/content/selfToggle/on/scrollView/Viewport/Content");
    engine::GameObject* none = Node("Pop/rankPop/content/selfToggle/on/noneTip");
    rank->rankPop = pop;
    head->userName = "我";
    // These two passes are added to the counts that come with a page: 5 + 2 = 7 in the fixed own
    // row and 3 + 2 = 5 in the user's row of the list. Other players keep their 3.
    rank->passCacheCount = 2;
    rank->ShowSelfRankView();
    EXPECT_TRUE(none->activeSelf());  // no page yet
    // Makes rows with consecutive ranks beginning at from. Rank 2 alone carries the openid "me",
    // the id SetUp gave the adapter, so page(1, 3) puts the user at list child 1 and page(4, 2)
    // leaves him out.
    auto page = [](int from, int count) {
        std::vector<Get_RankingPlayer> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back({.player_name = "p" + std::to_string(from + i),
                            .player_rank = from + i,
                            .player_pass_count = 3,
                            .player_extra = from + i == 2 ? R"({"openid":"me"})" : "{}"});
        return rows;
    };
    // 100 is the last rank written as a number; 101 becomes "100+". A rank of 0 also reads "100+"
    // and is not taken for a place ahead of 1.
    struct Case {
        int own;
        const char* shown;
    } cases[] = {{100, "100"}, {101, "100+"}, {0, "100+"}, {1, "1"}};
    for (const Case& c : cases) {
        rank->rankPlayerInfo.ranking_player = page(1, 3);
        rank->rankPlayerInfo.player =
            Get_RankingSelfPlayer{.player_rank = c.own, .player_pass_count = 5};
        // Each pass refreshes over rows that are already drawn. The later count of five, three
        // rows and two more, shows that a refresh does not add a row twice.
        rank->SelfRefreshView();
        EXPECT_EQ(Label(Node("Pop/rankPop/content/selfToggle/on/selfBg/selfRankCell/index")),
                  c.shown);
    }
    EXPECT_FALSE(none->activeSelf());
    EXPECT_EQ(Label(Node("Pop/rankPop/content/selfToggle/on/selfBg/selfRankCell/count")), "7");
    EXPECT_EQ(Label(list->child(1)->Find("count")), "5");  // his own row counts his new passes
    EXPECT_EQ(Label(list->child(0)->Find("count")), "3");
    // A second page adds its rows.
    auto more = page(4, 2);
    rank->rankPlayerInfo.ranking_player.insert(rank->rankPlayerInfo.ranking_player.end(),
                                               more.begin(), more.end());
    rank->SelfRefreshView();
    ASSERT_EQ(list->childCount(), 5u);
    EXPECT_EQ(Label(list->child(4)->Find("name")), "p5");
    // Closed: the rows go, and a page arriving meanwhile draws nothing.
    rank->HideRankView();
    pop->SetActive(false);
    EXPECT_EQ(list->childCount(), 0u);
    rank->SelfRefreshView();
    EXPECT_EQ(list->childCount(), 0u);
}

TEST_F(RankViewsTest, DownloadedAvatarsShowInTheSlotsAndFailuresKeepWhatTheSlotShows) {
    engine::Settings::Set("avatar_host_url", "http://pics");
    auto player = [](const char* id, const char* picture) {
        return std::string(R"({"player_name":"n","player_extra":"{\"openid\":\")") + id +
               R"(\",\"avatarUrl\":\"http://pics/)" + picture + R"(/132\"}"})";
    };
    fake->On("GET", "http://rank/game/rank/province/blocks/get?province_id=1",
             engine::HttpResult::FromStatus(200, R"({"code":0,"res":{"ranking":[)" +
                                                     player("a", "ok") + "," + player("b", "gone") +
                                                     "," + player("c", "gone") + "]}}"));
    fake->On("GET", "http://pics/ok/46", engine::HttpResult::FromStatus(200, testpng::Grey(5, 5)));
    fake->On("GET", "http://pics/gone/46", engine::HttpResult::FromStatus(404, ""));
    auto fetched = [this](const char* picture) {
        int n = 0;
        for (const auto& r : fake->requests()) n += r.url == std::string("http://pics/") + picture;
        return n;
    };
    Ranking(6);
    engine::GameObject* cells = Row(0)->Find("cells");
    auto icon = [cells](int j) {
        return cells->child(j)->Find("icon")->GetComponent<ImageCircle>();
    };
    // Comes after Ranking, which makes the slot, and before the first frame, so the picture is
    // already there when the failed download is dealt with.
    icon(1)->sprite = "round_frame";  // the second slot shows a picture of its own
    Frames(10);
    const auto& sample = *(*rank->rankProvinceInfo)[0].playerInfos;
    // The picture, asked in its small size, becomes the slot's sprite and the entry's.
    EXPECT_EQ(fetched("ok/46"), 1);
    EXPECT_EQ(fetched("ok/132"), 0);
    ASSERT_TRUE(sample[0].avatarSprite.has_value());
    EXPECT_EQ(icon(0)->sprite, *sample[0].avatarSprite);
    EXPECT_NE(engine::SpritePicture(icon(0)->sprite), nullptr);
    // A failure keeps what the slot shows: a picture counts as the entry's, none does not.
    EXPECT_EQ(icon(1)->sprite, "round_frame");
    EXPECT_EQ(sample[1].avatarSprite, std::optional<std::string>("round_frame"));
    EXPECT_EQ(icon(2)->sprite, "");
    EXPECT_FALSE(sample[2].avatarSprite.has_value());
    // The second and third entries name the same URL and each makes its own request; a result is
    // not shared between entries.
    EXPECT_EQ(fetched("gone/46"), 2);
    // Away and back: only the entry without a picture is asked again.
    ScrollTo(4 * 1224);
    Frames(2);
    ScrollTo(0);
    Frames(10);
    EXPECT_EQ(fetched("ok/46"), 1);
    // Two requests before and one now: the third entry still has no avatarSprite and is tried
    // again, while "round_frame" counts as the second entry's picture and prevents another try.
    EXPECT_EQ(fetched("gone/46"), 3);
    EXPECT_EQ(icon(0)->sprite, *sample[0].avatarSprite);
}

TEST_F(RankViewsTest, AHeadRidesOnTheSkipPointAndMirrorsWithTheFigure) {
    engine::GameObject* figure = Node("skip");
    rank->skip = figure->AddComponent<engine::SkeletonAnimation>();
    engine::GameObject* point = Node("skip/empty");
    point->transform().isRect = true;
    point->transform().SetAnchoredPosition3D({5, 60, 3});
    point->transform().SetLocalScale({2, 3, 4});
    point->transform().SetLocalEulerAngles({0, 0, 30});
    rank->skipRoot = point;
    // The rider stands outside the figure's subtree and inherits nothing from the skip point, so
    // whatever the checks find on it was put there by HeadSkip during the frame.
    engine::GameObject* rider = Node("holder/head");
    rider->transform().isRect = true;
    rider->AddComponent<HeadSkip>();
    // Mirroring reaches only the x scale, 2 * -1 = -2. The anchored position stays (5, 60) in both
    // passes, since it matches the point's own local value, which the figure's scale does not
    // change.
    for (float mirror : {1.f, -1.f}) {
        figure->transform().SetLocalScale({mirror, 1, 1});
        Frames(1);
        engine::Vec3 at = rider->transform().localPosition();
        EXPECT_EQ(rider->transform().anchoredPosition(), (engine::Vec2{5, 60})) << mirror;
        EXPECT_FLOAT_EQ(at.z, 3) << mirror;
        engine::Vec3 scale = rider->transform().localScale();
        EXPECT_EQ(scale, (engine::Vec3{2 * mirror, 3, 4})) << mirror;
        // The point's world turn, whatever the figure's mirroring does to it.
        engine::Vec3 turn = point->transform().rotation() * engine::Vec3{1, 0, 0};
        engine::Vec3 got = rider->transform().rotation() * engine::Vec3{1, 0, 0};
        EXPECT_NEAR(got.x, turn.x, 1e-5) << mirror;
        EXPECT_NEAR(got.y, turn.y, 1e-5) << mirror;
    }
}

TEST_F(RankViewsTest, RatesRoundHalfAwayFromZeroAndTheRegionTabIsBuiltOncePerOpening) {
    engine::GameObject* pop = Node("Pop/rankPop");
    for (const char* label : {"index", "prvince", "score", "count"}) {
        Node(std::string("templates/prvinceRankCell/") + label)->AddComponent<engine::Text>();
        Node(std::string("Pop/rankPop/content/prvinceToggle/on/selfBg/prvinceRankCell/") + label)
            ->AddComponent<engine::Text>();
    }
    Node("templates/prvinceRankCell")->SetActive(false);
    rank->prvinceRankCell = Node("templates/prvinceRankCell");
    rank->rankPop = pop;
    engine::GameObject* list =
        Node("Pop/rankPop/content/prvinceToggle/on/scrollView/Viewport/Content");
    // 0.25 and 0.125 are exact in binary and so true halves: they become 0.3 at one place and 0.13
    // at two, where rounding half to even would give 0.2 and 0.12. 99.99 shows a carry: at one
    // place it becomes 100.0.
    struct Case {
        float rate;
        const char* onList;  // "0.0"
        const char* onTab;   // "0.00"
    } cases[] = {{0.25f, "0.3%", "0.25%"},
                 {0.125f, "0.1%", "0.13%"},
                 {2.5f, "2.5%", "2.50%"},
                 {99.99f, "100.0%", "99.99%"},
                 {0, "0.0%", "0.00%"}};
    std::vector<Get_RankPrvinceData> regions;
    for (const Case& c : cases)
        regions.push_back({.province_id = 7,  // the same region twice and more: the last counts
                           .province_name = "r" + std::to_string(regions.size()),
                           .completion_rate = c.rate,
                           .completion_count = 3});
    rank->rankProvinceInfo = regions;
    rank->CreatCell();
    // All five regions have id 7, so the search for the user's region meets five matches. The last
    // one wins: index 4 gives place "5" and name "r4".
    head->prvince = 7;
    rank->ShowPrvinceRankView();
    ASSERT_EQ(list->childCount(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Label(Row(static_cast<int>(i))->Find("tip")),
                  std::string("本周通关率") + cases[i].onList);
        EXPECT_EQ(Label(list->child(i)->Find("score")), cases[i].onTab) << i;
        EXPECT_EQ(Label(list->child(i)->Find("index")), std::to_string(i + 1));
    }
    const std::string own = "Pop/rankPop/content/prvinceToggle/on/selfBg/prvinceRankCell/";
    EXPECT_EQ(Label(Node(own + "index")), "5");
    EXPECT_EQ(Label(Node(own + "prvince")), "r4");
    // Switching back within the opening keeps the rows; closing drops them for the next.
    list->child(0)->Find("count")->GetComponent<engine::Text>()->SetText("kept");
    rank->ShowPrvinceRankView();
    EXPECT_EQ(Label(list->child(0)->Find("count")), "kept");
    rank->HideRankView();
    EXPECT_EQ(list->childCount(), 0u);
    rank->ShowPrvinceRankView();
    ASSERT_EQ(list->childCount(), std::size(cases));
    EXPECT_EQ(Label(list->child(0)->Find("count")), "3");
}
