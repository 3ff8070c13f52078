#pragma once
// A chapter battle entered in the real main scene, with helpers to put monsters of the
// shipped templates on its field and to count what reached the hero.
#include <cmath>
#include <string>

#include "battle/enemy.h"
#include "battle/enemy_manager.h"
#include "battle_scene.h"
#include "core/tool_manager.h"
#include "engine/audio/audio_backend.h"

namespace battletest {

struct EnemySceneTest : BattleSceneTest {
    game::EnemyManager* waves = nullptr;

    void SetUp() override {
        BattleSceneTest::SetUp();
        BeforeEnter();
        Enter(0, 1);
        waves = game::EnemyManager::Instance();
        // A wave that never ends by itself: a kill in these tests is only a kill.
        waves->totalEnemyCount = 1000;
    }

    // What a test sets before the battle is entered (its starting bag, say).
    virtual void BeforeEnter() {}

    Vec3 Hero() const { return battle->playerTrans->transform().position(); }

    // A monster of the template at index on the field at a world point, set up with
    // the given stats (speed 0 unless said: it stays where it is put).
    game::Enemy* Spawn(int index, Vec3 at, game::EnemyInit init = {}) {
        GameObject* monster = engine::Instantiate(waves->enemyArr[static_cast<size_t>(index)].get(),
                                                  battle->enemyParent.get());
        monster->transform().SetPosition(at);
        monster->SetActive(true);
        auto* enemy = monster->GetComponent<game::Enemy>();
        if (init.enemyName.empty())
            init.enemyName = waves->enemyNameList[static_cast<size_t>(index)];
        if (init.baseHealth == 0) init.baseHealth = 100;
        if (init.atkSpeed == 0) init.atkSpeed = 1;
        enemy->Init(init);
        return enemy;
    }

    // An ordinary monster of the first template with this health, standing at a point.
    game::Enemy* Monster(Vec3 at, float health = 1000) {
        game::EnemyInit init;
        init.baseHealth = health;
        return Spawn(0, at, init);
    }
    // The damage credited to a source in this battle's statistics.
    float Credited(const std::string& name) const {
        auto it = battle->battle_dmgStateDic->find(name);
        return it == battle->battle_dmgStateDic->end() ? 0.f : it->second;
    }

    // What a monster shows right after hits, taken inside a frame as the game deals
    // them (a monster killed there goes at the frame's end, not at once).
    struct AfterHit {
        float health = 0, shield = 0;
        bool dead = false;
        int32_t firstAid = 0;
    };
    AfterHit Hit(game::Enemy* e, std::vector<float> damages) {
        AfterHit after;
        game::ToolManager::Instance()->Delay(0, [&] {
            for (float d : damages) e->OnAttack(nullptr, "长剑", d, false, 0, false);
            after = {e->curHealth, e->curShield, e->inDeath, e->dcJijiuCount};
        });
        Frames(1);
        return after;
    }

    // The table distance (a reach, a radius) whose world distance is exactly d.
    static float TableDistanceOf(float d) {
        float a = d * game::BattleManager::distanceWorldRate;
        while (a / game::BattleManager::distanceWorldRate < d) a = std::nextafter(a, 1e9f);
        while (a / game::BattleManager::distanceWorldRate > d) a = std::nextafter(a, 0.f);
        return a;
    }

    // Sounds of that key played since the start of the test.
    static int Plays(const std::string& key) {
        int n = 0;
        if (auto* rec = engine::Audio::recording())
            for (const auto& play : rec->plays())
                if (play.clip.find(key) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace battletest
