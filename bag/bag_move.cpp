/*
 * Moves a bag piece through press, drag and release, and settles which board slots its cells hold.
 * A press frees the piece's slots and starts the hover check of each cell, which keeps the free
 * slot below it in bagCubeKong. The release stops those checks and reads what they left: the piece
 * is put down, offered for an ad, or sent back. A slot's curBagCube and the cell's bagCubeKong
 * must agree at rest, while during a drag only the cell's side is set. The battle's inMoveEquip
 * flag lets one piece be held at a time.
 */
#include "bag/bag_move.h"

#include "bag/bag_cube.h"
#include "bag/bag_cube_kong.h"
#include "bag/bag_rays.h"
#include "bag/temp_bag.h"
#include "battle/battle_manager.h"
#include "core/audio_manager.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/physics/collider.h"
#include "engine/scene/fields.h"
#include "menu/guide_manager.h"
#include "menu/npc_manager.h"

namespace game {

namespace {

bool AtGuide(int32_t step, int32_t small) {
    auto* guide = GuideManager::Instance();
    return guide->guideStep == step && guide->smallStep == small;
}

}  // namespace

void BagMove::ReadCells() {
    bagCubes.clear();
    for (BagCube* cell : gameObject()->GetComponentsInChildren<BagCube>(true))
        bagCubes.emplace_back(cell);
}

// A single cell off the board, or over a taken slot, refuses the whole piece. The answer is as
// fresh as the cells' last hover check.
bool BagMove::CheckCouldPutdown() const {
    for (const auto& cell : bagCubes)
        if (cell && !cell->bagCubeKong) return false;
    return true;
}

// A cell asks this about a slot it has just left and names itself as the exception, so that only
// the other cells can keep the slot's tint.
bool BagMove::HoversOver(const BagCubeKong* slot, const BagCube* except) const {
    for (const auto& cell : bagCubes)
        if (cell && cell.get() != except && cell->Hovers(slot)) return true;
    return false;
}

engine::GameObject* BagMove::AdLock() const {
    return gameObject()->Find("adGo");
}

void BagMove::OnPointerDown(engine::PointerEvent& e) {
    BattleManager* battle = BattleManager::Instance();
    if (battle->inMoveEquip) return;
    if (AtGuide(3, 2)) GuideManager::Instance()->HideFinger();

    engine::Transform& t = transform();
    initPos = t.position();
    // An empty list, not a missing one: a piece from the strip adds no slots, and ResetToBag then
    // sends it back there.
    initKongList = KongList{};
    ReadCells();
    for (auto& cell : bagCubes) {
        BagCubeKong* slot = cell->bagCubeKong.get();
        if (!slot) continue;
        // Without this the hover check would take the piece's own old slots for occupied, and it
        // could not be put back where it lay.
        slot->curBagCube = nullptr;  // the cell keeps the slot as its own
        initKongList->emplace_back(slot);
    }
    engine::Vec3 pointer = bagrays::PointerWorld(e.position);
    // Pieces with a movePos child jump at the press, shifted by that child's local position from
    // the pointer.
    if (engine::GameObject* movePos = gameObject()->Find("movePos")) {
        t.SetPosition(pointer);
        engine::Vec3 local = t.localPosition();
        local.z = 0;
        t.SetLocalPosition(local - movePos->transform().localPosition());
    }
    // Taken after the jump, so dragging keeps the new grip. With the pointer at x 2 and the piece
    // at 1.5 the offset is 0.5, and a pointer at 3 puts the piece at 2.5.
    offset = pointer - t.position();
    downPos = pointer;
    dragTime = 0;
    engine::Tween::LocalRotate(gameObject(), {0, 0, 0}, 0.1f);
    for (auto& cell : bagCubes) cell->StartRayCheck();

    battle->AutoEnterEdit();
    inDown = true;
    battle->inMoveEquip = true;
    AudioManager::Instance()->PlayAudio("拖拽装备", false);
}

void BagMove::OnDrag(engine::PointerEvent& e) {
    if (!inDown) return;
    transform().SetPosition(bagrays::PointerWorld(e.position) - offset);
    // Time adds up only on drag events, so holding still adds nothing to the tap limit.
    dragTime += engine::Time::deltaTime();
}

void BagMove::OnDestroy() {
    if (!inDown) return;
    inDown = false;
    if (BattleManager* battle = BattleManager::Existing()) battle->inMoveEquip = false;
}

void BagMove::OnPointerUp(engine::PointerEvent& e) {
    if (!inDown) return;
    inDown = false;
    BattleManager::Instance()->inMoveEquip = false;
    // Checking stops first, so no later hover changes the slots settled below. Each cell still
    // remembers its free slot.
    for (auto& cell : bagCubes)
        if (cell) cell->StopRayCheck();

    // The ad's callbacks may run after the piece is gone, so they hold references and test them
    // rather than use this directly.
    engine::Ref<BagMove> self(this);
    bool adPopOpened = false;
    if (!CheckCouldPutdown()) {
        ResetToBag();
    } else if (engine::GameObject* lock = AdLock()) {
        adPopOpened = true;
        engine::Ref<engine::GameObject> adGo(lock);
        OpenAdPop(
            [self, adGo] {
                if (adGo) engine::Destroy(adGo.get());
                if (self) self->PutDown();
            },
            [self] {
                if (!self) return;
                // With the list gone ResetToBag chooses the strip, even for a piece picked up from
                // the board.
                self->initKongList.reset();
                for (auto& cell : self->bagCubes)
                    if (cell && cell->bagCubeKong) cell->bagCubeKong->curBagCube = nullptr;
                self->ResetToBag();
            });
    } else {
        PutDown();
    }

    // A tap on an ad-locked piece offers the ad that only unlocks it. Not after an
    // offer of the drop above: a second opening would replace that offer's failure,
    // which is what sends the piece back.
    engine::Vec3 pointer = bagrays::PointerWorld(e.position);
    // A release 0.1 units away after 0.03 seconds of dragging is a tap; one 0.2 units away is not.
    if (self && !adPopOpened && (pointer - downPos).Length() < kTapDistance &&
        dragTime <= kTapSeconds)
        if (engine::GameObject* lock = AdLock()) {
            engine::Ref<engine::GameObject> adGo(lock);
            OpenAdPop(
                [adGo] {
                    if (adGo) engine::Destroy(adGo.get());
                },
                nullptr);
        }
}

void BagMove::ResetToBag() {
    if (initKongList && !initKongList->empty()) {
        engine::Tween::Move(gameObject(), initPos, 0.2f);
        const KongList& slots = *initKongList;
        // Slots pair with cells by index, as the press filled the list in the order of bagCubes.
        for (size_t i = 0; i < slots.size() && i < bagCubes.size(); ++i) {
            BagCube* cell = bagCubes[i].get();
            BagCubeKong* slot = slots[i].get();
            if (!cell || !slot) continue;
            slot->curBagCube = cell;
            // Clears the hovered slot's tint and the cell's memory of it. It has to come before
            // the old slot is stored, or it would erase that one.
            cell->ResetCurBagCube();
            cell->bagCubeKong = slot;
        }
        return;
    }
    if (TempBag* strip = TempBag::Existing()) strip->InsertToTempBag(gameObject());
    for (auto& cell : bagCubes)
        if (cell) cell->ResetCurBagCube();
}

// Claims the remembered slots for the cells, then snaps the piece to the slot under its own
// origin. With no slot there, it stays where it was released.
void BagMove::PutDown() {
    for (auto& cell : bagCubes) {
        if (!cell || !cell->bagCubeKong) continue;
        cell->bagCubeKong->curBagCube = cell.get();
        cell->bagCubeKong->SetColorToKong();
    }
    if (BagCubeKong* slot = bagrays::Under<BagCubeKong>(transform().position(), bagrays::kSlotMask))
        engine::Tween::Move(gameObject(), slot->transform().position(), 0.2f);
    BattleManager* battle = BattleManager::Instance();
    if (!isMainBag) gameObject()->SetParent(battle->tempAddParent.get());

    if (AtGuide(3, 2) && GetCouldMerge()) {
        GuideManager* guide = GuideManager::Instance();
        guide->RemoveCanvas(gameObject());
        engine::GameObject* exitBtn = battle->bagExitBtn.get();
        guide->ShowMask(
            2, exitBtn,
            [] {
                GuideManager* g = GuideManager::Instance();
                g->ShowMask(2, nullptr, nullptr, g->GetFangTrans("合成区域"));
                if (TempBag* strip = TempBag::Existing()) g->AddCanvas(strip->gameObject(), 30);
                g->guideStep = 4;
                g->smallStep = 1;
                BattleManager::Instance()->SaveBattleData();
                NPCManager::Instance()->HideChat();
            },
            exitBtn);
    }
    AudioManager::Instance()->PlayAudio("放置装备", false);
}

// Casts a ray at the four neighbours of each cell: a cell at x 0 tests x 0.685 and -0.685, and
// likewise in y. An extension's own cells do not count, because CheckIsMain looks at the owning
// piece.
bool BagMove::GetCouldMerge() {
    ReadCells();
    const engine::Vec3 steps[] = {{bagrays::kPitch, 0, 0},
                                  {-bagrays::kPitch, 0, 0},
                                  {0, bagrays::kPitch, 0},
                                  {0, -bagrays::kPitch, 0}};
    for (auto& cell : bagCubes)
        for (const engine::Vec3& step : steps) {
            BagCubeKong* slot = bagrays::Under<BagCubeKong>(cell->transform().position() + step,
                                                            bagrays::kSlotMask);
            if (slot && slot->curBagCube && slot->curBagCube->CheckIsMain()) return true;
        }
    return false;
}

void BagMove::CheckCouldMerge() {
    if (GetCouldMerge()) {
        engine::GameObject* grid = BattleManager::Instance()->bagGrid.get();
        for (auto& cell : bagCubes) {
            // The cells must leave the piece before it is destroyed below, or they would go with
            // it. Their slot claims stay as they are.
            cell->gameObject()->SetParent(grid);
            if (auto* box = cell->gameObject()->GetComponent<engine::BoxCollider>())
                box->SetEnabled(true);
        }
        engine::Destroy(gameObject());
        return;
    }
    // Not touching the main bag means the strip, so the list is dropped and the slots are freed
    // before the cells forget them.
    initKongList.reset();
    for (auto& cell : bagCubes)
        if (cell->bagCubeKong) cell->bagCubeKong->curBagCube = nullptr;
    ResetToBag();
}

void BagMove::Describe(engine::TypeBuilder<BagMove>& b) {
    b.Field("isMainBag", &BagMove::isMainBag).Field("bagIndex", &BagMove::bagIndex);
}

}  // namespace game
