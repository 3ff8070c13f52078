// The in-battle developer panel: switches that level up, skip waves, add silver,
// change the double speed, stop the hero's attacks, force the shop's offers and
// scale the number of monsters; and the main canvas's tutorial skip.
#include <string>
#include <vector>

#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/audio_manager.h"
#include "core/number_format.h"
#include "core/tip_pop.h"
#include "core/ui_nodes.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "menu/cheat_manager.h"
#include "menu/guide_manager.h"
#include "menu/main_manager.h"

namespace game {

namespace {

using engine::GameObject;

void Tip(const char* text) {
    TipPop::Instance()->GenerateTip(text, 0.5f);
}

// Without the developer panel in this build, its controls do nothing even when
// pressed from code.
void Bind(GameObject* root, const char* path, std::function<void()> onClick) {
    // The control is still bound, but to an empty handler, so the outcome does not depend on
    // whether its object is on screen.
    if (!CheatManager::PanelOn()) onClick = [] {};
    ui::Bind(root ? root->Find(path) : nullptr, std::move(onClick));
}

// Stores the factor first, then asks GetDoubleSpeedParam for the resulting speed and gives that
// one value to both gameNormalSpeed and the engine's time scale, so the two agree at once. The
// factor is assigned, not multiplied: pressing the button for 2 twice leaves it at 2, and the
// button for 1 takes it back.
void SetCheatSpeed(float param, const char* tip) {
    BattleManager* battle = BattleManager::Instance();
    battle->cheatSpeedParam = param;
    battle->gameNormalSpeed = battle->GetDoubleSpeedParam();
    engine::Time::SetTimeScale(battle->gameNormalSpeed);
    Tip(tip);
}

}  // namespace

std::string BattleManager::EnemyCountTitle(float value) {
    return "出怪数量:" + numfmt::FormatFixed(value, 1) + "倍";
}

// The handlers capture nothing and look up their managers and nodes when pressed, so they hold no
// pointer into a battle's scene. With no panel, `switches` is null and those binds get a null
// node, while the tutorial skip at the end is still set up.
void BattleManager::InitBattleCheat() {
    GameObject* panel = cheatTrans.get();
    GameObject* switches = panel ? panel->Find("content/content") : nullptr;
    // The list starts folded, so the first press of enterBtn opens it.
    if (switches) switches->SetActive(false);
    Bind(panel, "content/enterBtn", [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        GameObject* shown = BattleManager::Instance()->cheatTrans.get();
        GameObject* list = shown ? shown->Find("content/content") : nullptr;
        if (!list) return;
        if (list->activeSelf()) {
            list->SetActive(false);
            return;
        }
        list->SetActive(true);
        // Order matters when the list is reopened within 0.2 s: the old tween is stopped so it
        // cannot go on driving the scale, and the scale is put back to 1 because From() plays from
        // 0 up to the scale found at that moment.
        engine::Tween::Kill(list);
        list->transform().SetLocalScale({1, 1, 1});
        engine::Tween::Scale(list, 0.f, 0.2f).From();
    });
    Bind(switches, "grid/升级/btn", [] {
        if (BattleExpManager* exp = BattleExpManager::Existing()) exp->LevelUp();
    });
    Bind(switches, "grid/波次/btn", [] { EnemyManager::Instance()->EnterNextWave(); });
    Bind(switches, "grid/无限刷新/btn", [] {
        if (BattleExpManager* exp = BattleExpManager::Existing()) exp->refreshMaxCount = 9999;
        Tip("特性刷新次数+9999");
    });
    Bind(switches, "grid/免费刷新/btn",
         [] { BattleEquipShop::Instance()->RefreshEquip(false, false); });
    Bind(switches, "grid/二倍速/btn", [] { SetCheatSpeed(2, "叠加二倍速成功"); });
    Bind(switches, "grid/一倍速/btn", [] { SetCheatSpeed(1, "叠加一倍速成功"); });
    Bind(switches, "grid/银币/btn", [] {
        BattleEquipShop::Instance()->GetGold(999);
        // Comes after the silver is added, so the roll buttons are updated with the new amount in
        // place.
        BattleManager::Instance()->UpdateRollBtn();
    });
    // The text's active flag is the only record of the hidden state. enterBtn itself stays active
    // and merely turns transparent, so the list can still be opened and this switch pressed again
    // to bring the button back.
    Bind(switches, "grid/隐藏作弊/btn", [] {
        GameObject* shown = BattleManager::Instance()->cheatTrans.get();
        GameObject* enter = shown ? shown->Find("content/enterBtn") : nullptr;
        GameObject* text = enter ? enter->Find("text") : nullptr;
        if (!text) return;
        const bool hide = text->activeSelf();
        text->SetActive(!hide);
        if (auto* image = enter->GetComponent<engine::Image>())
            image->color = hide ? engine::Color{0, 0, 0, 0} : engine::Color{1, 1, 1, 1};
    });
    Bind(switches, "grid/停止攻击/btn", [] {
        BattleManager* battle = BattleManager::Instance();
        battle->playerCouldAttack = !battle->playerCouldAttack;
        Tip(battle->playerCouldAttack ? "主角可以攻击" : "主角暂停攻击");
    });
    Bind(switches, "grid/必出四级/btn", [] {
        BattleEquipShop* shop = BattleEquipShop::Instance();
        shop->cheatLevel4 = !shop->cheatLevel4;
        Tip(shop->cheatLevel4 ? "商店刷新必出4级装备" : "商店恢复正常刷新");
    });
    Bind(switches, "grid/无限技能/btn", [] {
        if (Player* hero = Player::Existing()) hero->SkillCheat();
        Tip("无限技能开启成功");
    });
    Bind(switches, "grid/刷单格子/btn", [] {
        BattleEquipShop::Instance()->RefreshEquipOffline({"格子_0", "格子_0", "格子_0"});
    });
    GameObject* fill = switches ? switches->Find("grid/出怪数量/fillBg") : nullptr;
    if (auto* slider = fill ? fill->GetComponent<engine::Slider>() : nullptr) {
        // Cleared first, so running this setup again does not leave two listeners on the slider.
        slider->onValueChanged.RemoveAllListeners();
        if (CheatManager::PanelOn())
            slider->onValueChanged.AddListener([](float value) {
                BattleManager* battle = BattleManager::Instance();
                // Set before the title is looked up, so a missing label does not stop the new
                // factor from being stored.
                battle->enemyCountParam = value;
                GameObject* list =
                    battle->cheatTrans ? battle->cheatTrans->Find("content/content") : nullptr;
                GameObject* title = list ? list->Find("grid/出怪数量/title") : nullptr;
                if (auto* label = title ? title->GetComponent<engine::Text>() : nullptr)
                    label->SetText(EnemyCountTitle(value));
            });
        slider->SetValue(1);
    }
    // Written outside the slider block, so the factor starts at 1 even without a slider or with no
    // listener attached.
    enemyCountParam = 1;

    // The tutorial skip on the main canvas, shown with the chapter screen's developer
    // button while the tutorial runs.
    MainManager* main = MainManager::Instance();
    GameObject* skip = main->FindOnCanvas("Guide/跳过引导");
    GameObject* tab = CenterManager::Instance()->zhangjieTab.get();
    GameObject* cheatBtn = tab ? tab->Find("cheatBtn") : nullptr;
    // Decided once, here: at guideStep 5 the skip can show, at 6 it cannot, and a missing or
    // inactive cheatBtn hides it at any step.
    if (skip)
        skip->SetActive(cheatBtn && cheatBtn->activeSelf() &&
                        GuideManager::Instance()->guideStep < 6);
    Bind(skip, "btn", [] {
        GuideManager* guide = GuideManager::Instance();
        // The steps are written before ExitBattle, so code run by the exit already sees them. Step
        // 7 also fails the `< 6` test above, which keeps the skip hidden at the next setup.
        guide->guideStep = 7;
        guide->smallStep = 4;
        // Back to the menu at speed 1, as the pause's exit leaves.
        BattleManager::Instance()->ResetGameNormalSpeed();
        BattleManager::Instance()->ExitBattle(nullptr);
        // The skip lies under this root, so it disappears together with the rest of the guide.
        if (GameObject* guideRoot = MainManager::Instance()->FindOnCanvas("Guide"))
            guideRoot->SetActive(false);
    });
}

}  // namespace game
