#pragma once
// A chapter battle whose placed pieces have become fight cells, against monsters that
// stand where they are put; helpers to watch the projectiles and the hits.
#include <string>
#include <vector>

#include "bag/battle_equip_cell.h"
#include "bag/fly_equip.h"
#include "engine/base/time.h"
#include "engine/physics/collider.h"
#include "menu/guide_manager.h"
#include "tests/battle/enemy_scene.h"

namespace battletest {

struct FightSceneTest : EnemySceneTest {
    void SetUp() override {
        EnemySceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;  // past the tutorial
    }

    // The pieces (piece strings) placed and turned into fight cells, as go does.
    std::vector<game::BattleEquipCell*> Fight(const std::vector<std::string>& pieces) {
        battle->InitBaseEquip(pieces, false);
        Frames(1);  // the placed pieces start, as they have long before a go
        battle->SetBattleEquip();
        std::vector<game::BattleEquipCell*> cells;
        for (GameObject* child : battle->battleEquipGrid->children())
            if (auto* cell = child->GetComponent<game::BattleEquipCell>()) cells.push_back(cell);
        return cells;
    }

    // A still monster of plenty of health.
    game::Enemy* Still(Vec3 at, float health = 1e6f) {
        game::EnemyInit init;
        init.baseHealth = health;
        game::Enemy* e = Spawn(0, at, init);
        Frames(1);
        return e;
    }

    // The projectiles in flight.
    std::vector<game::FlyEquip*> Flying() const {
        std::vector<game::FlyEquip*> out;
        for (GameObject* child : battle->bulletParent->children())
            if (auto* fly = child->GetComponent<game::FlyEquip>();
                fly && child->activeSelf() && fly->Flying())
                out.push_back(fly);
        return out;
    }
    // Those launched in the frame just run (none has moved yet).
    int LaunchedNow() const {
        int n = 0;
        for (game::FlyEquip* fly : Flying())
            if (fly->moveTime == 0) ++n;
        return n;
    }

    // Runs frames for the seconds, noting the game time of every launch.
    std::vector<double> LaunchTimes(double seconds) {
        std::vector<double> out;
        const double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-9) {
            Frames(1);
            for (int n = LaunchedNow(); n > 0; --n) out.push_back(engine::Time::time());
        }
        return out;
    }

    // A projectile of the piece kind launched from a point along dir.
    game::FlyEquip* Shoot(int32_t kind, Vec3 at, Vec3 dir, game::FlyEquip::Launch launch) {
        game::FlyEquip* fly = game::FlyEquip::Spawn(kind, at, dir);
        if (!fly) return nullptr;
        launch.dir = dir;
        launch.equipIndex = kind;
        if (launch.fromName.empty()) launch.fromName = "测试";
        fly->Init(launch);
        return fly;
    }

    static float Radius(game::Enemy* e) {
        return e->gameObject()->GetComponent<engine::SphereCollider>()->bounds().extents.x;
    }
};

}  // namespace battletest
