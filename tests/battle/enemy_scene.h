#pragma once
// A chapter battle entered in the real main scene, with helpers to put monsters of the
// shipped templates on its field and to count what reached the hero.
#include <cmath>
#include <string>

#include "battle/enemy.h"
#include "battle/enemy_manager.h"
#include "battle_scene.h"
#include "engine/audio/audio_backend.h"

namespace battletest {

struct EnemySceneTest : BattleSceneTest {
    game::EnemyManager* waves = nullptr;

    void SetUp() override {
        BattleSceneTest::SetUp();
        Enter(0, 1);
        waves = game::EnemyManager::Instance();
        // A wave that never ends by itself: a kill in these tests is only a kill.
        waves->totalEnemyCount = 1000;
    }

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
