#pragma once
// An equipment piece on the preparation screen: a picture over a small shape of
// cells that the player drags from the strip onto the bag, moves inside the bag, or
// drops onto an identical piece to merge the two into one of the next level.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/type_info.h"
#include "engine/ui/events.h"

namespace game {

class BagCube;
class EquipCube;

class Equip : public engine::Component,
              public engine::IPointerDownHandler,
              public engine::IPointerUpHandler,
              public engine::IDragHandler {
  public:
    using Action = std::function<void()>;

    // A tap: a release this close to the press (world units), after this much drag time.
    static constexpr float kTapDistance = 0.15f;
    static constexpr float kTapSeconds = 0.05f;
    // Pushed out of the bag, a piece ignores another push for this long (game time).
    static constexpr float kUnuseCooldown = 0.1f;
    // The effects played on the picture by an upgrade and a downgrade.
    static constexpr int kUpgradePs = 8;
    static constexpr int kDowngradePs = 59;

    int32_t equipIndex = 0;
    int32_t equipLevel = 1;
    int32_t drawLevel = 0;  // the collection level outside battle, taken at creation
    int32_t maxMergeLevel = 4;
    std::vector<engine::Ref<EquipCube>> childCubeArr;  // element 0 is the first cell
    engine::Ref<engine::GameObject> battleCell;        // the fight cell made at go
    engine::Vec3 offset, downPos;
    float dragTime = 0;
    bool inDown = false;
    bool couldRandomBuff = false;  // this drag shows the neighbour preview
    // The preview of this drag: the bag cells outlined and the pieces examined.
    std::optional<std::vector<engine::Ref<BagCube>>> nearBagList;
    std::optional<std::vector<engine::Ref<Equip>>> nearEquipList;
    bool unuseCd = true;
    engine::Ref<engine::GameObject> dmPsGo;  // the second-form effect of a level-5 piece
    std::vector<engine::Ref<Equip>> huxiEquipList;

    void Init(int32_t equipIndex, int32_t equipLevel);
    void UpdateEquipImage();

    // Every cell has a bag cell under it, free or taken.
    bool CheckCouldPutdown() const;
    // The strip piece the dragged piece may merge onto, or null.
    Equip* CheckCouldMergeTemp();
    // Every cell lies on a bag cell held by a twin of this piece.
    bool CheckCouldMerge() const;
    void StartRayCheckBag();
    void StopRayCheckBag();
    // Pushes the piece out of the bag into the strip.
    void UnUseEquip();
    // Back into the strip by its x.
    void ResetToBag();
    // A restored piece: straight onto the bag cell under its first cell, whose links
    // the caller has set.
    void InitPosOffline();
    void UpgradeEquip();
    void DowngradeEquip();
    void OpenAdPop(Action successAction, Action failAction);
    // The merge-partner pulse while dragged.
    void ShowSameEquip();
    void ResetSameEquip();

    // The neighbour-buff preview and the national buff arrow: display only.
    bool CheckCouldRandomBuff() const;
    // The reach patterns of the ring and of the magic hat.
    int32_t GetRingRandomType() const;
    int32_t GetMofamaoRandomType() const;
    // Whether a reached piece in the bag gets an arrow from this one.
    bool CheckCouldArrow(const Equip& equip) const;
    void UpdateRandomState();
    void ClearRandomState(bool pudown);
    void UpdateBagBuffState();
    // The effect a piece reached by the preview plays when the drag ends.
    void PlayBuffPs();

    bool CheckIsMagicWeapon() const;
    bool CheckIsPhysicalWeapon() const;
    std::string GetEquipType() const;
    int32_t GetElement() const;
    bool CheckIsInBag() const;
    bool BuffArrowIsForOther() const { return equipIndex != 8; }
    // A child "adGo" that is active.
    bool IsAdLocked() const;
    // The bag cell under the first cell, or null.
    BagCube* FirstBagCube() const;

    void OnPointerDown(engine::PointerEvent& e) override;
    void OnDrag(engine::PointerEvent& e) override;
    void OnPointerUp(engine::PointerEvent& e) override;
    // A piece held when it goes (the shop's refresh replaces the strip's goods) lets
    // the other buttons work again.
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<Equip>& b);

  private:
    // The reach pattern of this piece, and what it reaches now.
    int32_t RandomType() const;
    std::vector<engine::Ref<BagCube>> GetNearBag() const;
    std::vector<engine::Ref<Equip>> GetNearEquip() const;
    void ReadCells();
    void PutDown();
    void MergeOntoTemp(engine::Ref<Equip> target);
    // Merges onto the piece that held the first cell's bag cell at release.
    void MergeOntoBag(engine::Ref<Equip> target);
    // The release's action behind the second-form choice and the ad lock; true when
    // it opened the ad offer.
    bool MergeOrHandOff(Action merge);
    void UnlockThen(Action action);

    // Tutorial gates (equip_guide.cpp).
    bool GuidePointerDown();
    void GuideAfterPutDown();
    void GuideAfterBagMerge();
    bool GuideEmptyStripCheck();
};

}  // namespace game
