// The role's start kit: star traits that put pieces into a new battle's bag, written
// as piece strings and placed by InitBaseEquip; and the analytics list of the pieces
// in the bag.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "bag/bag_cube.h"
#include "bag/bag_cube_kong.h"
#include "bag/battle_equip_shop.h"
#include "bag/equip.h"
#include "bag/equip_cube.h"
#include "bag/temp_bag.h"
#include "battle/battle_manager.h"
#include "battle/battle_record_strings.h"
#include "battle/player.h"
#include "core/counter.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

using engine::GameObject;

// The bag cell lying on the board slot, when it holds no piece yet.
BagCube* FreeBagCellOn(GameObject* slots, int32_t slot) {
    // The slot number is also the child's position under slots. The sign is tested before the
    // cast, since a negative number would turn into a huge index.
    GameObject* node = slot >= 0 && slot < BattleManager::kBoardSlots && slots
                           ? slots->child(static_cast<size_t>(slot))
                           : nullptr;
    auto* kong = node ? node->GetComponent<BagCubeKong>() : nullptr;
    BagCube* cell = kong ? kong->curBagCube.get() : nullptr;
    return cell && !cell->equipCube ? cell : nullptr;
}

// The kit's pieces k = 0 to count - 1, each covering the slots its rule gives.
template <class Slots>
std::vector<std::string> KitPieces(const std::optional<RoleManager::Params>& params,
                                   const char* equipName, Slots slotsOf) {
    std::vector<std::string> out;
    // The first parameter is the number of pieces and the second their level; a trait without both
    // gives no pieces.
    if (!params || params->size() < 2) return out;
    // At most three pieces are made, so k stays within 0 to 2. Parameters 5 and 2 give three
    // pieces of level 2.
    const int32_t count = std::min(3, ClampedCount<int32_t>((*params)[0]));
    const int32_t level = ClampedCount<int32_t>((*params)[1]);
    const int32_t index = EquipManager::Instance()->GetEquipIndex(equipName);
    for (int32_t k = 0; k < count; ++k)
        out.push_back(records::WritePiece({index, level, slotsOf(k)}));
    return out;
}

}  // namespace

// The kits are placed one after another and their slots overlap: the first piece of each wants
// slot 11. An earlier kit therefore has priority, and a later piece that meets a taken slot is
// skipped. Changing the order changes which pieces a role with several of these traits starts
// with.
void BattleManager::InitRoleStartKit() {
    RoleManager* role = RoleManager::Instance();
    using Slots = std::vector<int32_t>;
    InitBaseEquip(KitPieces(role->Sp_Qiandai(), "钱袋", [](int32_t k) { return Slots{11 + k}; }),
                  true);
    InitBaseEquip(KitPieces(role->Sp_Changjian(), "长剑",
                            [](int32_t k) {
                                // Three slots with a step of 5: k = 0 covers 11, 16, 21 and k = 1
                                // covers 12, 17, 22.
                                return Slots{11 + k, 16 + k, 21 + k};
                            }),
                  false);
    InitBaseEquip(KitPieces(role->Sp_Bishou(), "匕首",
                            [](int32_t k) {
                                // Here the pieces themselves are 5 apart: 11 and 12, then 16 and
                                // 17, then 21 and 22.
                                return Slots{11 + 5 * k, 12 + 5 * k};
                            }),
                  false);
    InitBaseEquip(KitPieces(role->Sp_Hulu(), "酒葫芦",
                            [](int32_t k) {
                                // For k = 1 the slots are 12 and 17.
                                return Slots{11 + k, 16 + k};
                            }),
                  false);
}

// Takes each string through reading, the kind test, the search for cells and placing. A piece that
// fails is logged and skipped, and the ones after it are still tried.
void BattleManager::InitBaseEquip(const std::vector<std::string>& baseData, bool isLucky) {
    for (const std::string& text : baseData) {
        std::optional<records::PieceRecord> piece = records::ReadPiece(text);
        // This test has to come first, because FreeCellsFor and PlacePiece use the index on
        // equipArr without checking it.
        if (!piece || !PieceKindFits(*piece, kTopMergeLevel)) {
            engine::Log::Warning("开局装备无效，未放入背包: " + text);
            continue;
        }
        // A kit never lands on another piece, nor beside the bag.
        std::vector<BagCube*> cells = FreeCellsFor(*piece);
        if (cells.empty()) {
            engine::Log::Warning("开局装备的格子已被占用或不在背包上，未放入背包: " + text);
            continue;
        }
        GameObject* node = PlacePiece(*piece, cells);
        if (node && isLucky) RoleManager::Instance()->GenerateLuckyPs(node, 0.3f, 0.7f);
    }
    // Runs once after the whole list, even when no piece was placed.
    if (Player* hero = Player::Existing()) hero->UpdateHealthByChangeEquip();
}

// The index must lie within both kLastEquipIndex and the loaded templates, and its template must
// exist. Levels run from 1 to topLevel, both included.
bool BattleManager::PieceKindFits(const records::PieceRecord& piece, int32_t topLevel) const {
    const auto& templates = BattleEquipShop::Instance()->equipArr;
    return piece.index >= 0 && piece.index <= kLastEquipIndex &&
           static_cast<size_t>(piece.index) < templates.size() &&
           templates[static_cast<size_t>(piece.index)] && piece.level >= 1 &&
           piece.level <= topLevel;
}

// Returns the bag cells in the order of the piece's slots, or nothing at all if one slot fails, so
// a piece is not placed in part. The index must have passed PieceKindFits.
std::vector<BagCube*> BattleManager::FreeCellsFor(const records::PieceRecord& piece) const {
    GameObject* tmpl =
        BattleEquipShop::Instance()->equipArr[static_cast<size_t>(piece.index)].get();
    GameObject* cube = tmpl->Find("cube");
    // The template's cell count fixes how many slots a piece needs; a string with two slots for a
    // three-cell piece is refused.
    if (!cube || cube->childCount() != piece.slots.size()) return {};
    std::vector<BagCube*> cells;
    for (int32_t slot : piece.slots) {
        BagCube* cell = FreeBagCellOn(bagGridBg.get(), slot);
        // A slot named twice passes the free test both times, as nothing is occupied yet, so
        // repeats are looked for separately.
        if (!cell || std::find(cells.begin(), cells.end(), cell) != cells.end()) return {};
        cells.push_back(cell);
    }
    return cells;
}

// Makes the piece under the strip and, if cells are given, ties it to them. The cells must be in
// the order of the cube's children and no more than those. Null is returned when there is no
// strip.
GameObject* BattleManager::PlacePiece(const records::PieceRecord& piece,
                                      const std::vector<BagCube*>& cells) {
    TempBag* strip = TempBag::Existing();
    if (!strip) return nullptr;
    GameObject* tmpl =
        BattleEquipShop::Instance()->equipArr[static_cast<size_t>(piece.index)].get();
    GameObject* node = engine::Instantiate(tmpl, strip->gameObject());
    node->SetActive(true);
    if (GameObject* adGo = node->Find("adGo")) engine::DestroyImmediate(adGo);
    auto* equip = node->GetComponent<Equip>();
    equip->Init(piece.index, piece.level);
    // Without cells the piece waits in the strip.
    if (cells.empty()) {
        strip->SortTempBag();
        return node;
    }
    GameObject* cube = node->Find("cube");
    for (size_t k = 0; k < cells.size(); ++k) {
        auto* own = cube->child(k)->GetComponent<EquipCube>();
        // The link is set on both sides: SlotUnder follows curBagCube when the battle is saved,
        // and FreeBagCellOn sees from equipCube that the cell is taken.
        own->curBagCube = cells[k];
        cells[k]->equipCube = own;
    }
    // Comes after the links, so the piece's cells already know the bag cells they belong to.
    equip->InitPosOffline();
    // Running tweens are stopped before the rotation is reset, or they could turn the piece again
    // afterwards.
    engine::Tween::Kill(node);
    node->transform().SetLocalEulerAngles({0, 0, 0});
    return node;
}

// Two levels appear in each text: the one on the piece itself and the one EquipManager holds for
// its name. A 长剑 of piece level 2 and manager level 5 gives "长剑_合成等级Lv2_局外等级Lv5".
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
