/*
 * Gives scene-level tests one ready set-up and a small vocabulary for acting on it. SetUp builds
 * the canvas first, then the toast template and the managers' tables, and calls the managers' Init
 * last. The static helpers take paths below Canvas and search for the object anew at each call, so
 * they hold no pointers that a rebuilt list could leave stale.
 */
#pragma once
// The purse's, the stamina's and the shop's screens from the shipped prefabs: a canvas
// holding the top bar, the shop tab, the reward pop-up, the stamina and shop pop-ups, with the
// managers bound to it, a toast template whose toasts are recorded, and helpers to read labels and
// press buttons.
#include <string>
#include <string_view>
#include <vector>

#include "core/tip_pop.h"
#include "economy/money_manager.h"
#include "economy/tili_manager.h"
#include "engine/motion/motion_components.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/widgets.h"
#include "tests/menu/manager_test_support.h"

namespace economytest {

struct EconomySceneTest : managertest::ManagerTest {
    game::MoneyManager* money = nullptr;
    game::TiliManager* tili = nullptr;
    engine::GameObject* canvas = nullptr;

    void SetUp() override {
        ManagerTest::SetUp();
        engine::RegisterUiComponents();
        engine::RegisterMotionComponents();
        // An empty string means success. Any other result fails the assertion and ends SetUp here,
        // so the pointers stay null and the test body is not run.
        ASSERT_EQ(AddShippedScene(R"([{"name": "Canvas", "size": [1080, 2333],
            "children": [{"include": "main/top.json"},
                         {"name": "MainTab", "anchor": [0, 0, 1, 1], "size": [0, 0],
                          "children": [{"include": "main/shop_tab.json"}]},
                         {"name": "Pop", "anchor": [0, 0, 1, 1], "size": [0, 0], "children": [
                             {"include": "main/reward_pop.json"},
                             {"include": "main/tili_pop.json"},
                             {"include": "main/shop_buy_pop.json"},
                             {"include": "main/shop_draw_anima_pop.json"},
                             {"include": "main/shop_draw_level_pop.json"},
                             {"include": "main/shop_draw_pool_pop.json"},
                             {"include": "main/shop_draw_info_pop.json"},
                             {"include": "main/shop_draw_level_up_pop.json"}]}]}])",
                                  "economy_test.json"),
                  "");
        canvas = engine::Find("Canvas");
        // The countdown label of the top bar.
        Node("Top/tili/time")->AddComponent<engine::Text>();

        auto* tip = Node("tip");
        engine::GameObject::Create("text", tip)->AddComponent<engine::Text>();
        tip->SetActive(false);
        game::TipPop::Instance()->tip = tip;
        // Toasts left from earlier are dropped before recording starts, so TipsShown() begins
        // empty.
        game::TipPop::ClearShown();
        game::TipPop::RecordShown(true);

        tili = game::TiliManager::Instance();
        // This is the cap after the slash in the top bar: spending 2 from a full 30 reads 28/30.
        tili->baseTiliMax = 30;
        tili->tiliReviveTime = 300;
        money = game::MoneyManager::Instance();
        // Gold has an entry in both maps, and a reward with no picture of its own falls back to
        // it.
        money->rewardSpritesDic = {{"金币", "icon_gold"}, {"体力", "icon_tili"}};
        money->rewardSpriteBgDic = {{"金币", "bg_gold"}};
        money->Init();
        tili->Init();
    }
    void TearDown() override {
        // Recording stops before the list is cleared, so nothing can be added after the clear.
        game::TipPop::RecordShown(false);
        game::TipPop::ClearShown();
        ManagerTest::TearDown();
    }

    // A missing object or label yields a marker with its path, so a comparison fails readably
    // instead of crashing.
    static std::string TextOf(std::string_view path) {
        engine::GameObject* o = engine::Find("Canvas/" + std::string(path));
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text() : "<no label at " + std::string(path) + ">";
    }
    // The assertion returns from this helper alone; the calling test goes on after a failed press.
    static void Press(std::string_view path) {
        engine::GameObject* o = engine::Find("Canvas/" + std::string(path));
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<engine::Button>()->onClick.Invoke();
    }
    // A missing path also counts as inactive, and so does an object under a hidden parent.
    static bool Active(std::string_view path) {
        engine::GameObject* o = engine::Find("Canvas/" + std::string(path));
        return o && o->activeInHierarchy();
    }
    static std::vector<std::string> TipsShown() {
        std::vector<std::string> out;
        for (const auto& t : game::TipPop::Shown()) out.push_back(t.text);
        return out;
    }
};

}  // namespace economytest
