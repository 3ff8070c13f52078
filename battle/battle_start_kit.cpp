// The role's start kit: star traits that put pieces into a new battle's bag, written
// as piece strings and placed by InitBaseEquip; and the analytics list of the pieces
// in the bag.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bag/bag_cube.h"
#include "bag/bag_cube_kong.h"
#include "bag/battle_equip_shop.h"
#include "bag/equip.h"
#include "bag/equip_cube.h"
#include "bag/temp_bag.h"
#include "battle/battle_manager.h"
#include "battle/player.h"
#include "core/counter.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

using engine::GameObject;

// A piece string: index "_" level "_" the board slots of its cells joined by "-".
struct PieceString {
    int32_t index = 0;
    int32_t level = 0;
    std::vector<int32_t> slots;
};

bool ParseInt(std::string_view text, int32_t& out) {
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && err == std::errc{} && end == text.data() + text.size();
}

std::optional<PieceString> ParsePiece(std::string_view text) {
    const size_t a = text.find('_');
    const size_t b = a == std::string_view::npos ? a : text.find('_', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    PieceString piece;
    if (!ParseInt(text.substr(0, a), piece.index) ||
        !ParseInt(text.substr(a + 1, b - a - 1), piece.level))
        return std::nullopt;
    std::string_view rest = text.substr(b + 1);
    while (true) {
        const size_t cut = rest.find('-');
        int32_t slot = 0;
        if (!ParseInt(rest.substr(0, cut), slot)) return std::nullopt;
        piece.slots.push_back(slot);
        if (cut == std::string_view::npos) break;
        rest = rest.substr(cut + 1);
    }
    return piece;
}

// The bag cell lying on the board slot, when it holds no piece yet.
BagCube* FreeBagCellOn(GameObject* slots, int32_t slot) {
    GameObject* node = slot >= 0 && slots ? slots->child(static_cast<size_t>(slot)) : nullptr;
    auto* kong = node ? node->GetComponent<BagCubeKong>() : nullptr;
    BagCube* cell = kong ? kong->curBagCube.get() : nullptr;
    return cell && !cell->equipCube ? cell : nullptr;
}

// The kit's pieces k = 0 to count - 1, each covering the slots its rule gives.
template <class Slots>
std::vector<std::string> KitPieces(const std::optional<RoleManager::Params>& params,
                                   const char* equipName, Slots slotsOf) {
    std::vector<std::string> out;
    if (!params || params->size() < 2) return out;
    const int32_t count = std::min(3, ClampedCount<int32_t>((*params)[0]));
    const int32_t level = ClampedCount<int32_t>((*params)[1]);
    const int32_t index = EquipManager::Instance()->GetEquipIndex(equipName);
    for (int32_t k = 0; k < count; ++k)
        out.push_back(std::to_string(index) + "_" + std::to_string(level) + "_" + slotsOf(k));
    return out;
}

}  // namespace

void BattleManager::InitRoleStartKit() {
    RoleManager* role = RoleManager::Instance();
    auto n = [](int32_t slot) { return std::to_string(slot); };
    InitBaseEquip(KitPieces(role->Sp_Qiandai(), "钱袋", [&](int32_t k) { return n(11 + k); }),
                  true);
    InitBaseEquip(
        KitPieces(role->Sp_Changjian(), "长剑",
                  [&](int32_t k) { return n(11 + k) + "-" + n(16 + k) + "-" + n(21 + k); }),
        false);
    InitBaseEquip(KitPieces(role->Sp_Bishou(), "匕首",
                            [&](int32_t k) { return n(11 + 5 * k) + "-" + n(12 + 5 * k); }),
                  false);
    InitBaseEquip(KitPieces(role->Sp_Hulu(), "酒葫芦",
                            [&](int32_t k) { return n(11 + k) + "-" + n(16 + k); }),
                  false);
}

void BattleManager::InitBaseEquip(const std::vector<std::string>& baseData, bool isLucky) {
    BattleEquipShop* shop = BattleEquipShop::Instance();
    TempBag* strip = TempBag::Existing();
    GameObject* slots = bagGridBg.get();
    for (const std::string& text : baseData) {
        std::optional<PieceString> parsed = ParsePiece(text);
        GameObject* tmpl = parsed && parsed->index >= 0 &&
                                   static_cast<size_t>(parsed->index) < shop->equipArr.size()
                               ? shop->equipArr[static_cast<size_t>(parsed->index)].get()
                               : nullptr;
        if (!tmpl || !strip || parsed->level < 1 || parsed->level > 5) {
            engine::Log::Warning("开局装备无效，未放入背包: " + text);
            continue;
        }
        // Each slot must hold a free bag cell: a kit never lands on another piece, nor
        // beside the bag.
        std::vector<BagCube*> cells;
        for (int32_t slot : parsed->slots) {
            BagCube* cell = FreeBagCellOn(slots, slot);
            if (!cell || std::find(cells.begin(), cells.end(), cell) != cells.end()) break;
            cells.push_back(cell);
        }
        const size_t shape = tmpl->Find("cube") ? tmpl->Find("cube")->childCount() : 0;
        if (cells.size() != parsed->slots.size() || cells.size() != shape) {
            engine::Log::Warning("开局装备的格子已被占用或不在背包上，未放入背包: " + text);
            continue;
        }
        GameObject* node = engine::Instantiate(tmpl, strip->gameObject());
        node->SetActive(true);
        if (GameObject* adGo = node->Find("adGo")) engine::DestroyImmediate(adGo);
        auto* piece = node->GetComponent<Equip>();
        piece->Init(parsed->index, parsed->level);
        GameObject* cube = node->Find("cube");
        for (size_t k = 0; k < cells.size(); ++k) {
            auto* own = cube->child(k)->GetComponent<EquipCube>();
            own->curBagCube = cells[k];
            cells[k]->equipCube = own;
        }
        piece->InitPosOffline();
        engine::Tween::Kill(node);
        node->transform().SetLocalEulerAngles({0, 0, 0});
        if (isLucky) RoleManager::Instance()->GenerateLuckyPs(node, 0.3f, 0.7f);
    }
    if (Player* hero = Player::Existing()) hero->UpdateHealthByChangeEquip();
}

std::vector<std::string> BattleManager::GetCurAllEquipInfo() const {
    std::vector<std::string> out;
    EquipManager* equips = EquipManager::Instance();
    if (GameObject* bag = equipBag.get())
        for (GameObject* child : bag->children())
            if (auto* piece = child->GetComponent<Equip>()) {
                const std::string name = equips->GetEquipName(piece->equipIndex);
                out.push_back(name + "_合成等级Lv" + std::to_string(piece->equipLevel) +
                              "_局外等级Lv" + std::to_string(equips->GetEquipLevel(name)));
            }
    return out;
}

}  // namespace game
