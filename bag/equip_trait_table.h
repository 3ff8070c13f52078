#pragma once
// Every equipment trait of sheet "装备特性" by name: the piece index it belongs to, how
// many numbers its effect reads from its group in sheet "装备", whether it counts only
// at merge level 5 (a second-form trait), and which code acts on it. Code names a
// trait through these constants only, so the gate always gets the right piece index
// and level rule, and the start-up can refuse a group too short for its effect.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace game {

// Who acts on a trait in battle.
enum class TraitUse : uint8_t {
    Cell,    // the cell's own sums and hooks: values, neighbour bonuses, intake hooks
    Effect,  // the active effects: hit effects, areas, orbs, enchantments, charges
    Hero,    // the hero's own traits (health, shield defence, first aid, wind glove)
    Marker,  // marks a piece's second forms in the offers; no effect
};

// The merge-level rule of a trait.
enum class TraitLevel : uint8_t {
    Any,
    Five,  // a second-form trait: counts only while the owning cell is at merge level 5
};

struct EquipTraitRule {
    std::string_view name;
    int32_t piece;  // the piece index the trait belongs to
    size_t params;  // numbers its effect reads (p0, p1, ...)
    TraitLevel level;
    TraitUse use;
};

// X(constant, name, piece, numbers read, level rule, use)
// Notes on single rows:
// - 毒之刃: its poison on hit counts at any level; its burst (kill of a poisoned monster)
//   only at merge level 5.
// - 炎爆术: a fire book at merge level 5, or one below 5 next to a fire book at 5.
// - Traits read only as on or off (pierce power, the ring's reach and stacking, the
//   earth hat's row reach, the wind star's full split) read no number.
#define GAME_EQUIP_TRAITS(X)                                         \
    /* 0 dagger */                                                   \
    X(kDaggerSpeed, "匕首攻速", 0, 1, Any, Cell)                     \
    X(kDaggerCrit, "匕首暴击", 0, 1, Any, Cell)                      \
    X(kDaggerCritDmg, "匕首暴伤", 0, 1, Any, Cell)                   \
    X(kDaggerStreak, "匕首越打越疼", 0, 2, Any, Cell)                \
    X(kDaggerForms, "匕首双形态", 0, 0, Any, Marker)                 \
    X(kPoisonBlade, "毒之刃", 0, 5, Any, Effect)                     \
    X(kPoisonBladeBurstPoison, "毒之刃毒爆中毒", 0, 3, Five, Effect) \
    X(kPoisonBladeVsPoisoned, "毒之刃中毒增伤", 0, 1, Five, Cell)    \
    X(kWindBlade, "风之刃", 0, 1, Five, Cell)                        \
    X(kWindBladePierce, "风之刃穿透强化", 0, 1, Five, Cell)          \
    X(kWindBladeBounce, "风之刃边界反弹", 0, 1, Five, Cell)          \
    /* 1 sword */                                                    \
    X(kSwordAtk, "宝剑攻击", 1, 1, Any, Cell)                        \
    X(kSwordCritDmg, "宝剑暴伤", 1, 1, Any, Cell)                    \
    X(kSwordSureCrit, "宝剑固定暴击", 1, 1, Any, Cell)               \
    X(kSwordSureCritSooner, "宝剑暴击减次", 1, 1, Any, Cell)         \
    X(kSwordForms, "长剑双形态", 1, 0, Any, Marker)                  \
    X(kWaterSword, "水之剑", 1, 1, Five, Effect)                     \
    X(kWaterSwordVsIced, "水之剑冰冻增伤", 1, 1, Five, Cell)         \
    X(kWaterSwordAssist, "水之剑辅助击杀回血", 1, 1, Any, Effect)    \
    X(kFireSword, "火之剑", 1, 4, Five, Effect)                      \
    X(kFireSwordTargets, "火之剑灼烧目标增加", 1, 1, Five, Effect)   \
    X(kFireSwordVsBurning, "火之剑灼烧增伤", 1, 1, Five, Cell)       \
    /* 2 short bow */                                                \
    X(kBowSpeed, "短弓攻速", 2, 1, Any, Cell)                        \
    X(kBowScatter, "短弓散射", 2, 1, Any, Cell)                      \
    X(kBowScatterMore, "短弓强化散射", 2, 1, Any, Cell)              \
    X(kBowPierce, "短弓穿透", 2, 1, Any, Cell)                       \
    X(kBowForms, "弓箭双形态", 2, 0, Any, Marker)                    \
    X(kLightBow, "光之弓", 2, 3, Five, Effect)                       \
    X(kLightBowChance, "光之弓箭雨概率强化", 2, 1, Five, Effect)     \
    X(kLightBowStun, "光之弓箭雨概率眩晕", 2, 2, Five, Effect)       \
    X(kDarkBow, "暗之弓", 2, 1, Five, Effect)                        \
    X(kDarkBowChance, "暗之弓秒杀概率强化", 2, 1, Five, Effect)      \
    X(kDarkBowWeaken, "暗之弓攻击弱化", 2, 2, Five, Effect)          \
    /* 3 ninja star */                                               \
    X(kStarAtk, "忍者镖攻击", 3, 1, Any, Cell)                       \
    X(kStarCrit, "忍者镖暴击", 3, 1, Any, Cell)                      \
    X(kStarRicochet, "忍者镖弹射", 3, 1, Any, Cell)                  \
    X(kStarSalvos, "忍者镖多重", 3, 1, Any, Cell)                    \
    X(kStarForms, "忍者镖双形态", 3, 0, Any, Marker)                 \
    X(kWindStar, "风之忍者镖", 3, 2, Five, Cell)                     \
    X(kWindStarFullSplit, "风之忍者镖分裂增伤", 3, 0, Five, Cell)    \
    X(kWindStarRicochet, "风之忍者镖弹射次数", 3, 1, Five, Cell)     \
    X(kDarkStar, "暗之忍者镖", 3, 3, Five, Effect)                   \
    X(kDarkStarChance, "暗之忍者镖重伤概率", 3, 1, Five, Effect)     \
    X(kDarkStarVsWounded, "暗之忍者镖重伤增伤", 3, 1, Five, Cell)    \
    /* 4 magic hat */                                                \
    X(kHatCd, "魔法帽冷却", 4, 1, Any, Cell)                         \
    X(kHatHeal, "魔法帽回血", 4, 1, Any, Cell)                       \
    X(kHatMagicAtk, "魔法帽强化魔攻", 4, 1, Any, Cell)               \
    X(kHatMagicAtkAll, "魔法帽群体强化魔攻", 4, 1, Any, Cell)        \
    X(kHatForms, "魔法帽双形态", 4, 0, Any, Marker)                  \
    X(kEarthHat, "地之魔法帽", 4, 1, Five, Cell)                     \
    X(kEarthHatShield, "地之魔法帽叠盾强化", 4, 1, Five, Cell)       \
    X(kEarthHatRow, "地之魔法帽范围强化", 4, 0, Five, Cell)          \
    X(kDarkHat, "暗之魔法帽", 4, 2, Five, Cell)                      \
    X(kDarkHatDrainCut, "暗之魔法帽扣血强化", 4, 1, Five, Cell)      \
    X(kDarkHatDarkAtk, "暗之魔法帽暗武器强化", 4, 1, Five, Cell)     \
    /* 5 glove */                                                    \
    X(kGloveCd, "手套冷却", 5, 1, Any, Cell)                         \
    X(kGloveShield, "手套叠甲", 5, 1, Any, Cell)                     \
    X(kGlovePhysicalSpeed, "手套强化物理攻速", 5, 1, Any, Cell)      \
    X(kGloveSpeedAll, "手套群体强化攻速", 5, 1, Any, Cell)           \
    X(kGloveForms, "手套双形态", 5, 0, Any, Marker)                  \
    X(kFireGlove, "火之手套", 5, 2, Five, Effect)                    \
    X(kFireGloveCount, "火之手套附魔数量强化", 5, 1, Five, Effect)   \
    X(kFireGloveAtk, "火之手套附魔攻击强化", 5, 1, Five, Effect)     \
    X(kWindGlove, "风之手套", 5, 3, Five, Hero)                      \
    X(kWindGloveValue, "风之手套增幅强化", 5, 1, Five, Hero)         \
    X(kWindGloveTime, "风之手套增幅时间强化", 5, 1, Five, Hero)      \
    /* 7 ice staff */                                                \
    X(kIceAtk, "冰杖攻击", 7, 1, Any, Cell)                          \
    X(kIceChill, "冰杖冰冻", 7, 2, Any, Cell)                        \
    X(kIceFreeze, "冰杖冻结", 7, 2, Any, Cell)                       \
    X(kIceFreezeChance, "冰杖强化冻结", 7, 1, Any, Cell)             \
    X(kIceSplit, "冰杖分裂", 7, 2, Any, Effect)                      \
    X(kIceForms, "寒冰杖双形态", 7, 0, Any, Marker)                  \
    X(kBlizzardStaff, "暴风雪法杖", 7, 5, Five, Effect)              \
    X(kBlizzardGrowth, "冰杖暴风雪伤害递增", 7, 1, Five, Effect)     \
    X(kBlizzardRadius, "冰杖暴风雪范围强化", 7, 1, Five, Effect)     \
    X(kFrostStaff, "冰霜法杖", 7, 2, Five, Effect)                   \
    X(kFrostNovaRadius, "冰杖冰霜新星范围强化", 7, 1, Five, Effect)  \
    X(kFrostNovaFreeze, "冰杖冰霜新星冻结", 7, 1, Five, Effect)      \
    /* 8 throwing axe */                                             \
    X(kAxeSize, "投掷斧变大", 8, 1, Any, Cell)                       \
    X(kAxeDistance, "投掷斧飞行距离", 8, 1, Any, Cell)               \
    X(kAxePierce, "投掷斧穿透", 8, 0, Any, Cell)                     \
    X(kAxeWound, "投掷斧重伤", 8, 3, Any, Effect)                    \
    X(kAxeWoundCrit, "投掷斧重伤暴击", 8, 1, Any, Cell)              \
    X(kAxeForms, "投掷斧双形态", 8, 0, Any, Marker)                  \
    X(kEarthAxe, "地之斧", 8, 2, Five, Effect)                       \
    X(kEarthAxeArmour, "地之斧被辅助叠盾强化", 8, 1, Five, Effect)   \
    X(kEarthAxeFullHpSpeed, "地之斧满血攻速强化", 8, 1, Five, Cell)  \
    X(kDarkAxe, "暗之斧", 8, 2, Five, Effect)                        \
    X(kDarkAxeLowHp, "暗之斧低血吸血强化", 8, 2, Five, Effect)       \
    X(kDarkAxeCritDmg, "暗之斧暴伤强化", 8, 1, Five, Cell)           \
    /* 9 poison bottle */                                            \
    X(kBottleSpeed, "毒药瓶攻速", 9, 1, Any, Cell)                   \
    X(kBottleSplash, "毒药瓶毒爆", 9, 1, Any, Cell)                  \
    X(kBottlePoison, "毒药瓶中毒", 9, 3, Any, Effect)                \
    X(kBottlePoisonDmg, "毒药瓶毒伤", 9, 1, Any, Effect)             \
    X(kBottlePoisonTime, "毒药瓶中毒时间", 9, 1, Any, Effect)        \
    X(kBottleForms, "毒药瓶双形态", 9, 0, Any, Marker)               \
    X(kParalysis, "麻痹毒药", 9, 3, Five, Effect)                    \
    X(kParalysisChance, "麻痹毒药概率强化", 9, 1, Five, Effect)      \
    X(kParalysisSlow, "麻痹毒药减速强化", 9, 1, Five, Effect)        \
    X(kStrongPoison, "烈性毒药", 9, 2, Five, Effect)                 \
    X(kStrongPoisonChance, "烈性毒药概率强化", 9, 1, Five, Effect)   \
    X(kStrongPoisonGap, "烈性毒药跳毒强化", 9, 1, Five, Effect)      \
    /* 10 boomerang */                                               \
    X(kBoomerangDistance, "回旋镖飞行距离", 10, 1, Any, Cell)        \
    X(kBoomerangSalvos, "回旋镖多重", 10, 1, Any, Cell)              \
    X(kBoomerangPierce, "回旋镖穿透", 10, 0, Any, Cell)              \
    X(kBoomerangCharge, "回旋镖蓄力", 10, 1, Any, Effect)            \
    X(kBoomerangChargeSooner, "回旋镖蓄力减次", 10, 1, Any, Effect)  \
    /* 11 shield */                                                  \
    X(kShieldShield, "盾牌叠甲", 11, 1, Any, Cell)                   \
    X(kShieldHp, "盾牌生命", 11, 1, Any, Hero)                       \
    X(kShieldMelee, "盾牌近战减伤", 11, 2, Any, Hero)                \
    X(kShieldRanged, "盾牌远程减伤", 11, 2, Any, Hero)               \
    X(kShieldForms, "圆盾双形态", 11, 0, Any, Marker)                \
    X(kLightShield, "光之盾", 11, 2, Five, Hero)                     \
    X(kVibraniumShield, "振金盾", 11, 1, Five, Hero)                 \
    X(kLightShieldChance, "光之盾反伤概率强化", 11, 1, Five, Hero)   \
    X(kVibraniumBounce, "振金盾弹射", 11, 1, Five, Hero)             \
    X(kLightShieldDmg, "光之盾反伤强化", 11, 1, Five, Hero)          \
    X(kVibraniumAtk, "振金盾攻击强化", 11, 1, Five, Hero)            \
    /* 12 crossbow */                                                \
    X(kCrossbowCrit, "十字弩暴击", 12, 1, Any, Cell)                 \
    X(kCrossbowShots, "十字弩连发", 12, 1, Any, Cell)                \
    X(kCrossbowShotsMore, "十字弩强化连发", 12, 1, Any, Cell)        \
    X(kCrossbowKnockback, "十字弩击退", 12, 1, Any, Effect)          \
    X(kCrossbowForms, "十字弩双形态", 12, 0, Any, Marker)            \
    X(kFireCrossbow, "火焰十字弩", 12, 5, Five, Effect)              \
    X(kFireCrossbowGap, "火焰弩燃烧间隔", 12, 1, Five, Effect)       \
    X(kFireCrossbowTime, "火焰弩燃烧时长", 12, 1, Five, Effect)      \
    X(kStormCrossbow, "疾风连弩", 12, 4, Five, Effect)               \
    X(kStormCrossbowSooner, "疾风连弩蓄力强化", 12, 1, Any, Effect)  \
    X(kStormCrossbowRate, "疾风连弩射速强化", 12, 2, Any, Effect)    \
    /* 13 fire book */                                               \
    X(kBookCrit, "火书暴击", 13, 1, Any, Cell)                       \
    X(kBookExplosion, "火书追加爆炸", 13, 2, Any, Effect)            \
    X(kBookExplosionDmg, "火书爆炸伤害", 13, 1, Any, Effect)         \
    X(kBookExplosionRadius, "火书爆炸范围", 13, 1, Any, Effect)      \
    X(kBookForms, "火球术双形态", 13, 0, Any, Marker)                \
    X(kPyroblast, "炎爆术", 13, 4, Five, Effect)                     \
    X(kPyroblastChance, "炎爆术概率强化", 13, 1, Five, Effect)       \
    X(kPyroblastKnockback, "炎爆术击退", 13, 1, Any, Effect)         \
    X(kMeteor, "陨石术", 13, 3, Five, Effect)                        \
    X(kMeteorChance, "陨石术概率强化", 13, 1, Five, Effect)          \
    X(kMeteorExtra, "陨石术额外陨石", 13, 2, Five, Effect)           \
    /* 14 earth hammer */                                            \
    X(kHammerSpeed, "裂地锤攻速", 14, 1, Any, Cell)                  \
    X(kHammerQuake, "裂地锤追加地震", 14, 2, Any, Effect)            \
    X(kHammerQuakeRadius, "裂地锤地震范围", 14, 1, Any, Effect)      \
    X(kHammerDaze, "裂地锤眩晕", 14, 3, Any, Cell)                   \
    /* 15 thunder staff */                                           \
    X(kThunderSalvos, "雷杖多重", 15, 1, Any, Cell)                  \
    X(kThunderSalvosMore, "雷杖强化多重", 15, 1, Any, Cell)          \
    X(kThunderStorm, "雷杖追加磁暴", 15, 2, Any, Effect)             \
    X(kThunderStormWound, "雷杖磁暴重伤", 15, 3, Any, Effect)        \
    /* 16 belt */                                                    \
    X(kBeltHeal, "腰带回复", 16, 1, Any, Cell)                       \
    X(kBeltHp, "腰带生命", 16, 1, Any, Hero)                         \
    X(kBeltFirstAid, "腰带急救", 16, 3, Any, Hero)                   \
    X(kBeltFirstAidMore, "腰带强化急救", 16, 1, Any, Hero)           \
    X(kBeltForms, "腰带双形态", 16, 0, Any, Marker)                  \
    X(kWaterBelt, "水之腰带", 16, 2, Five, Effect)                   \
    X(kWaterBeltCount, "水之腰带附魔数量强化", 16, 1, Five, Effect)  \
    X(kWaterBeltSpeed, "水之腰带附魔攻速强化", 16, 1, Five, Effect)  \
    X(kLightBelt, "光之腰带", 16, 1, Five, Cell)                     \
    X(kLightBeltLightCrit, "光之腰带暴击强化", 16, 1, Five, Cell)    \
    X(kLightBeltCritDmg, "光之腰带暴伤强化", 16, 1, Five, Cell)      \
    /* 17 football */                                                \
    X(kFootballAtk, "足球攻击", 17, 1, Any, Cell)                    \
    X(kFootballSpeed, "足球飞行速度", 17, 1, Any, Cell)              \
    X(kFootballBounce, "足球反弹", 17, 1, Any, Cell)                 \
    X(kFootballTime, "足球飞行时间", 17, 1, Any, Cell)               \
    /* 18 ring */                                                    \
    X(kRingCrit, "戒指四周暴击", 18, 1, Any, Cell)                   \
    X(kRingRowColumn, "戒指同行列暴击", 18, 0, Any, Cell)            \
    X(kRingAll, "戒指全体暴击", 18, 0, Any, Cell)                    \
    X(kRingStack, "戒指暴击叠加", 18, 0, Any, Cell)                  \
    /* 19 gourd */                                                   \
    X(kGourdHeal, "葫芦攻击回血", 19, 2, Any, Effect)                \
    X(kGourdDrunk, "葫芦醉酒", 19, 5, Any, Effect)                   \
    X(kGourdDrunkChance, "葫芦醉酒概率强化", 19, 1, Any, Effect)     \
    X(kGourdDrunkMiss, "葫芦醉酒命中降低", 19, 1, Any, Effect)       \
    /* 20 brick */                                                   \
    X(kBrickScatter, "板砖散射", 20, 2, Any, Cell)                   \
    X(kBrickKnockback, "板砖击退", 20, 3, Any, Effect)               \
    X(kBrickStun, "板砖击晕", 20, 3, Any, Effect)                    \
    X(kBrickSplash, "板砖溅射", 20, 4, Any, Effect)

namespace trait {
#define GAME_EQUIP_TRAIT_CONSTANT(constant, name, piece, params, level, use) \
    inline constexpr EquipTraitRule constant{name, piece, params, TraitLevel::level, TraitUse::use};
GAME_EQUIP_TRAITS(GAME_EQUIP_TRAIT_CONSTANT)
#undef GAME_EQUIP_TRAIT_CONSTANT
}  // namespace trait

// All of them, in the order above.
inline constexpr const EquipTraitRule* kEquipTraitRules[] = {
#define GAME_EQUIP_TRAIT_ENTRY(constant, ...) &trait::constant,
    GAME_EQUIP_TRAITS(GAME_EQUIP_TRAIT_ENTRY)
#undef GAME_EQUIP_TRAIT_ENTRY
};

// The rule of a trait name; null for "无" and for names that are no equipment trait.
inline const EquipTraitRule* FindEquipTrait(std::string_view name) {
    // The load looks up every trait of every piece: a map, made once, not a search.
    static const std::unordered_map<std::string_view, const EquipTraitRule*> byName = [] {
        std::unordered_map<std::string_view, const EquipTraitRule*> rules;
        for (const EquipTraitRule* rule : kEquipTraitRules) rules.emplace(rule->name, rule);
        return rules;
    }();
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

}  // namespace game
