#pragma once
// The sounds the game addresses by name: every effect key with the clip field that
// holds it, and the music keys in track order. One list, read by the sound manager
// and by the tool that makes the placeholder clips, so the two never drift apart.

// X(key, clipField) for each effect, in table order.
#define GAME_AUDIO_EFFECTS(X)                \
    X("战斗失败", audio_BattleFail)          \
    X("战斗胜利", audio_BattleWin)           \
    X("远程普攻", audio_effect_atkArrow)     \
    X("物理大型普攻", audio_effect_atkBig)   \
    X("毒瓶普攻", audio_effect_atkDu)        \
    X("火球普攻", audio_effect_atkFire)      \
    X("冰杖普攻", audio_effect_atkIce)       \
    X("雷杖普攻", audio_effect_atkLightning) \
    X("物理小型普攻", audio_effect_atkSmall) \
    X("加血", audio_effect_reviveHp)         \
    X("加盾", audio_effect_reviveShield)     \
    X("小怪远程普攻", audio_enemy_atkArrow)  \
    X("小怪近战普攻", audio_enemy_atkSmall)  \
    X("拖拽装备", audio_equipDrag)           \
    X("放置装备", audio_equipPutdown)        \
    X("合成装备", audio_equipMerge)          \
    X("刷新商店", audio_equipRefresh)        \
    X("经验升级", audio_ExpLevelUp)          \
    X("获得银币", audio_GetSilver)           \
    X("宝箱掉下", audio_ui_boxDown)          \
    X("宝箱升级", audio_ui_boxLevelup)       \
    X("宝箱打开", audio_ui_boxOpen)          \
    X("按钮点击", audio_ui_BtnClick)         \
    X("领取奖励", audio_ui_claimReward)      \
    X("关闭弹窗", audio_ui_closePop)         \
    X("装备升级", audio_ui_equipLevelup)     \
    X("Boss来袭", audio_bossCome)            \
    X("冰龙吐息", audio_skill_binglong)      \
    X("刺杀", audio_skill_cisha)             \
    X("剑阵", audio_skill_jianzhen)          \
    X("闪避", audio_effect_miss)             \
    X("转盘转动", audio_turn_start)          \
    X("转盘buff", audio_turn_buff)           \
    X("转盘debuff", audio_turn_debuff)

namespace game::audiokeys {

#define GAME_AUDIO_KEY_ONLY(key, field) key,
inline constexpr const char* kEffects[] = {GAME_AUDIO_EFFECTS(GAME_AUDIO_KEY_ONLY)};
#undef GAME_AUDIO_KEY_ONLY
inline constexpr int kEffectCount = sizeof(kEffects) / sizeof(kEffects[0]);

// The music keys are scene names: main menu, battle, gold challenge, national match.
inline constexpr const char* kMusic[] = {"主界面", "战斗", "金币副本", "全国大赛"};
inline constexpr int kMusicCount = 4;

// Effects whose name holds this word are attacks: their pitch varies.
inline constexpr const char* kAttackWord = "普攻";

}  // namespace game::audiokeys
