// The go step: every placed piece becomes a fight cell, the battle view slides down
// to the field and the wave starts once it is there.
#include <cmath>
#include <string>

#include "bag/battle_equip_cell.h"
#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/audio_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "menu/main_manager.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

using engine::GameObject;
using ui::ShowIf;
using ui::Under;

// Gives null when the root, the path or the image component is missing; callers test the result.
engine::Image* ImageAt(GameObject* root, const char* path) {
    GameObject* node = root ? root->Find(path) : nullptr;
    return node ? node->GetComponent<engine::Image>() : nullptr;
}

// The effect the national match's reward wave starts with, and its life.
constexpr int kRewardWavePs = 56;
constexpr float kRewardWavePsSeconds = 4;

// The placed pieces that fight: money bags never do.
std::vector<Equip*> FightingPieces(GameObject* bag) {
    std::vector<Equip*> out;
    if (bag)
        for (GameObject* child : bag->children())
            if (auto* piece = child->GetComponent<Equip>())
                if (piece->equipIndex != BattleEquipShop::kMoneyBagIndex) out.push_back(piece);
    return out;
}

}  // namespace

// The index is the piece count itself: up to four pieces get 1.5, five 1.33, six 1.16, and seven
// or more 1.0.
float BattleManager::BattleCellScale(size_t n) {
    static constexpr float kScales[] = {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.33f, 1.16f, 1.0f};
    return n < std::size(kScales) ? kScales[n] : 1.0f;
}

// Switches from preparation to the fight. Only the start of the wave waits for the slide to
// finish; the steps written after the tween run at once, so the speed, the hero and the mode's
// display are set before the first monster is spawned.
void BattleManager::GoBattle() {
    GameObject* view = curBattleTrans.get();
    if (!view) return;
    // 1. No piece in the bag, no fight.
    if (!equipBag || equipBag->childCount() == 0) {
        // Refused before anything has changed, so the player simply stays in preparation.
        TipPop::Instance()->GenerateTip("带上装备迎战敌人", 0.5f);
        return;
    }
    // 2.
    SetBattleEquip();
    if (GameObject* panel = view->Find("ReadyGo")) panel->SetActive(false);
    // 3. Down to the field; the wave starts there. The slide grows with the screen's
    // height-to-width ratio, as the experience bar's place does.
    const float r =
        (static_cast<float>(engine::Screen::height()) / engine::Screen::width() - 1.78f) /
        0.38000011f;
    // At a height-to-width ratio of 1.78 r is 0 and the slide is 1469; at 2.16 r is 1 and it is
    // 1726. A wider screen gives a negative r and a slightly shorter slide: 1080 x 1920 comes to
    // about 1467.5. The cast on the height keeps the ratio from being an integer division.
    const float d = 1469 + 257 * r;
    // The target is measured from the position kept when the view was built, not from where the
    // view is now, so repeated waves do not push it further down each time.
    engine::Tween::LocalMove(view, curBattleTransInitPos + engine::Vec3{0, -d, 0}, 0.5f)
        .OnComplete([] { BattleManager::Instance()->StartWave(); });
    // 4.
    if (BattleExpManager* exp = BattleExpManager::Existing()) exp->waveFristBless = true;
    SetWaveEquipData();
    if (GameObject* anima = Under(playerTrans, "anima")) anima->SetActive(true);
    // 5.
    ShowIf(doubleSpeedTrans, true);
    // tempGameSpeed holds the choice for the next fight; from here on gameNormalSpeed is the
    // running one, which a revive reads to restart time.
    gameNormalSpeed = tempGameSpeed;
    engine::Time::SetTimeScale(gameNormalSpeed);
    UpdateDoubleSpeed();
    // 6.
    if (Player* hero = Player::Existing()) hero->EnterToBattle();
    StartDmgState();
    // 7. The gold challenge's clock.
    if (inGoldBattle) {
        ShowIf(top_goldBg, false);
        ShowIf(expBar, false);
        ShowIf(top_ticketBg, false);
        ShowIf(top_goldBattleTop, true);
        DungeonManager::Instance()->StartGoldClgTime();
        AudioManager::Instance()->ChangeBgm("金币副本");
    }
    // 8. The national match's reward wave.
    if (inNationBattle) {
        EnemyManager* enemy = EnemyManager::Instance();
        // A match whose list has a single wave would meet the first condition on wave 1, so that
        // wave is excluded from the effect.
        if (enemy->waveCount == enemy->GetMaxWave() && enemy->waveCount != 1) {
            // The bounds check matters when Init returned early for lack of BattleUI: the array is
            // then still empty. A slot can also be null where the scene has no effect of that
            // number.
            GameObject* ps = static_cast<size_t>(kRewardWavePs) < battlePsArr.size()
                                 ? battlePsArr[kRewardWavePs].get()
                                 : nullptr;
            GameObject* at = MainManager::Instance()->FindOnCanvas("BattleUI/speedAddPsPos");
            if (ps && at) {
                GameObject* effect = engine::Instantiate(ps, at);
                effect->SetActive(true);
                engine::Destroy(effect, kRewardWavePsSeconds);
            }
        }
        NationMatchManager::Instance()->UpdateGemText(enemy->waveCount - 1, false);
    }
}

void BattleManager::StartWave() {
    EnemyManager* enemy = EnemyManager::Instance();
    // The three special modes skip the past-the-end test below and go straight to spawning.
    const bool chapter = !inDcBattle && !inGoldBattle && !inNationBattle;
    // A chapter battle resumed past its last wave has nothing left to spawn: it ends.
    if (chapter && enemy->CheckOutMaxWave()) {
        // With both counts at zero the wave stands at none killed of none, so nothing is left to
        // wait for when CheckNextWave is called.
        enemy->totalEnemyCount = 0;
        enemy->killEnemyCount = 0;
        enemy->CheckNextWave({0, 0, 0});
        return;
    }
    enemy->GenerateEnemy();
}

// Works in two passes over the fighting pieces. The first builds a cell for each and links it to
// its piece; the second calls InitNearEquip, which must wait until the cells of all pieces exist.
// The bag is hidden last.
void BattleManager::SetBattleEquip() {
    GameObject* grid = battleEquipGrid.get();
    ShowIf(battleGrid, true);
    if (!grid) return;
    // Cleared at once so that cells of the previous fight are no longer in the grid when the new
    // ones join it.
    ToolManager::ClearChildImmediate(grid);
    const std::vector<Equip*> pieces = FightingPieces(equipBag.get());
    const float s = BattleCellScale(pieces.size());
    if (auto* layout = grid->GetComponent<engine::GridLayoutGroup>()) {
        // The paddings are cut to whole units while cell size and spacing keep their fractions.
        // With six pieces s is 1.16, so the top padding is 48.72 cut to 48, the bottom 69.6 cut to
        // 69, and the cell 116 wide.
        layout->padding.top = static_cast<float>(static_cast<int32_t>(42 * s));
        layout->padding.bottom = static_cast<float>(static_cast<int32_t>(60 * s));
        layout->cellSize = {100 * s, 100 * s};
        layout->spacing = {53.35f * s, 56.2f * s};
    }
    EquipManager* equips = EquipManager::Instance();
    MoneyManager* money = MoneyManager::Instance();
    for (Equip* piece : pieces) {
        // 1.
        if (!battleEquipCell) break;
        GameObject* cell = engine::Instantiate(battleEquipCell.get(), grid);
        cell->SetActive(true);
        cell->transform().SetLocalScale({s, s, s});
        // 2.
        const std::string name = equips->GetEquipName(piece->equipIndex);
        const std::string sprite = equips->GetEquipUISprite(name, piece->equipLevel, 0);
        engine::Image* equip = ImageAt(cell, "equip");
        for (engine::Image* image : {equip, ImageAt(cell, "fill")})
            if (image) {
                image->sprite = sprite;
                // Both pictures start hidden, so the cell does not show the piece while its copy
                // is still flying in.
                image->gameObject()->SetActive(false);
            }
        const int32_t rate = equips->GetEquipRate(name);
        // Rates count from 1 and the array from 0, so rate 1 takes element 0. A rate outside the
        // array leaves the template's own background.
        if (engine::Image* bg = ImageAt(cell, "bg"))
            if (rate >= 1 && static_cast<size_t>(rate) <= money->rewardBgSpriteArr.size())
                bg->sprite = money->rewardBgSpriteArr[static_cast<size_t>(rate - 1)];
        // 3.
        if (auto* fight = cell->GetComponent<BattleEquipCell>())
            fight->Init(piece->equipIndex, piece->equipLevel, piece);
        // The second pass below finds the cell through this link.
        piece->battleCell = cell;
        // 4. The piece's picture flies into its cell, which then shows its own.
        GameObject* image = piece->gameObject()->Find("image");
        if (!image || !battleUI) {
            // With no copy to fly, no tween would reveal the picture later, so it is shown right
            // away.
            if (equip) equip->gameObject()->SetActive(true);
            continue;
        }
        GameObject* copy = engine::Instantiate(image, battleUI.get());
        // The copy is put at the bag picture's world position before it becomes a child of the
        // cell; the local move to zero then carries it from the bag to the cell's centre. This
        // relies on SetParent keeping the world position.
        copy->transform().SetPosition(image->transform().position());
        copy->SetParent(cell);
        // The callback holds references instead of raw pointers, because the cell or the copy may
        // be destroyed before the 0.35 s are over.
        engine::Ref<GameObject> shown(equip ? equip->gameObject() : nullptr);
        engine::Ref<GameObject> flying(copy);
        engine::Tween::LocalMove(copy, {0, 0, 0}, 0.35f);
        engine::Tween::Scale(copy, 0.1f, 0.35f).OnComplete([flying, shown] {
            if (flying) engine::Destroy(flying.get());
            if (GameObject* picture = shown.get()) {
                picture->SetActive(true);
                picture->transform().SetLocalScale({0, 0, 0});
                engine::Tween::Scale(picture, 1, 0.2f).SetEase(engine::Ease::OutBack);
            }
        });
    }
    // Cast while the bag still shows.
    for (Equip* piece : pieces)
        if (GameObject* cell = piece->battleCell.get())
            if (auto* fight = cell->GetComponent<BattleEquipCell>()) fight->InitNearEquip();
    // The parent is hidden, which takes the whole bag panel with it and not just the pieces.
    if (equipBag)
        if (GameObject* bag = equipBag->parent()) bag->SetActive(false);
}

// The cells stay in the grid after being stopped; the next SetBattleEquip removes them.
void BattleManager::StopEquip() {
    if (GameObject* grid = battleEquipGrid.get())
        for (GameObject* child : grid->children())
            if (auto* cell = child->GetComponent<BattleEquipCell>()) cell->Stop();
}

}  // namespace game
