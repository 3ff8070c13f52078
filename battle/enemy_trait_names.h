#pragma once
// The monster traits a monster's row of sheet "怪物" may name, those of sheet
// "怪物特性", with how many numbers each reads from its group; "无" marks no trait.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace game {

struct MonsterTraitRule {
    std::string_view name;
    size_t params;
};

inline constexpr std::string_view kNoMonsterTrait = "无";
inline constexpr std::string_view kSplitTrait = "死亡分裂";
inline constexpr std::string_view kComboTrait = "连击";
// The most children a split makes and the most extra blows a combo adds.
inline constexpr int32_t kMaxMonsterTraitCount = 100;

inline constexpr MonsterTraitRule kMonsterTraitRules[] = {
    {"冲锋", 2},     {"岩盾", 1},      {"愤怒光环", 2},     {"减伤光环", 2}, {"Z字飞行", 0},
    {"暴躁", 3},     {kComboTrait, 2}, {"破盾", 1},         {"灼伤", 3},     {kSplitTrait, 2},
    {"死亡岩浆", 3}, {"治愈", 3},      {"装备随机封禁", 3},
};

// The rule of a trait name; null for "无" and for names that are no trait.
inline const MonsterTraitRule* FindMonsterTrait(std::string_view name) {
    for (const MonsterTraitRule& rule : kMonsterTraitRules)
        if (rule.name == name) return &rule;
    return nullptr;
}

}  // namespace game
