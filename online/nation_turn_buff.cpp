// The wheel's prizes taking effect: a tag on a free bag cell, pieces upgraded or
// downgraded, silver gained or lost, bag cells destroyed; each but the piece changes
// arrives by a flight of 0.8 s of game time. Also the buff table's getters and the
// tags put back on the bag when a saved battle resumes.
#include <cmath>

#include "bag/bag_cube.h"
#include "bag/bag_cube_kong.h"
#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "bag/equip_cube.h"
#include "bag/nation_buff.h"
#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "core/counter.h"
#include "economy/money_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/motion/tween.h"
#include "engine/ui/text.h"
#include "online/nation_match_manager.h"
#include "progression/ui_paths.h"

namespace game {

namespace {

constexpr float kFlySeconds = 0.8f;
// Shorter than the flight, so the effect reaches full size before it lands.
constexpr float kGrowSeconds = 0.25f;
constexpr float kArrivalSeconds = 2.f;
constexpr float kLostCellSeconds = 3.f;
// Positions in BattleManager's battlePsArr, which must keep its order for these to pick the
// intended effects. Fly chooses a flight and arrival pair by its good flag; LoseCell uses the last
// one.
constexpr int32_t kGoodFly = 54, kGoodArrive = 57, kBadFly = 60, kBadArrive = 61, kLostCell = 58;

// These names must match the buff table's spelling exactly. GetTurnBuff tests them first, and a
// tag buff left out of this list would match none of its later branches and have no effect.
const char* const kCellBuffs[] = {"攻击格子", "速度格子", "血量格子", "回血叠盾格子", "暴击格子"};

bool IsCellBuff(const std::string& name) {
    for (const char* buff : kCellBuffs)
        if (name == buff) return true;
    return false;
}

// Effects that need a number use the first value alone; an empty list gives 0, which makes the
// cell loop in GetTurnBuff do nothing.
int32_t FirstCount(const std::vector<float>& values) {
    return values.empty() ? 0 : ClampedCount<int32_t>(values[0]);
}

engine::GameObject* SilverLabel() {
    engine::Text* text = MoneyManager::Instance()->silverText.get();
    return text ? text->gameObject() : nullptr;
}

// Collected from the grid on each call, so cells added or destroyed in between are taken into
// account. Children without a BagCube are skipped.
std::vector<BagCube*> BagCells() {
    std::vector<BagCube*> cells;
    if (engine::GameObject* grid = BattleManager::Instance()->bagGrid.get())
        for (engine::GameObject* child : grid->children())
            if (auto* cell = child->GetComponent<BagCube>()) cells.push_back(cell);
    return cells;
}

}  // namespace

// An unknown name gives 0, so the getters below then read the first buff's row. They still check
// the row against their list's size, since a table can be shorter or empty.
int32_t NationMatchManager::GetTurnBuffIndex(const std::string& buffName) const {
    auto it = buffIndexDic.find(buffName);
    return it == buffIndexDic.end() ? 0 : it->second;
}

std::string NationMatchManager::GetTurnBuffContent(const std::string& buffName,
                                                   const std::vector<float>& buffValue,
                                                   const std::vector<int32_t>& buffType) const {
    const size_t b = static_cast<size_t>(GetTurnBuffIndex(buffName));
    if (b >= buffContentList.size()) return "";
    return nationbuff::ContentText(buffContentList[b], buffValue, buffType);
}

std::string NationMatchManager::GetTurnBuffSprite(const std::string& buffName) const {
    return uipath::SpriteOf(buffSprites, GetTurnBuffIndex(buffName), "buffSprites");
}

std::string NationMatchManager::GetTurnBuffSpriteSmall(const std::string& buffName) const {
    return uipath::SpriteOf(buffSpritesSmall, GetTurnBuffIndex(buffName), "buffSpritesSmall");
}

// Lists too short for this buff fall back to symbol 0 and show index 1.
std::string NationMatchManager::GetShowValueText(const std::string& buffName,
                                                 const std::vector<float>& values,
                                                 const std::vector<int32_t>& types) const {
    const size_t b = static_cast<size_t>(GetTurnBuffIndex(buffName));
    const int32_t symbol = b < turnShowParamSymbolList.size() ? turnShowParamSymbolList[b] : 0;
    const int32_t show = b < turnShowParamIndexList.size() ? turnShowParamIndexList[b] : 1;
    return nationbuff::ShowValueText(symbol, show, values, types);
}

// Must agree with the harmful branches of GetTurnBuff; a new harmful prize has to be added in both
// places.
bool NationMatchManager::CheckIsDebuff(const std::string& buffName) {
    return buffName == "随机装备降级" || buffName == "失去银币" || buffName == "随机失去格子";
}

BagCube* NationMatchManager::GetNoBuffBag() const {
    // A tag still hidden in its flight takes the cell too, so two prizes never share one.
    std::vector<BagCube*> free;
    for (BagCube* cell : BagCells())
        if (!cell->gameObject()->GetComponentInChildren<NationBuff>(true)) free.push_back(cell);
    if (free.empty()) return nullptr;
    return free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
}

// Builds the tag as a child of the cell and returns it without hiding it. GetTurnBuff hides it for
// the flight, while OfflineReviveBuff leaves it as it is. Returns null when the template is
// missing.
engine::GameObject* NationMatchManager::PutTag(BagCube* cell, const std::string& buffName,
                                               const std::vector<float>& buffValue,
                                               const std::vector<int32_t>& buffType) {
    if (!bagBuffCell) {
        uipath::LogOnce("全国大赛缺少模板: bagBuffCell");
        return nullptr;
    }
    engine::GameObject* tag = engine::Instantiate(bagBuffCell.get(), cell->gameObject());
    tag->name = "bagBuffCell";
    tag->transform().SetLocalPosition({0, 0, 0});
    uipath::SetSprite(tag, "Image", GetTurnBuffSpriteSmall(buffName));
    uipath::SetText(tag, "value", GetShowValueText(buffName, buffValue, buffType));
    // This component marks the cell as taken for GetNoBuffBag and carries the buff's name and
    // values. The types are used for the label above and are not kept.
    NationBuff* buff = tag->GetComponent<NationBuff>();
    if (!buff) buff = tag->AddComponent<NationBuff>();
    buff->buffName = buffName;
    buff->buffValue = buffValue;
    return tag;
}

// Sends an effect from one object to another and runs arrive when it lands. Either object may be
// destroyed in the meantime, so the target is held as a Ref and tested again on landing. Callers
// put the prize's effect in arrive, which keeps the game state in step with the picture.
void NationMatchManager::Fly(bool good, engine::GameObject* from, engine::GameObject* to,
                             std::function<void(engine::GameObject*)> arrive) {
    BattleManager* battle = BattleManager::Instance();
    engine::GameObject* tmpl = EffectTemplate(battle->battlePsArr, good ? kGoodFly : kBadFly);
    engine::GameObject* parent = battle->battleUI.get();
    // Without a target nothing is spawned and arrive does not run.
    if (!to) return;
    engine::Ref<engine::GameObject> target(to);
    if (!tmpl || !parent) {
        // Without the look of a flight the prize still lands.
        uipath::LogOnce("全国大赛缺少飞行特效");
        // Here arrive runs inside this call rather than later, so callers must have finished their
        // own setup before calling Fly.
        if (arrive) arrive(to);
        return;
    }
    // With no source object the flight starts on the target itself.
    const engine::Vec3 start = from ? from->transform().position() : to->transform().position();
    engine::GameObject* flight = SpawnEffect(tmpl, parent, start, -1);
    const engine::Vec3 end = to->transform().position();
    // Its up direction points at the target.
    const float angle = std::atan2(-(end.x - start.x), end.y - start.y) * 180.f / 3.14159265358979f;
    flight->transform().SetEulerAngles({0, 0, angle});
    flight->transform().SetLocalScale({1, 1, 1});
    // From() makes 0 the starting scale and the current one the end, which is why the scale is set
    // to 1 just before.
    engine::Tween::Scale(flight, 0.f, kGrowSeconds).From();
    engine::Ref<engine::GameObject> flying(flight);
    engine::Tween::Move(flight, end, kFlySeconds)
        .SetEase(engine::Ease::InBack)
        .OnComplete([flying, target, good, arrive] {
            if (!flying) return;
            // Read before the flight is destroyed, because the arrival effect appears at this
            // spot.
            const engine::Vec3 at = flying->transform().position();
            engine::Destroy(flying.get());
            // A cell destroyed while the flight was on its way takes nothing.
            if (!target) return;
            BattleManager* b = BattleManager::Instance();
            SpawnEffect(EffectTemplate(b->battlePsArr, good ? kGoodArrive : kBadArrive),
                        b->battleUI.get(), at, kArrivalSeconds);
            if (arrive) arrive(target.get());
        });
}

// The balance changes on landing, not when the prize is won. The source is held as a Ref because
// it may be gone by the time the flight ends.
void NationMatchManager::FlyToSilver(bool good, engine::GameObject* from, int32_t count) {
    engine::Ref<engine::GameObject> start(from);
    Fly(good, from, SilverLabel(), [start, good, count](engine::GameObject* label) {
        MoneyManager* money = MoneyManager::Instance();
        BattleEquipShop* shop = BattleEquipShop::Instance();
        if (good) {
            money->FlyMoney("银币", start.get());
            money->ShowCountText(label, count, 0, "+");
            shop->GetGold(static_cast<float>(count));
        } else {
            money->ShowCountText(label, count, 0, "-");
            shop->LoseGold(static_cast<float>(count));
        }
        // Runs after the silver has been added or taken, so the roll button is updated against the
        // new balance.
        BattleManager::Instance()->UpdateRollBtn();
    });
}

// Removes one cell from the bag. The board slot beneath is released and recoloured as empty, and a
// piece standing on the cell is taken out of use, before the object goes; otherwise both would be
// left tied to a destroyed cell.
void NationMatchManager::LoseCell(BagCube* cell) {
    if (BagCubeKong* slot = cell->bagCubeKong.get()) {
        slot->curBagCube = nullptr;
        slot->SetColorToKong();
    }
    if (EquipCube* on = cell->equipCube.get())
        if (Equip* piece = on->Owner()) piece->UnUseEquip();
    BattleManager* battle = BattleManager::Instance();
    // Spawned before the destruction, since it takes its position from the cell.
    SpawnEffect(EffectTemplate(battle->battlePsArr, kLostCell), battle->battleUI.get(),
                cell->transform().position(), kLostCellSeconds);
    engine::Destroy(cell->gameObject());
}

// Applies one prize by its name. pos is where the flight starts; the two piece changes do not use
// it. A name that matches no branch has no effect.
void NationMatchManager::GetTurnBuff(const std::string& buffName,
                                     const std::vector<float>& buffValue,
                                     const std::vector<int32_t>& buffType,
                                     engine::GameObject* pos) {
    if (IsCellBuff(buffName)) {
        BagCube* cell = GetNoBuffBag();
        // With a tag on each cell the prize has no effect.
        if (!cell) return;
        engine::GameObject* tag = PutTag(cell, buffName, buffValue, buffType);
        if (!tag) return;
        // The tag is placed now but hidden until the flight lands. Placing it early reserves the
        // cell, so another tag prize won in the meantime goes elsewhere.
        tag->SetActive(false);
        engine::Ref<engine::GameObject> shown(tag);
        Fly(true, pos, cell->gameObject(), [shown](engine::GameObject*) {
            if (shown) shown->SetActive(true);
        });
        return;
    }
    const int32_t count = FirstCount(buffValue);
    if (buffName == "随机装备升级") {
        // Existing() can return null, and the piece change is then skipped. The same holds for the
        // downgrade below.
        if (BattleExpManager* exp = BattleExpManager::Existing())
            exp->UpgradeRandomEquipInReady(count);
    } else if (buffName == "随机装备降级") {
        if (BattleExpManager* exp = BattleExpManager::Existing())
            exp->DowngradeRandomEquipInReady(count);
    } else if (buffName == "获得银币") {
        FlyToSilver(true, pos, count);
    } else if (buffName == "失去银币") {
        FlyToSilver(false, pos, count);
    } else if (buffName == "随机失去格子") {
        for (int32_t n = 0; n < count; ++n) {
            // Read again on each pass, because Fly may run LoseCell immediately when the flight
            // effect is missing, which alters the bag during this loop.
            std::vector<BagCube*> cells = BagCells();
            if (cells.empty()) continue;
            BagCube* cell = cells[static_cast<size_t>(
                engine::Random::Range(0, static_cast<int>(cells.size())))];
            // The callback looks the cell up again from the object it receives instead of
            // capturing the raw pointer, which could dangle by the time the flight lands.
            Fly(false, pos, cell->gameObject(), [](engine::GameObject* target) {
                if (auto* lost = target->GetComponent<BagCube>())
                    NationMatchManager::Instance()->LoseCell(lost);
            });
        }
    }
}

// Puts the saved tags back on the bag. It looks up each board slot by its child position in
// bagGridBg, then the cell lying on it, so the cells must be on the board before this runs. Tags
// appear at once, without a flight.
void NationMatchManager::OfflineReviveBuff() {
    if (!bagBuffDic) return;
    engine::GameObject* slots = BattleManager::Instance()->bagGridBg.get();
    for (const auto& [slotIndex, text] : *bagBuffDic) {
        auto buff = nationbuff::ParseBagBuff(text);
        engine::GameObject* slot =
            slots && slotIndex >= 0 ? slots->child(static_cast<size_t>(slotIndex)) : nullptr;
        BagCubeKong* kong = slot ? slot->GetComponent<BagCubeKong>() : nullptr;
        // One unreadable entry costs its own tag alone; the loop goes on with the rest.
        if (!buff || !kong) {
            engine::Log::Warning("存档中的格子增益无效，已跳过: " + std::to_string(slotIndex) +
                                 " \"" + text + "\"");
            continue;
        }
        BagCube* cell = kong->curBagCube.get();
        // A valid slot with no cell on it has nothing to carry the tag, so it is passed over
        // without a warning.
        if (!cell) continue;
        // The saved text has no types; the tag shows its value as the table types it.
        const size_t b = static_cast<size_t>(GetTurnBuffIndex(buff->name));
        static const std::vector<int32_t> kNone;
        PutTag(cell, buff->name, buff->values,
               b < buffParamTypeList.size() ? buffParamTypeList[b] : kNone);
    }
}

}  // namespace game
