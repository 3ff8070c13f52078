#pragma once
// A bag cell: one square of a bag piece. While its piece is dragged it looks every
// frame for the board slot below it and tints that slot by how the piece fits.
#include "bag/bag_tint.h"
#include "bag/equip_cube.h"
#include "engine/scene/routine.h"

namespace game {

class BagCubeKong;
class BagMove;

class BagCube : public BagTintTarget {
  public:
    engine::Ref<EquipCube> equipCube;  // the equipment cell on this bag cell
    // At rest: the slot below. While dragged: the free slot below now, or none.
    engine::Ref<BagCubeKong> bagCubeKong;

    // Whether the cell belongs to the main bag.
    bool CheckIsMain() const;
    EquipCube* GetEquipCube() const { return equipCube.get(); }
    void SetEquipCube(EquipCube* equip) { equipCube = equip; }
    // The per-frame hover check of a dragged piece.
    void StartRayCheck();
    void StopRayCheck();
    // Tints the remembered slot idle and forgets it.
    void ResetCurBagCube();
    // Whether this cell's hover lies over the slot now.
    bool Hovers(const BagCubeKong* slot) const;

    void Start() override;
    static void Describe(engine::TypeBuilder<BagCube>& b);

  protected:
    engine::Image* TintImage() override;

  private:
    engine::Routine CheckBag();
    void CheckOnce();
    // The slot this cell's hover tinted last, free or taken.
    engine::Ref<BagCubeKong> tinted_;
};

}  // namespace game
