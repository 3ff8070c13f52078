// What a save writes of a battle: the live battle in its record texts while it runs,
// the values of no battle once it is over; and what a rebuild replays of its traits.
#include <algorithm>

#include "bag/battle_exp_manager.h"
#include "bag/nation_buff.h"
#include "menu/guide_manager.h"
#include "online/nation_match_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

struct Snapshot : BattleSceneTest {};

TEST_F(Snapshot, ALiveBattleIsWrittenInItsRecordTextsAndNoBattleOnceItIsOver) {
    Enter(0);
    for (GameObject* holder : {battle->equipBag.get(), Strip()->gameObject()}) {
        const std::vector<GameObject*> pieces = holder->children();
        for (GameObject* piece : pieces) engine::DestroyImmediate(piece);
    }
    battle->InitBaseEquip({"3_2_11-16"}, false);
    AddEquipToStrip(2, 1);
    AddToStrip(3);
    // A buff tag on the bag cell of slot 12.
    GameObject* tag = GameObject::Create("buff");
    tag->SetParent(Slot(12)->curBagCube->gameObject());
    auto* buff = tag->AddComponent<game::NationBuff>();
    buff->buffName = "攻击格子";
    buff->buffValue = {0.2f, 3};
    game::BattleExpManager* exp = game::BattleExpManager::Existing();
    exp->GetCommonSp("锋利", 1);
    exp->EnterToReady();

    auto* nation = game::NationMatchManager::Instance();
    const game::BattleSnapshot live = battle->GetBattleSnapshot();
    EXPECT_EQ(*live.saveData_equip, (std::vector<std::string>{"3_2_11-16"}));
    std::vector<int32_t> occupied;
    for (int slot : Occupied()) occupied.push_back(slot);
    EXPECT_EQ(*live.saveData_bag, occupied);
    EXPECT_EQ(*live.saveData_shopResult, (std::vector<std::string>{"装备_2_1", "格子_3"}));
    ASSERT_EQ(live.saveData_spSelect->size(), 1u);
    EXPECT_TRUE(live.saveData_spSelect->front().starts_with("锋利__"));
    EXPECT_TRUE(live.saveData_spSelect->front().ends_with("__1__1"));
    EXPECT_FLOAT_EQ(live.saveData_commonBuffDic->find("锋利")->second,
                    exp->commonBuffDic.find("锋利")->second);
    ASSERT_EQ(nation->bagBuffDic->size(), 1u);
    EXPECT_EQ(nation->bagBuffDic->find(12)->second, "攻击格子+0.2_3");
    // Each save hands out a map of its own.
    const auto firstMap = nation->bagBuffDic;
    battle->GetBattleSnapshot();
    EXPECT_FALSE(nation->bagBuffDic.SameAs(firstMap));

    battle->ExitBattle(nullptr);
    Seconds(1.2);
    const game::BattleSnapshot none = battle->GetBattleSnapshot();
    EXPECT_EQ(none.saveData_goldCount, 0);
    EXPECT_EQ(none.saveData_Level, 1);
    EXPECT_EQ(none.saveData_exp, 1);
    EXPECT_EQ(none.saveData_spRefreshCount, 1);
    EXPECT_EQ(none.saveData_spGetAllCount, 1);
    EXPECT_EQ(none.saveData_curHp, 100);
    EXPECT_TRUE(none.saveData_equip->empty());
    EXPECT_TRUE(none.saveData_bag->empty());
    EXPECT_TRUE(none.saveData_spSelect->empty());
    EXPECT_TRUE(none.saveData_blessResult.isNone());
    // What an earlier save handed out is its own: the battle's end does not empty it.
    EXPECT_EQ(live.saveData_equip->size(), 1u);
}

// A rebuilt battle takes its chosen traits back, but the gold challenge, which grants
// its own at the start, replays none.
TEST_F(Snapshot, AResumedBattleReplaysItsChosenTraitsExceptInTheGoldChallenge) {
    game::GuideManager::Instance()->guideStep = 7;
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        battle->snapshot.saveData_spSelect.Reset({"锋利__攻击提升__1__1", "坏__记录"});
        battle->EnterBattle(1, true, mode);
        Seconds(0.5);
        const auto& names = game::BattleExpManager::Existing()->selectName;
        EXPECT_EQ(std::count(names.begin(), names.end(), "锋利"), mode == 0 ? 1 : 0);
        EXPECT_TRUE(Logged("saveData_spSelect[1] 无效"));
        battle->ExitBattle(nullptr);
        Seconds(1.2);
        engine::Log::Clear();
    }
}

}  // namespace
}  // namespace battletest
