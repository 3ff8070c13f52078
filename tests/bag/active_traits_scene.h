#pragma once
// A fight whose cells' traits are granted by name, with helpers to run a hit inside a
// frame (as the game deals them) and to count the effects a trait leaves.
#include <functional>
#include <string>

#include "bag/battle_exp_manager.h"
#include "battle/player.h"
#include "core/tool_manager.h"
#include "fight_scene.h"

namespace battletest {

struct ActiveTraitSceneTest : FightSceneTest {
    // Takes the equipment traits for this battle, as a chosen offer does.
    static void Grant(std::initializer_list<const char*> names) {
        game::BattleExpManager* traits = game::BattleExpManager::Existing();
        ASSERT_NE(traits, nullptr);
        for (const char* name : names) traits->GetEquipSpByName(name);
    }

    // Runs fn inside the next frame: a monster killed there goes at the frame's end.
    static void InFrame(std::function<void()> fn) {
        game::ToolManager::Instance()->Delay(0, std::move(fn));
        Frames(1);
    }

    // Copies of the numbered effect template under parent (made from battlePsArr).
    static int Copies(GameObject* parent, int slot) {
        if (!parent) return 0;
        const std::string name = std::to_string(slot);
        int n = 0;
        for (GameObject* child : parent->children())
            if (child->name == name || child->name.rfind(name + "(", 0) == 0) ++n;
        return n;
    }
    int Effects(int slot) const { return Copies(battle->bulletParent.get(), slot); }

    // The hero hurt by damage, with his health bar settled.
    void HurtHero(float damage) {
        game::Player* hero = battle->playerTrans->GetComponent<game::Player>();
        hero->curHealth -= damage;
        hero->UpdateHealthBar();
        Seconds(0.5);
    }
    game::Player* Player() const { return battle->playerTrans->GetComponent<game::Player>(); }
};

}  // namespace battletest
