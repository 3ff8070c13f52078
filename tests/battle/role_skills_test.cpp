// The role in use in a chapter battle of the real main scene: the ice breath's
// distance groups, the dodge and its counter, the skill widget and the frost aura,
// over the shipped role table.
#include "bag/equip.h"
#include "battle/bing_shuang_guang_huan.h"
#include "battle/jianzhen.h"
#include "battle/player.h"
#include "enemy_scene.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace battletest {
namespace {

using game::Enemy;

// Puts a chosen role into play in the real battle scene and checks what its skills do to monsters,
// to the hero and to the bullet layer. A test calls Use to pick a role and star, places monsters
// relative to the hero, casts through the RoleManager or strikes through Player::OnAttack, and
// then lets time run with Frames or Seconds. SetUp empties the equipment bag and gives the hero
// 1000 health and no shield, so that the expected numbers depend on the role and on what the test
// itself adds.
struct RoleSkills : EnemySceneTest {
    game::RoleManager* role = nullptr;
    game::Player* hero = nullptr;

    void SetUp() override {
        EnemySceneTest::SetUp();
        role = game::RoleManager::Instance();
        hero = battle->playerTrans->GetComponent<game::Player>();
        for (GameObject* piece : battle->equipBag->children()) engine::DestroyImmediate(piece);
        hero->baseHealth = hero->curHealth = 1000;
        hero->curShield = 0;
    }
    // The star decides which skill slots are open: the frost aura in slot 1 works at star 1 and is
    // closed at star 0.
    void Use(const std::string& name, int star) {
        role->UnlockRole(role->GetRoleIndex(name));
        role->inUseRole = name;
        role->SetRoleStar(name, star);
    }
    // A monster straight above the hero whose float distance from it is at least d,
    // by the least margin (positions pass through the parent's space and back).
    Enemy* MonsterAt(float d) {
        Enemy* e = Monster(Hero() + Vec3{0, d, 0});
        auto distance = [&] { return Vec3::Distance(Hero(), e->transform().position()); };
        // One float step at a time, so the loop stops at the first height whose measured distance
        // is not below d. A monster asked for at 2.0 can then not slip under a limit of 2 by
        // rounding.
        for (float y = d; distance() < d;) {
            y = std::nextafter(y, 1e9f);
            e->transform().SetPosition(Hero() + Vec3{0, y, 0});
        }
        return e;
    }
    int Auras() const {
        return static_cast<int>(
            battle->bulletParent->GetComponentsInChildren<game::BingShuangGuangHuan>().size());
    }
};

TEST_F(RoleSkills, TheIceBreathStrikesItsDistanceGroupsAtZeroPointTwoAndPointEight) {
    Use("冰霜骑士", 0);
    // Just under and exactly on the limits 2 and 4: 1.9 is in the first group, 2.0 and 3.9 in the
    // second, 4.0 in the third.
    const float distances[] = {1.9f, 2.0f, 3.9f, 4.0f};
    std::vector<Enemy*> monsters;
    for (float d : distances) monsters.push_back(MonsterAt(d));
    role->Sp_UseZhuDongSkill();
    Enemy* late = Monster(Hero() + Vec3{0, 1, 0});
    auto frozen = [&] {
        std::vector<bool> out;
        for (Enemy* e : monsters) out.push_back(e->inFreeze);
        return out;
    };
    Frames(1);
    EXPECT_EQ(frozen(), (std::vector<bool>{true, false, false, false}));
    // About 0.25 s after the cast the 0.2 s strike has landed and the 0.8 s one has not; the next
    // wait brings the total to about 0.85 s.
    Seconds(0.25);
    EXPECT_EQ(frozen(), (std::vector<bool>{true, true, true, false}));
    Seconds(0.6);
    EXPECT_EQ(frozen(), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(late->inFreeze);  // it came after the cast
}

TEST_F(RoleSkills, ADodgeIgnoresTheHitAndADaggerStrikesBack) {
    Use("刺客大师", 1);
    const int r = role->GetRoleIndex("刺客大师");
    for (bool dagger : {false, true}) {
        SCOPED_TRACE(dagger);
        Enemy* e = Monster(Hero() + Vec3{0, 1, 0});
        game::Equip* piece = nullptr;
        if (dagger) {
            GameObject* tmpl = engine::Find("Canvas/BattleUI/templates/equipPieces/equip0");
            piece = engine::Instantiate(tmpl, battle->equipBag.get())->GetComponent<game::Equip>();
            piece->Init(0, 2);
        }
        // Indexed by role, then by slot. The first number is the dodge chance, the second the
        // factor on the dagger's attack in the counter.
        role->starSpParamList[static_cast<size_t>(r)][1] = {1, 2};  // always dodges
        const float before = e->curHealth;
        hero->OnAttack(e->gameObject(), 50, game::Player::kMeleeHit, 0);
        EXPECT_FLOAT_EQ(hero->curHealth, 1000);
        const float counter =
            dagger ? 2 * game::EquipManager::Instance()->GetAttack(piece->drawLevel, 0, 2) : 0.f;
        EXPECT_NEAR(before - e->curHealth, counter, 1e-3);
        // The credit adds up over both passes. The pass without a dagger comes first and credits
        // 0, so the total after the second is still one counter.
        EXPECT_NEAR(Credited("刺客大师"), counter, 1e-3);
        role->starSpParamList[static_cast<size_t>(r)][1] = {0, 2};  // never dodges
        hero->OnAttack(e->gameObject(), 50, game::Player::kMeleeHit, 0);
        EXPECT_FLOAT_EQ(hero->curHealth, 950);
        // The hit that was not dodged took 50, and the next pass expects a full 1000 again.
        hero->curHealth = 1000;
    }
}

TEST_F(RoleSkills, TheFirstRoleHasNoSkillWidget) {
    for (const char* name : {"行脚客", "刺客大师"}) {
        SCOPED_TRACE(name);
        Use(name, 0);
        hero->InitSkill();
        EXPECT_EQ(hero->gameObject()->Find("anima/roleSkill")->activeSelf(),
                  std::string(name) != "行脚客");
    }
}

TEST_F(RoleSkills, EachFightHasOneFrostAura) {
    Use("冰霜骑士", 1);
    role->Sp_BingShuangGuangHuan();
    role->Sp_BingShuangGuangHuan();
    Frames(1);
    EXPECT_EQ(Auras(), 1);
    Use("冰霜骑士", 0);  // slot 1 closed: no aura, and the last one ends
    role->Sp_BingShuangGuangHuan();
    Frames(1);
    EXPECT_EQ(Auras(), 0);
}

TEST_F(RoleSkills, TheAssassinationTakesTheNearestFirstAQuarterSecondApart) {
    Use("刺客大师", 0);  // three targets
    // The far monster is made first, so striking in order of creation would fail the test.
    Enemy* far = Monster(Hero() + Vec3{0, 3, 0}, 100);
    Enemy* near = Monster(Hero() + Vec3{0, 1, 0}, 100);
    // A Ref turns empty when its monster is destroyed, so a dead monster counts as dead whether or
    // not its object is still there.
    engine::Ref<Enemy> farRef(far), nearRef(near);
    role->Sp_UseZhuDongSkill();
    Seconds(0.45);  // the first strike lands 0.35 s after its mark
    EXPECT_TRUE(!nearRef || nearRef->inDeath);
    EXPECT_TRUE(farRef && !farRef->inDeath);
    // The second mark follows 0.25 s after the first, so its strike lands at 0.6 s, between the
    // checks at 0.45 s and 0.75 s.
    Seconds(0.3);
    EXPECT_TRUE(!farRef || farRef->inDeath);
    EXPECT_FLOAT_EQ(Credited("刺客大师"), 200);
}

TEST_F(RoleSkills, TheSwordArrayNeedsAMonster) {
    Use("剑仙墨川", 0);
    role->Sp_UseZhuDongSkill();
    Frames(1);
    EXPECT_TRUE(battle->bulletParent->GetComponentsInChildren<game::Jianzhen>().empty());
    Monster(Hero() + Vec3{0, 2, 0});
    // The cast without a monster does not use the skill up: one frame later the same call makes
    // the array.
    role->Sp_UseZhuDongSkill();
    Frames(1);
    EXPECT_EQ(battle->bulletParent->GetComponentsInChildren<game::Jianzhen>().size(), 1u);
}

}  // namespace
}  // namespace battletest
