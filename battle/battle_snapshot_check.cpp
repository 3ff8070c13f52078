/*
 * Turns a saved battle into values a rebuild can use, reading the record without changing it.
 * CheckSnapshot goes through the fields one after another: single numbers out of range fall back
 * to a default, and list or map entries that do not fit are dropped while the rest keep their
 * order. What the battle itself must decide, namely which pieces exist and how many trait weights
 * there are, comes in through SnapshotLimits. Rejected values are reported through WarnSavedEntry,
 * so one bad entry costs a log line and not the whole battle.
 */
#include "battle/battle_snapshot_check.h"

#include <cmath>

#include "battle/battle_manager.h"
#include "core/number_format.h"
#include "engine/base/log.h"

namespace game {

namespace {

std::string NumberText(float value) {
    return numfmt::FloatText(value);
}

// Lets the loops treat a missing list as an empty one. The result is a reference into the handle's
// list or to the static empty list, so it is valid only as long as the snapshot keeps that list.
template <class T>
const std::vector<T>& ListOf(const engine::Shared<std::vector<T>>& list) {
    static const std::vector<T> kNone;
    return list ? *list : kNone;
}

// A counter from the record reads as at least `low`.
int32_t AtLeast(int32_t value, int32_t low, const char* field) {
    // A value equal to the limit passes without a warning; with low 1, a saved 0 becomes 1 and is
    // logged.
    if (value >= low) return value;
    WarnSavedEntry(field, 0, std::to_string(value), "读作 " + std::to_string(low));
    return low;
}

}  // namespace

// Fields holding a single value are reported with position 0, so the log line has the same form
// for them as for lists.
void WarnSavedEntry(const std::string& field, size_t position, const std::string& text,
                    const std::string& outcome) {
    engine::Log::Warning("存档战斗数据 " + field + "[" + std::to_string(position) + "] 无效 (\"" +
                         text + "\")，" + outcome);
}

CheckedSnapshot CheckSnapshot(const BattleSnapshot& saved,
                              const engine::OrderedMap<int32_t, std::string>& bagBuffs,
                              const SnapshotLimits& limits) {
    CheckedSnapshot out;
    out.goldCount = std::isfinite(saved.saveData_goldCount) && saved.saveData_goldCount >= 0
                        ? saved.saveData_goldCount
                        : 0;
    // Comparing the result with the input finds each rejected case: a negative or infinite value
    // differs from 0, and NaN differs from everything, itself included.
    if (out.goldCount != saved.saveData_goldCount)
        WarnSavedEntry("battleGoldCount", 0, NumberText(saved.saveData_goldCount), "读作 0");

    std::vector<bool> taken(BattleManager::kBoardSlots, false);
    const std::vector<int32_t>& bag = ListOf(saved.saveData_bag);
    for (size_t i = 0; i < bag.size(); ++i) {
        const int32_t slot = bag[i];
        // The range tests must come before the look into taken, or a bad slot would index outside
        // it. The first of two equal slots wins: 3, 3, 7 becomes 3, 7 with one warning at position
        // 1.
        if (slot < 0 || slot >= BattleManager::kBoardSlots || taken[static_cast<size_t>(slot)]) {
            WarnSavedEntry("saveData_bag", i, std::to_string(slot), "已略去");
            continue;
        }
        taken[static_cast<size_t>(slot)] = true;
        out.bag.push_back(slot);
    }

    const std::vector<std::string>& equips = ListOf(saved.saveData_equip);
    for (size_t i = 0; i < equips.size(); ++i) {
        std::optional<records::PieceRecord> piece = records::ReadPiece(equips[i]);
        // Without a pieceKindFits function no piece can be judged, and all are left out.
        if (!piece || !limits.pieceKindFits || !limits.pieceKindFits(*piece)) {
            WarnSavedEntry("saveData_equip", i, equips[i], "已略去");
            continue;
        }
        // pieces and pieceTexts grow together, so the same index gives a piece and its saved text.
        out.pieces.push_back(std::move(*piece));
        out.pieceTexts.push_back(equips[i]);
    }

    out.level = AtLeast(saved.saveData_Level, 1, "saveData_Level");
    out.exp = std::isfinite(saved.saveData_exp) && saved.saveData_exp >= 0 ? saved.saveData_exp : 0;
    if (out.exp != saved.saveData_exp)
        WarnSavedEntry("saveData_exp", 0, NumberText(saved.saveData_exp), "读作 0");
    out.spRefreshCount = AtLeast(saved.saveData_spRefreshCount, 0, "saveData_spRefreshCount");
    out.spGetAllCount = AtLeast(saved.saveData_spGetAllCount, 0, "saveData_spGetAllCount");
    out.dcJifen = AtLeast(saved.saveData_dcJifen, 0, "settleDcJifen");

    // Health of 0 or less is refused like NaN, since a rebuilt hero must be alive. hp then stays
    // unset.
    if (std::isfinite(saved.saveData_curHp) && saved.saveData_curHp > 0)
        out.hp = saved.saveData_curHp;
    else
        WarnSavedEntry("saveData_hp", 0, NumberText(saved.saveData_curHp), "读作满血");
    out.fuhuo = saved.saveData_fuhuo;

    if (saved.saveData_commonBuffDic) {
        // Counts dropped entries too, so the position in a warning is the one in the saved map.
        size_t i = 0;
        for (const auto& [name, value] : *saved.saveData_commonBuffDic) {
            if (std::isfinite(value))
                out.commonBuffDic[name] = value;
            else
                WarnSavedEntry("saveData_commonBuffDic", i, name + ": " + NumberText(value),
                               "已略去");
            ++i;
        }
    }

    const std::vector<float>& pool = ListOf(saved.saveData_spWeightPool);
    // Weights are matched to traits by position, so a pool of another length cannot be used even
    // in part. An empty pool where weights are expected leaves spWeightPool unset without a
    // warning.
    if (pool.size() == limits.spPoolSize) {
        out.spWeightPool = pool;
        for (size_t i = 0; i < pool.size(); ++i)
            if (!std::isfinite(pool[i]) || pool[i] < 0) {
                // A bad weight becomes 0 and is not removed, because removal would shift the
                // weights after it onto other traits.
                WarnSavedEntry("saveData_spWeightPool", i, NumberText(pool[i]), "读作 0");
                (*out.spWeightPool)[i] = 0;
            }
    } else if (!pool.empty()) {
        WarnSavedEntry("saveData_spWeightPool", pool.size(), std::to_string(pool.size()) + " 项",
                       "与特性表不符，改用开局的权重");
    }

    const std::vector<std::string>& select = ListOf(saved.saveData_spSelect);
    for (size_t i = 0; i < select.size(); ++i) {
        if (std::optional<records::TraitRecord> trait = records::ReadTrait(select[i]))
            out.spSelect.push_back(std::move(*trait));
        else
            WarnSavedEntry("saveData_spSelect", i, select[i], "已略去");
    }

    if (saved.saveData_blessResult) out.blessResult = *saved.saveData_blessResult;
    out.shopResult = ListOf(saved.saveData_shopResult);

    size_t position = 0;
    for (const auto& [slot, text] : bagBuffs) {
        // ReadBagBuff serves only as a test here; the saved text itself is passed on.
        if (slot >= 0 && slot < BattleManager::kBoardSlots && records::ReadBagBuff(text))
            out.bagBuffs[slot] = text;
        else
            WarnSavedEntry("nationBagBuffDic", position, std::to_string(slot) + ": " + text,
                           "已略去");
        ++position;
    }
    return out;
}

}  // namespace game
