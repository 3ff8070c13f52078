// The battle's damage statistics: every damage path credits its source's display
// name, kept in the saved per-battle map, and the top bar's panel shows the five
// largest sources with their shares, redrawn every second of a fight; and the
// floating number of every hit, from the pool "DamageText".
#include <cmath>
#include <string>

#include "battle/battle_manager.h"
#include "battle/player.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/number_format.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/money_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/motion/tween.h"
#include "engine/scene/game_object.h"
#include "engine/scene/pool.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

// The map is created on the first credit of a battle, so callers need not prepare it. The value
// goes in unchecked: a NaN or infinite total stays in the map, and the readers leave it out
// through CountableDamage.
void BattleManager::AddDmgState(const std::string& name, float value) {
    if (!battle_dmgStateDic) battle_dmgStateDic.Reset({});
    auto& dic = *battle_dmgStateDic;
    auto it = dic.find(name);
    if (it == dic.end())
        dic.insert(name, value);
    else
        AddToCount(it->second, value);
}

namespace {

using engine::GameObject;
using ui::Bind;
using ui::Under;
using ui::Widget;

// The kind labels of a damage number, by kind from 1.
constexpr const char* kKindLabels[] = {"反伤", "破盾", "秒杀", "暗帽"};
// DamageTextLookOf gives this colour to kind 1 alone; kinds 2 to 4 get white.
constexpr engine::Color kReflectColor{244.f / 255, 130.f / 255, 39.f / 255, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

// Decides who gets a row, not who counts. A source that is neither equipment nor a role still adds
// to the sum in UpdateDmgState, so with totals of 60, 30 and an unlisted 10 the rows read 60 and
// 30 percent and do not add up to 100.
bool ShownInDmgState(const std::string& name) {
    return EquipManager::Instance()->IsCatalogueName(name) ||
           RoleManager::Instance()->GetRoleIndex(name) >= 0;
}

// A total that can count: a finite amount of at least 0.
bool CountableDamage(float value) {
    // One NaN or infinity let into the sum would spoil the share of all the rows, not just its
    // own.
    return std::isfinite(value) && value >= 0;
}

}  // namespace

// A sum of 0 gives a share of 0 instead of a division by zero, which is the case before the first
// hit. A total of 30 in a sum of 120 gives a fill of 0.25 and a text made from 25.
DmgStateRow BattleManager::DmgStateShare(float total, float sum) {
    const float share = sum > 0 && CountableDamage(total) ? total / sum : 0;
    return {share, numfmt::FloatText(numfmt::GetFloatOne(share * 100)) + "%"};
}

void BattleManager::CheckDmgStateDic() {
    if (!battle_dmgStateDic) return;
    // Bound by reference, so the 0 written below lands in the map itself. The entry keeps its
    // name, and later hits add to that 0.
    for (auto& [name, value] : *battle_dmgStateDic)
        if (!CountableDamage(value)) {
            engine::Log::Warning("存档读取: battle_dmgStateDic/" + name + ": " +
                                 numfmt::FloatText(value) +
                                 " is not a finite amount of at least 0; counted 0");
            value = 0;
        }
}

void BattleManager::InitDmgState() {
    Bind(Under(dmgTrans, "grid/dmgBtn"), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        // The panel is looked up at the click through the manager, so the handler holds no pointer
        // that could outlive it.
        GameObject* pop = Under(BattleManager::Instance()->dmgTrans, "dmgPop");
        if (!pop) return;
        // The same button opens and closes: a click on an open panel ends here.
        if (pop->activeSelf()) {
            pop->SetActive(false);
            return;
        }
        pop->SetActive(true);
        ToolManager::ScaleIn(pop, 0.25f, true);
    });
    // Fills or hides the rows now, so the panel has the right content before the routine's first
    // pass.
    UpdateDmgState();
}

void BattleManager::StartDmgState() {
    // Stopping first keeps at most one refresh loop alive, however often a start is asked for.
    StopDmgState();
    updateDmgStateCorou = StartRoutine(UpdateDmgStateIe(), "UpdateDmgStateIe");
}

void BattleManager::StopDmgState() {
    if (updateDmgStateCorou) StopRoutine(updateDmgStateCorou);
    // The cleared handle makes a second stop do nothing.
    updateDmgStateCorou = {};
}

// The loop has no exit of its own; StopDmgState ends it through the handle kept by StartDmgState.
engine::Routine BattleManager::UpdateDmgStateIe() {
    while (true) {
        // Refreshing before the wait shows the current totals at the start rather than a second
        // later.
        UpdateDmgState();
        co_await engine::WaitSeconds{1};
    }
}

void BattleManager::UpdateDmgState() {
    GameObject* grid = Under(dmgTrans, "dmgPop/bg/grid");
    if (!grid) return;
    // All rows are hidden first and the used ones shown again below, so a row left over from a
    // longer list cannot stay with old figures.
    for (GameObject* row : grid->children()) row->SetActive(false);
    if (!battle_dmgStateDic) return;
    // Rows are handed out from the front of this sorted copy, so its order decides which sources
    // make the panel.
    const auto sorted = ToolManager::SortDic(*battle_dmgStateDic, false);
    float sum = 0;
    for (const auto& [name, total] : sorted)
        if (CountableDamage(total)) sum += total;
    EquipManager* equips = EquipManager::Instance();
    RoleManager* roles = RoleManager::Instance();
    const auto& bgs = MoneyManager::Instance()->rewardBgSpriteArr;
    // Counts the rows used, not the entries visited: a skipped name takes no row, and the next
    // listed source moves up into its place.
    size_t k = 0;
    for (const auto& [name, total] : sorted) {
        if (k >= kDmgStateRows || k >= grid->childCount()) break;
        if (!ShownInDmgState(name)) continue;
        GameObject* row = grid->child(k++);
        row->SetActive(true);
        const DmgStateRow share = DmgStateShare(total, sum);
        if (auto* fill = Widget<engine::Image>(row, "fillBg/fill")) {
            // The bar's earlier tween is ended first, or two of them would pull the same fill
            // towards different shares.
            engine::Tween::Kill(fill);
            engine::Tween::Fill(fill, share.fill, 0.2f);
        }
        if (auto* percent = Widget<engine::Text>(row, "fillBg/percent"))
            percent->SetText(share.percent);
        if (auto* title = Widget<engine::Text>(row, "title")) title->SetText(name);
        const bool isEquip = equips->IsCatalogueName(name);
        // The second argument is the merge stage, as in ShowEquipInfo. The panel asks for stage 2
        // whatever stages are in the bag, since the totals are kept by name and not by stage.
        const std::string sprite =
            isEquip ? equips->GetEquipUISprite(name, 2, 0) : roles->GetFragUISprite(name);
        // Rates count from 1 and the backgrounds from 0, so rate 3 takes bgs[2]. A rate outside
        // the list leaves the row's background as it was.
        const int32_t rate = isEquip ? equips->GetEquipRate(name) : roles->GetRoleRate(name);
        if (auto* icon = Widget<engine::Image>(row, "targetBg/target")) icon->sprite = sprite;
        if (auto* bg = Widget<engine::Image>(row, "targetBg"))
            if (rate >= 1 && static_cast<size_t>(rate) <= bgs.size())
                bg->sprite = bgs[static_cast<size_t>(rate - 1)];
    }
}

void BattleManager::ShowAttackRandom(float random, engine::Vec3 point) {
    GameObject* circle = circleTrans.get();
    if (!circle || !bulletParent) return;
    GameObject* copy = engine::Instantiate(circle, bulletParent.get());
    copy->SetActive(true);
    copy->transform().SetPosition(point);
    // random acts as a radius and the scale as a diameter: 1.5 gives 3 times distanceLocalRate.
    const float s = 2 * random * distanceLocalRate;
    copy->transform().SetLocalScale({s, s, s});
    if (auto* image = copy->GetComponent<engine::Image>()) engine::Tween::Fade(image, 0, 0.35f);
    // The same 0.35 s as the fade, so the copy goes when it has become invisible. The template
    // itself is never touched.
    engine::Destroy(copy, 0.35f);
}

// A critical hit wins over the kind: the look then carries no kind label, even for an atkType of 1
// to 4. Numbers outside that range get the plain look.
DamageTextLook BattleManager::DamageTextLookOf(bool isCrit, int32_t atkType) {
    if (isCrit) return {.crit = true};
    if (atkType < 1 || atkType > 4) return {};
    return {.kindLabel = atkType, .color = atkType == 1 ? kReflectColor : kWhite};
}

// The minus sign is put on here, so the damage is expected as a positive amount.
std::string BattleManager::DamageTextOf(float damage) {
    return "-" + numfmt::FloatText(numfmt::GetIntRound(damage));
}

void BattleManager::ShowDamageText(float damage, engine::GameObject* target, bool isCrit,
                                   int32_t atkType) {
    // Both draws are made before any early return, so each call takes the same number from this
    // stream whether or not a number appears.
    engine::RandomStream& cosmetic = engine::Random::Cosmetic();
    const float x = cosmetic.Range(-0.2f, 0.2f);
    const float y = cosmetic.Range(-0.2f, 0.2f);
    // The offset of up to 0.2 each way keeps several hits on one target from covering each other.
    // Without a target the number appears around the world origin.
    engine::Vec3 at =
        (target ? target->transform().position() : engine::Vec3{}) + engine::Vec3{x, y, 0};
    // This kind belongs beside the hero's health display, so it drops the target's position and
    // the random offset; with no hero present it keeps them.
    if (atkType == Player::kHatCostText)
        if (const Player* hero = Player::Existing()) at = hero->GetHpUIPos();
    GameObject* number = engine::Pool::Get("DamageText", at);
    if (!number) return;
    if (textParent) number->SetParent(textParent.get());
    auto* text = number->GetComponent<engine::Text>();
    const DamageTextLook look = DamageTextLookOf(isCrit, atkType);
    if (GameObject* crit = number->Find("crit")) crit->SetActive(look.crit);
    // Each label is switched on or off, not just the matching one, because a pooled number still
    // wears the look of its last use.
    for (int32_t kind = 1; kind <= 4; ++kind)
        if (GameObject* label = number->Find(kKindLabels[kind - 1]))
            label->SetActive(look.kindLabel == kind);
    if (text) {
        text->color = look.color;
        text->SetText(DamageTextOf(damage));
    }
    // A number reused from the pool may still have a move running, which would fight the new one.
    engine::Tween::Kill(number);
    engine::Tween::MoveY(number, at.y + 0.3f, 0.5f);
    // Back to the pool after 0.5 s of game time; its labels and colour are set afresh
    // each time it is taken out.
    engine::Pool::Return(number, 0.5f);
}

}  // namespace game
