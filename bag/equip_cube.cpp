/*
 * Keeps a piece's cell paired with the bag cell beneath it, first as a preview and then as an
 * occupant. StartCheck restarts a per-frame loop that refreshes curBagCube and its tint; StopCheck
 * ends the loop but leaves both as they were. UseEquip works on that last curBagCube, so a
 * ResetCurBagCube in between would make it do nothing.
 */
#include "bag/equip_cube.h"

#include "bag/bag_cube.h"
#include "bag/bag_rays.h"
#include "bag/equip.h"

namespace game {

Equip* EquipCube::Owner() {
    if (!equip) {
        engine::GameObject* holder = gameObject()->parent();
        engine::GameObject* piece = holder ? holder->parent() : nullptr;
        if (piece) equip = piece->GetComponent<Equip>();
    }
    return equip.get();
}

void EquipCube::Start() {
    Owner();
}

void EquipCube::StartCheck() {
    StopRoutine("CheckBag");
    StartRoutine(CheckBag(), "CheckBag");
}

void EquipCube::StopCheck() {
    StopRoutine("CheckBag");
}

engine::Routine EquipCube::CheckBag() {
    for (;;) {
        CheckOnce();
        co_await engine::NextFrame{};
    }
}

void EquipCube::CheckOnce() {
    BagCube* hit = bagrays::Under<BagCube>(transform().position(), bagrays::kBagCellMask);
    if (!hit) {
        ResetCurBagCube();
        return;
    }
    if (hit != curBagCube) ResetCurBagCube();
    curBagCube = hit;
    Equip* piece = Owner();
    // Green needs the whole piece to fit, so a free cell turns yellow when the rest does not.
    if (piece && piece->CheckCouldPutdown())
        hit->SetColorToGreen();
    else if (!hit->equipCube)
        hit->SetColorToYellow();
    else
        hit->SetColorToRed();
}

void EquipCube::ResetCurBagCube() {
    if (!curBagCube) return;
    curBagCube->SetColorToKong();
    curBagCube = nullptr;
}

void EquipCube::UseEquip() {
    BagCube* bag = curBagCube.get();
    if (!bag) return;
    EquipCube* held = bag->equipCube.get();
    Equip* other = held ? held->Owner() : nullptr;
    // Without the Owner test a piece would remove itself when the bag cell still holds one of its
    // own cells.
    if (other && other != Owner()) other->UnUseEquip();
    bag->equipCube = this;
    bag->SetColorToKong();
}

void EquipCube::UpgradeEquip() {
    if (Equip* piece = Owner()) piece->UpgradeEquip();
}

void EquipCube::UnUseEquip() {
    if (Equip* piece = Owner()) piece->UnUseEquip();
}

}  // namespace game
