#pragma once
// The real main scene, booted as the game boots it, with a battle entered from it:
// the shipped battle view, bag and extension pieces, the pointer driven through the
// real hit test, and helpers to read the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_app.h"
#include "bag/bag_cube.h"
#include "bag/bag_cube_kong.h"
#include "bag/bag_move.h"
#include "bag/bag_rays.h"
#include "bag/equip.h"
#include "bag/temp_bag.h"
#include "battle/battle_manager.h"
#include "core/ad_manager.h"
#include "core/tip_pop.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "tests/support/today_rolled_over.h"

namespace battletest {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

struct BattleSceneTest : ::testing::Test {
    game::BattleManager* battle = nullptr;
    bool freshRecord = false;  // set before SetUp

    void SetUp() override {
        app::Shutdown();
        engine::Log::Clear();
        engine::Screen::SetSize(1080, 2333);
        app::PrepareHeadless();
        engine::Random::Seed(7);
        game::TipPop::ClearShown();
        game::TipPop::RecordShown(true);
        // A player past the tutorial battle and the loadout guide, so the first screen
        // is the menu; a fresh record instead starts the tutorial battle.
        if (!freshRecord) app::UsePlayerPastTutorial();
        ASSERT_TRUE(app::Boot("MainScene")) << engine::SceneManager::lastError();
        Frames(2);  // the main scene's start-up
        testsupport::MarkTodayRolledOver();
        battle = game::BattleManager::Instance();
        game::AdManager::Instance()->noAd = true;
    }
    void TearDown() override {
        engine::Input::Reset();
        game::TipPop::RecordShown(false);
        app::Shutdown();
    }

    static void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(dt);
    }
    static void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    // A new battle of the mode, with its entry's delays and tweens run out.
    void Enter(int mode, int chapter = 1) {
        battle->EnterBattle(chapter, false, mode);
        Seconds(0.5);
    }

    GameObject* View() const { return battle->curBattleTrans.get(); }
    GameObject* Slots() const { return battle->bagGridBg.get(); }
    game::BagCubeKong* Slot(int i) const {
        return Slots()->child(static_cast<size_t>(i))->GetComponent<game::BagCubeKong>();
    }
    Vec3 SlotPoint(int i) const { return Slot(i)->transform().position(); }
    game::TempBag* Strip() const { return game::TempBag::Existing(); }
    std::vector<game::BagCube*> MainCells() const {
        std::vector<game::BagCube*> out;
        for (GameObject* c : battle->bagGrid->children())
            if (auto* cell = c->GetComponent<game::BagCube>()) out.push_back(cell);
        return out;
    }
    // The numbers of the slots a bag cell lies on, in slot order.
    std::vector<int> Occupied() const {
        std::vector<int> out;
        for (int i = 0; i < 35; ++i)
            if (Slot(i)->curBagCube) out.push_back(i);
        return out;
    }

    // An extension piece of the template, made a good of the strip as the shop makes it.
    game::BagMove* AddToStrip(int templateIndex) {
        GameObject* tmpl = engine::Find("Canvas/BattleUI/templates/bagPieces/bagAdd" +
                                        std::to_string(templateIndex));
        GameObject* piece = engine::Instantiate(tmpl, Strip()->gameObject());
        piece->SetActive(true);
        piece->transform().SetLocalEulerAngles({0, 0, 0});
        Strip()->SortTempBag();
        Seconds(0.4);
        return piece->GetComponent<game::BagMove>();
    }

    // An equipment piece of the template at the merge level, made a good of the strip.
    game::Equip* AddEquipToStrip(int index, int level) {
        GameObject* tmpl =
            engine::Find("Canvas/BattleUI/templates/equipPieces/equip" + std::to_string(index));
        GameObject* piece = engine::Instantiate(tmpl, Strip()->gameObject());
        piece->SetActive(true);
        auto* equip = piece->GetComponent<game::Equip>();
        equip->Init(index, level);
        Strip()->SortTempBag();
        Seconds(0.4);
        return equip;
    }

    // Screen points.
    static Vec2 ScreenOf(Vec3 world) {
        return engine::Camera::main()->WorldToScreenPoint(world).xy();
    }
    static Vec2 ScreenOf(GameObject* o) { return ScreenOf(o->transform().position()); }

    // The pointer through the real hit test: a press, a move over frames, a release.
    static void Press(Vec2 at) {
        engine::Input::PointerDown(at);
        Frames(1);
    }
    static void MoveTo(Vec2 from, Vec2 to, int frames = 10) {
        for (int i = 1; i <= frames; ++i) {
            engine::Input::PointerMove(from + (to - from) * (static_cast<float>(i) / frames));
            Frames(1);
        }
    }
    static void Release(Vec2 at) {
        engine::Input::PointerUp(at);
        Frames(1);
    }
    // Picks a piece up by its first cell and lets it go with that cell over `world`.
    static void DragCellTo(game::BagMove* piece, Vec3 world, bool release = true) {
        game::BagCube* first = piece->gameObject()->GetComponentsInChildren<game::BagCube>(true)[0];
        Vec2 from = ScreenOf(first->gameObject());
        Press(from);
        Vec2 to = from + (ScreenOf(world) - ScreenOf(first->transform().position()));
        MoveTo(from, to);
        if (release) Release(to);
    }

    // The damage numbers on the field now, in the order they came: each one's text
    // and the label it shows ("" for none).
    struct DamageNumber {
        std::string text, label;
        GameObject* node = nullptr;
    };
    std::vector<DamageNumber> DamageNumbers() const {
        std::vector<DamageNumber> out;
        if (!battle->textParent) return out;
        for (GameObject* c : battle->textParent->children()) {
            auto* text = c->GetComponent<engine::Text>();
            if (!c->activeSelf() || !text) continue;
            DamageNumber n{text->text(), "", c};
            for (GameObject* label : c->children())
                if (label->activeSelf()) n.label = label->name;
            out.push_back(n);
        }
        return out;
    }

    // A node under the main canvas, and its button's click as a listener call.
    static GameObject* OnCanvas(const std::string& path) { return engine::Find("Canvas/" + path); }
    static void Invoke(const std::string& path) {
        GameObject* node = OnCanvas(path);
        ASSERT_NE(node, nullptr) << path;
        auto* button = node->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->onClick.Invoke();
    }

    static engine::Color TintOf(game::BagCubeKong* slot) { return slot->bgImage->color; }
    static bool Logged(const std::string& text) {
        for (const auto& line : engine::Log::Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace battletest
