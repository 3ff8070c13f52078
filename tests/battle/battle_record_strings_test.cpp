// The texts a battle in progress is saved as, written and read back, and the check a
// saved snapshot goes through before a rebuild.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/battle_record_strings.h"
#include "battle/battle_snapshot_check.h"
#include "engine/base/log.h"

namespace {

using namespace game::records;

// Writer and reader are each held against literal texts, so a matching mistake in both cannot
// cancel out. Only the float loop at the end feeds one into the other.
TEST(BattleRecordStrings, EachFormatReadsBackWhatItWrites) {
    EXPECT_EQ(WritePiece({3, 2, {11, 16}}), "3_2_11-16");
    EXPECT_EQ(WritePiece({6, 1, {12}}), "6_1_12");
    // The first member picks the prefix. An equipment good writes index and level, while a bag
    // good writes its index alone, so its level of 0 does not appear in the text.
    EXPECT_EQ(WriteGood({false, 2, 1}), "装备_2_1");
    EXPECT_EQ(WriteGood({true, 3, 0}), "格子_3");
    // Trait fields are joined by a double underscore, and the colour markup in the description
    // goes through unescaped.
    EXPECT_EQ(WriteTrait({"短弓散射", "多射<color=#3CFF00>1</color>支", 2, 0}),
              "短弓散射__多射<color=#3CFF00>1</color>支__2__0");
    // Plain decimals, the shortest that read back as the same float, no exponent.
    EXPECT_EQ(WriteBagBuff({"攻击格子", {0.1f, 25, 1e-5f, 3e7f, -0.5f}}),
              "攻击格子+0.1_25_0.00001_30000000_-0.5");
    // The plus sign is written even with no values; a name without it does not read back.
    EXPECT_EQ(WriteBagBuff({"空", {}}), "空+");

    const PieceRecord piece = *ReadPiece("3_2_11-16");
    EXPECT_EQ(piece.index, 3);
    EXPECT_EQ(piece.level, 2);
    EXPECT_EQ(piece.slots, (std::vector<int32_t>{11, 16}));  // the k-th slot is the k-th cell
    const GoodRecord equip = *ReadGood("装备_2_1");
    EXPECT_FALSE(equip.isBag);
    EXPECT_EQ(equip.index, 2);
    EXPECT_EQ(equip.level, 1);
    const GoodRecord bag = *ReadGood("格子_3");
    EXPECT_TRUE(bag.isBag);
    EXPECT_EQ(bag.index, 3);
    const TraitRecord trait = *ReadTrait("a__b c__3__1");
    EXPECT_EQ(trait.name, "a");
    EXPECT_EQ(trait.describe, "b c");
    EXPECT_EQ(trait.rate, 3);
    EXPECT_EQ(trait.type, 1);
    // The comparison is exact, not approximate. The values cover fractions with no exact binary
    // form, a very small number and one close to the largest float.
    for (float value : {0.1f, 1.f / 3, 123456.79f, 1e-7f, 3.4e38f}) {
        SCOPED_TRACE(value);
        const auto buff = ReadBagBuff(WriteBagBuff({"速度格子", {value}}));
        ASSERT_TRUE(buff);
        EXPECT_EQ(buff->name, "速度格子");
        ASSERT_EQ(buff->values.size(), 1u);
        EXPECT_EQ(buff->values[0], value);
    }
}

TEST(BattleRecordStrings, TextsThatDoNotReadGiveNone) {
    // A piece needs exactly three fields, with at least one slot in the last. Since "-" separates
    // slots, "3_2_-1" has no number before it. Leading spaces and plus signs are refused, and
    // 99999999999 exceeds the 32-bit maximum of 2147483647.
    for (const char* text : {"", "3", "3_2", "3_2_", "3__11", "x_2_11", "3_2_11-", "3_2_-1",
                             "3_2_11_16", " 3_2_11", "3_2_+11", "99999999999_1_1"})
        EXPECT_FALSE(ReadPiece(text)) << text;
    // The field count depends on the prefix: equipment without a level fails, and so does a bag
    // piece with one.
    for (const char* text : {"", "装备_", "装备_2", "装备_2_", "装备_2_1_0", "装备_x_1", "格子_",
                             "格子_3_1", "宝箱_1"})
        EXPECT_FALSE(ReadGood(text)) << text;
    // Exactly four fields are required, so three and five both fail, and the last two must be
    // whole numbers without spaces.
    for (const char* text :
         {"", "a", "a__b__1", "a__b__1__2__3", "a__b__x__1", "a__b__1__1.5", "a__b__1__ 1"})
        EXPECT_FALSE(ReadTrait(text)) << text;
    // Both a name and a plus sign are required. One bad value rejects the whole text, including
    // the empty one left by a trailing or doubled underscore.
    for (const char* text : {"", "攻击格子", "+1", "攻击格子+1_", "攻击格子+x", "攻击格子+1__2",
                             "攻击格子+nan", "攻击格子+inf", "攻击格子+1e99"})
        EXPECT_FALSE(ReadBagBuff(text)) << text;
}

// A snapshot of entries the battle has: the kinds 0 to 20 at levels 1 to 4 and a
// catalogue of two equipment traits.
game::SnapshotLimits Limits() {
    // The 2 is the length a weight pool must have to be used: two weights pass, three do not.
    return {[](const PieceRecord& p) {
                return p.index >= 0 && p.index <= 20 && p.level >= 1 && p.level <= 4;
            },
            2};
}

// Searches the whole log for a substring and stops at the first match, so it shows that a warning
// exists, not how many there are. Tests clear the log first, or an earlier test's warning could
// match.
bool Warned(const std::string& text) {
    for (const auto& line : engine::Log::Lines())
        if (line.level == engine::LogLevel::Warning && line.text.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(BattleSnapshotCheck, EachBadEntryIsLeftOutWithAWarningAndTheRecordKeepsItsTexts) {
    engine::Log::Clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    game::BattleSnapshot saved;
    saved.saveData_goldCount = -5;
    // 35 and -1 fall outside the slots 0 to 34, and the second 11 is a duplicate. The rest keep
    // their order, giving 11, 12, 16.
    saved.saveData_bag.Reset({11, 35, 12, -1, 11, 16});
    // In order: sound, unreadable level, index above 20, level above 4, level below 1, and a piece
    // within the limits whose slot 99 is not checked here.
    saved.saveData_equip.Reset({"3_2_11-16", "3_x_1", "21_1_1", "4_5_1", "4_0_1", "0_1_99"});
    saved.saveData_Level = 0;
    saved.saveData_exp = nan;
    saved.saveData_spRefreshCount = -3;
    saved.saveData_curHp = nan;
    saved.saveData_commonBuffDic.Reset({});
    (*saved.saveData_commonBuffDic)["锋利"] = 0.2f;
    (*saved.saveData_commonBuffDic)["坚固"] = std::numeric_limits<float>::infinity();
    // The length matches the catalogue, so the pool is kept and only the NaN weight becomes 0.
    // Dropping it instead would change the pool's length.
    saved.saveData_spWeightPool.Reset({1.5f, nan});
    saved.saveData_spSelect.Reset({"a__b__1__0", "a__b__1", "c__d__x__1", "e__f__2__1"});
    saved.saveData_dcJifen = -1;
    engine::OrderedMap<int32_t, std::string> buffs;
    // Warnings count entries by position, not by key: key 4 is reported as [1] and key 40, past
    // the last slot, as [2].
    buffs[3] = "攻击格子+0.2";
    buffs[4] = "攻击格子+x";
    buffs[40] = "攻击格子+1";

    const game::CheckedSnapshot c = game::CheckSnapshot(saved, buffs, Limits());
    EXPECT_EQ(c.goldCount, 0);
    EXPECT_EQ(c.bag, (std::vector<int32_t>{11, 12, 16}));
    ASSERT_EQ(c.pieces.size(), 2u);  // the last one's slot is the rebuild's to judge
    EXPECT_EQ(c.pieceTexts, (std::vector<std::string>{"3_2_11-16", "0_1_99"}));
    // The level falls back to 1, its lowest value, where the other bad numbers fall back to 0.
    EXPECT_EQ(c.level, 1);
    EXPECT_EQ(c.exp, 0);
    EXPECT_EQ(c.spRefreshCount, 0);
    EXPECT_FALSE(c.hp);  // full health
    EXPECT_EQ(c.commonBuffDic.size(), 1u);
    EXPECT_TRUE(c.commonBuffDic.contains("锋利"));
    EXPECT_EQ(*c.spWeightPool, (std::vector<float>{1.5f, 0}));
    ASSERT_EQ(c.spSelect.size(), 2u);
    EXPECT_EQ(c.spSelect[1].name, "e");
    EXPECT_EQ(c.dcJifen, 0);
    EXPECT_EQ(c.bagBuffs.size(), 1u);
    EXPECT_TRUE(c.bagBuffs.contains(3));

    // One warning per entry, naming the field, the position and the text.
    for (const char* warning :
         {"battleGoldCount[0]", "saveData_bag[1] 无效 (\"35\")", "saveData_bag[3] 无效 (\"-1\")",
          "saveData_bag[4] 无效 (\"11\")", "saveData_equip[1] 无效 (\"3_x_1\")",
          "saveData_equip[2] 无效 (\"21_1_1\")", "saveData_equip[3] 无效 (\"4_5_1\")",
          "saveData_equip[4] 无效 (\"4_0_1\")", "saveData_Level[0]", "saveData_exp[0]",
          "saveData_spRefreshCount[0]", "saveData_hp[0]", "saveData_commonBuffDic[1]",
          "saveData_spWeightPool[1]", "saveData_spSelect[1] 无效 (\"a__b__1\")",
          "saveData_spSelect[2] 无效 (\"c__d__x__1\")", "settleDcJifen[0]",
          "nationBagBuffDic[1] 无效 (\"4: 攻击格子+x\")", "nationBagBuffDic[2]"})
        EXPECT_TRUE(Warned(warning)) << warning;
    // The record's own lists are untouched until a save rewrites them.
    EXPECT_EQ(saved.saveData_bag->size(), 6u);
    EXPECT_EQ(saved.saveData_equip->size(), 6u);
    EXPECT_EQ(saved.saveData_spSelect->size(), 4u);
}

// The counterpart of the test above: sound numbers come through unchanged, and a list that is
// absent or of the wrong length comes out as none.
TEST(BattleSnapshotCheck, APoolOfAnotherCatalogueIsNotUsedAndSoundValuesPassAsTheyAre) {
    engine::Log::Clear();
    game::BattleSnapshot saved;
    saved.saveData_goldCount = 33.5f;
    saved.saveData_Level = 4;
    saved.saveData_exp = 2.5f;
    saved.saveData_curHp = 1e9f;  // capped by the rebuilt hero, not here
    // Three weights against a catalogue of two: the whole pool is dropped, although each weight is
    // sound by itself.
    saved.saveData_spWeightPool.Reset({1, 2, 3});
    saved.saveData_blessResult = engine::Shared<std::vector<std::string>>::None();
    const game::CheckedSnapshot c = game::CheckSnapshot(saved, {}, Limits());
    EXPECT_EQ(c.goldCount, 33.5f);
    EXPECT_EQ(c.level, 4);
    EXPECT_EQ(c.exp, 2.5f);
    EXPECT_EQ(c.hp, 1e9f);
    EXPECT_FALSE(c.spWeightPool);
    EXPECT_FALSE(c.blessResult);
    EXPECT_TRUE(Warned("saveData_spWeightPool"));
    EXPECT_FALSE(Warned("battleGoldCount"));
}

}  // namespace
