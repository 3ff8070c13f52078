// The rows of the active trait effects: hit effects, areas, orbs, enchantments, charge
// counters and summoned areas. A row without an expectation is pending: the coverage
// check counts it, the table skips it until its effect comes.
#include "trait_rows.h"

namespace traittable {

namespace {

TraitRow Pending(const char* trait) {
    TraitRow row;
    row.trait = trait;
    return row;
}

}  // namespace

std::vector<TraitRow> ActiveTraitRows() {
    return {
        Pending("毒之刃"),
        Pending("毒之刃毒爆中毒"),
        Pending("水之剑"),
        Pending("水之剑辅助击杀回血"),
        Pending("火之剑"),
        Pending("火之剑灼烧目标增加"),
        Pending("光之弓"),
        Pending("光之弓箭雨概率强化"),
        Pending("光之弓箭雨概率眩晕"),
        Pending("暗之弓"),
        Pending("暗之弓秒杀概率强化"),
        Pending("暗之弓攻击弱化"),
        Pending("暗之忍者镖"),
        Pending("暗之忍者镖重伤概率"),
        Pending("火之手套"),
        Pending("火之手套附魔数量强化"),
        Pending("火之手套附魔攻击强化"),
        Pending("冰杖分裂"),
        Pending("暴风雪法杖"),
        Pending("冰杖暴风雪伤害递增"),
        Pending("冰杖暴风雪范围强化"),
        Pending("冰霜法杖"),
        Pending("冰杖冰霜新星范围强化"),
        Pending("冰杖冰霜新星冻结"),
        Pending("投掷斧重伤"),
        Pending("地之斧"),
        Pending("地之斧被辅助叠盾强化"),
        Pending("暗之斧"),
        Pending("暗之斧低血吸血强化"),
        Pending("毒药瓶中毒"),
        Pending("毒药瓶毒伤"),
        Pending("毒药瓶中毒时间"),
        Pending("麻痹毒药"),
        Pending("麻痹毒药概率强化"),
        Pending("麻痹毒药减速强化"),
        Pending("烈性毒药"),
        Pending("烈性毒药概率强化"),
        Pending("烈性毒药跳毒强化"),
        Pending("回旋镖蓄力"),
        Pending("回旋镖蓄力减次"),
        Pending("十字弩击退"),
        Pending("火焰十字弩"),
        Pending("火焰弩燃烧间隔"),
        Pending("火焰弩燃烧时长"),
        Pending("疾风连弩"),
        Pending("疾风连弩蓄力强化"),
        Pending("疾风连弩射速强化"),
        Pending("火书追加爆炸"),
        Pending("火书爆炸伤害"),
        Pending("火书爆炸范围"),
        Pending("炎爆术"),
        Pending("炎爆术概率强化"),
        Pending("炎爆术击退"),
        Pending("陨石术"),
        Pending("陨石术概率强化"),
        Pending("陨石术额外陨石"),
        Pending("裂地锤追加地震"),
        Pending("裂地锤地震范围"),
        Pending("雷杖追加磁暴"),
        Pending("雷杖磁暴重伤"),
        Pending("水之腰带"),
        Pending("水之腰带附魔数量强化"),
        Pending("水之腰带附魔攻速强化"),
        Pending("葫芦攻击回血"),
        Pending("葫芦醉酒"),
        Pending("葫芦醉酒概率强化"),
        Pending("葫芦醉酒命中降低"),
        Pending("板砖击退"),
        Pending("板砖击晕"),
        Pending("板砖溅射"),
    };
}

}  // namespace traittable
