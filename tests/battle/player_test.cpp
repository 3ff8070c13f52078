// The trait gate: base traits on for the piece kind that asks for its own trait,
// taken traits on once taken, everything else off with the value 0.
#include "battle/player.h"

#include <gtest/gtest.h>

#include "tests/bag/trait_catalogue.h"

using namespace game;

namespace {

constexpr int32_t kShield = 11, kBelt = 16;

// Builds on the catalogue fixture and adds a bare player object. No battle trait state is created
// here, so each test decides when one exists by calling AddBattle.
struct TraitGate : traittest::TraitCatalogueTest {
    Player* hero = nullptr;
    void SetUp() override {
        TraitCatalogueTest::SetUp();
        hero = engine::GameObject::Create("player")->AddComponent<Player>();
    }
    struct Case {
        const char* what;
        int32_t target;
        const char* name;
        int32_t asking;
        bool on;
        float value;
    };
    // Asks the gate twice, once for on or off and once for the value, so a name that raises an
    // error raises it two times per Check.
    void Check(const Case& c) const {
        EXPECT_EQ(hero->Sp_CheckEnable(c.target, c.name, c.asking), c.on) << c.what;
        EXPECT_EQ(hero->Sp_GetSpValue(c.target, c.name, c.asking), c.value) << c.what;
    }
};

}  // namespace

TEST_F(TraitGate, ABaseTraitIsOnForItsOwnKindWhetherOrNotThePieceIsOwned) {
    // The catalogue is loaded again on each pass. Level 0 stands for a shield that is not owned,
    // and the expected answers stay the same.
    for (int32_t shieldLevel : {kShieldLevel, 0}) {
        SCOPED_TRACE(shieldLevel ? "shield owned" : "shield not owned");
        LoadCatalogue(shieldLevel);
        for (const Case& c : {
                 Case{"shield asks", kShield, "盾牌生命", kShield, true, 0.2f},
                 Case{"belt asks", kShield, "盾牌生命", kBelt, false, 0},
             })
            Check(c);
    }
    // No battle trait state at all: base traits are still on.
    EXPECT_EQ(BattleExpManager::Existing(), nullptr);
}

TEST_F(TraitGate, ASlotTraitIsOffUntilTakenThenOnForItsKind) {
    Check({"no battle", kShield, "盾牌近战减伤", kShield, false, 0});
    // The battle state appears only after the first Check, so "off" is tested both without that
    // state and with it present but the trait not taken.
    BattleExpManager* battle = AddBattle();
    Check({"not taken", kShield, "盾牌近战减伤", kShield, false, 0});
    battle->GetEquipSpByName("盾牌近战减伤");
    for (const Case& c : {
             Case{"taken, shield asks", kShield, "盾牌近战减伤", kShield, true, 0.3f},
             Case{"taken, belt asks", kShield, "盾牌近战减伤", kBelt, false, 0},
             Case{"another slot trait", kShield, "盾牌远程减伤", kShield, false, 0},
         })
        Check(c);
    // Being off is a normal answer for a known name: none of the refusals above may log an error.
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(TraitGate, ANameOutsideTheCatalogueIsOffWithOneErrorPerQuestion) {
    // Pushed straight into the taken list, so the refusal can only come from the catalogue lookup
    // and not from the trait being untaken.
    AddBattle()->selectName.push_back("无名");
    Check({"unknown", kShield, "无名", kShield, false, 0});
    EXPECT_EQ(ErrorLines(), 2);
}
