#pragma once
// A cell of an equipment piece, linked both ways with the bag cell it lies on. While
// its piece is dragged it looks every frame for the bag cell below it and tints that
// cell by how the piece fits.
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "engine/scene/type_info.h"

namespace game {

class BagCube;
class Equip;

class EquipCube : public engine::Component {
  public:
    // At rest in the bag: the bag cell it occupies. While dragged: the bag cell under
    // it, free or taken, or none.
    engine::Ref<BagCube> curBagCube;
    engine::Ref<Equip> equip;  // the owning piece

    // The owning piece: the Equip on the cell's grandparent.
    Equip* Owner();
    void StartCheck();
    void StopCheck();
    // Occupies the bag cell under the cell, pushing out another piece that lies there.
    void UseEquip();
    // Tints the bag cell idle and forgets it.
    void ResetCurBagCube();
    void UpgradeEquip();
    void UnUseEquip();

    void Start() override;
    static void Describe(engine::TypeBuilder<EquipCube>&) {}

  private:
    engine::Routine CheckBag();
    void CheckOnce();
};

}  // namespace game
