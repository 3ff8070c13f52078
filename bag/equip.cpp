/*
 * Carries a piece through a drag: the press frees its bag cells and starts the cell checks, and
 * the release tries a merge in the strip, a merge in the bag, a placement and last a return to the
 * strip. Those decisions read the bag links held by the cells in childCubeArr. The shared
 * inMoveEquip flag admits one drag at a time, so both release and destruction of a held piece
 * clear it. Merges and ad offers can finish later, so their callbacks hold Refs and test them
 * before touching a piece.
 */
#include "bag/equip.h"

#include "bag/bag_cube.h"
#include "bag/bag_rays.h"
#include "bag/equip_cube.h"
#include "bag/temp_bag.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/audio_manager.h"
#include "core/ta_manager.h"
#include "core/tool_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/fields.h"
#include "engine/ui/image.h"
#include "menu/guide_manager.h"
#include "menu/head_manager.h"
#include "menu/npc_manager.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

bool AtGuide(int32_t step, int32_t small) {
    return GuideManager::Instance()->At(step, small);
}

// Found through the strip's parent. Without a strip the result is null, and a pressed piece then
// stays under its old parent.
engine::GameObject* TempMove() {
    TempBag* strip = TempBag::Existing();
    engine::GameObject* parent = strip ? strip->gameObject()->parent() : nullptr;
    return parent ? parent->Find("tempMove") : nullptr;
}

// The numbered effect under the picture, gone after three seconds.
void PlayPs(engine::GameObject* image, int index) {
    const auto& arr = BattleManager::Instance()->battlePsArr;
    // A missing picture, an index outside the array or an empty slot just skips the effect, so the
    // level change that asked for it still stands.
    if (!image || index < 0 || static_cast<size_t>(index) >= arr.size() || !arr[index]) return;
    engine::GameObject* ps = engine::Instantiate(arr[index].get(), image);
    ps->SetActive(true);
    ps->transform().SetLocalPosition({0, 0, 0});
    engine::Destroy(ps, 3);
}

const char* MergeMode() {
    const BattleManager* battle = BattleManager::Instance();
    // The order decides if several flags are set: the first match wins, and the last name is used
    // when none is.
    if (battle->inNationBattle) return "全国大赛";
    if (battle->inGoldBattle) return "一站";
    if (battle->inDcBattle) return "每日";
    return "主线";
}

}  // namespace

void Equip::ReadCells() {
    // Runs again on each accepted press, so the old entries have to go first or every cell would
    // be listed twice.
    childCubeArr.clear();
    for (EquipCube* cell : gameObject()->GetComponentsInChildren<EquipCube>(true))
        childCubeArr.emplace_back(cell);
}

void Equip::Init(int32_t index, int32_t level) {
    // Index and level come first because the lookups and the picture below read them.
    equipIndex = index;
    equipLevel = level;
    EquipManager* equips = EquipManager::Instance();
    drawLevel = equips->GetEquipLevel(equips->GetEquipName(equipIndex));
    maxMergeLevel = equips->GetMaxMergeLevel(equipIndex);
    UpdateEquipImage();
    // The tilt is looks only: it never shifts a seeded draw of the shop.
    float tilt = engine::Random::Cosmetic().Range(-20.f, 20.f);
    engine::Tween::LocalRotate(gameObject(), {0, 0, tilt}, 0.3f);
    ReadCells();
}

void Equip::UpdateEquipImage() {
    engine::GameObject* image = gameObject()->Find("image");
    if (!image) return;
    EquipManager* equips = EquipManager::Instance();
    int32_t form = 0;
    // From level 5 the picture depends on a form kept per equipment name, not per piece. If none
    // is recorded, form 1 is stored and later pieces of that name share it. Lower levels pass form
    // 0.
    if (equipLevel >= 5) {
        auto& forms = *BattleManager::Instance()->doubleEquipStateDic;
        const std::string name = equips->GetEquipName(equipIndex);
        if (!forms.contains(name)) forms.insert(name, 1);
        form = forms.at(name);
        // The picture is redrawn on each level change; this test keeps a second effect from being
        // stacked on the first.
        if (!dmPsGo)
            if (engine::GameObject* ps = equips->GetDoubleEquipPs(equipIndex, form)) {
                dmPsGo = engine::Instantiate(ps, image);
                dmPsGo->SetActive(true);
            }
    }
    if (auto* picture = image->GetComponent<engine::Image>()) {
        picture->sprite = equips->GetEquipSprite(equipIndex, equipLevel, form);
        picture->SetNativeSize();
    }
    // Each redraw starts at 0.85 and grows to 1 in 0.35 seconds, with OutBack overshooting
    // slightly before it settles.
    image->transform().SetLocalScale({0.85f, 0.85f, 0.85f});
    engine::Tween::Scale(image, 1, 0.35f).SetEase(engine::Ease::OutBack);
}

bool Equip::IsAdLocked() const {
    engine::GameObject* adGo = gameObject()->Find("adGo");
    return adGo && adGo->activeSelf();
}

BagCube* Equip::FirstBagCube() const {
    // Null stands for three cases: no cells, a first cell that is gone, or no bag cell under it.
    return childCubeArr.empty() || !childCubeArr[0] ? nullptr : childCubeArr[0]->curBagCube.get();
}

bool Equip::CheckCouldPutdown() const {
    for (const auto& cell : childCubeArr)
        if (cell && !cell->curBagCube) return false;
    return true;
}

Equip* Equip::CheckCouldMergeTemp() {
    if (equipLevel >= maxMergeLevel) return nullptr;
    auto* own = gameObject()->GetComponent<engine::BoxCollider>();
    // The piece's own box is switched off so that it does not catch the ray. The loop leaves by
    // break, not return, so that the box is switched on again on every path.
    if (own) own->SetEnabled(false);
    Equip* found = nullptr;
    // The ray starts 10 units before the piece and runs along +z: from z 0 it starts at -10 and
    // passes through the piece's position.
    const engine::Vec3 from = transform().position() + engine::Vec3{0, 0, -10};
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
             from, {0, 0, 1}, bagrays::kRayLength, bagrays::kEquipCellMask)) {
        auto* cell = hit.gameObject()->GetComponent<EquipCube>();
        Equip* other = cell ? cell->Owner() : nullptr;
        if (!other || other == this) continue;
        // A piece whose first cell lies over the bag never merges this way; that case belongs to
        // CheckCouldMerge.
        if (!FirstBagCube() && other->equipIndex == equipIndex && other->equipLevel == equipLevel &&
            !other->IsAdLocked()) {
            found = other;
            break;
        }
    }
    if (own) own->SetEnabled(true);
    return found;
}

bool Equip::CheckCouldMerge() const {
    if (equipLevel >= maxMergeLevel) return false;
    for (const auto& cell : childCubeArr) {
        BagCube* bag = cell ? cell->curBagCube.get() : nullptr;
        EquipCube* held = bag ? bag->equipCube.get() : nullptr;
        Equip* other = held ? held->Owner() : nullptr;
        // Owners are compared by index and level, not by identity, so a piece lying across two
        // twins passes. OnPointerUp then takes the one under the first cell.
        if (!other || other->equipIndex != equipIndex || other->equipLevel != equipLevel)
            return false;
    }
    return true;
}

void Equip::StartRayCheckBag() {
    for (auto& cell : childCubeArr)
        if (cell) cell->StartCheck();
}

void Equip::StopRayCheckBag() {
    for (auto& cell : childCubeArr)
        if (cell) cell->StopCheck();
}

void Equip::OnPointerDown(engine::PointerEvent& e) {
    BattleManager* battle = BattleManager::Instance();
    if (battle->inMoveEquip) return;
    // Asked before anything changes, so a press refused by the tutorial leaves the piece and its
    // links as they were.
    if (!GuidePointerDown()) return;
    ReadCells();
    // The bag cells forget the piece, while its own cells keep their curBagCube. If the bag cells
    // still named it, a release on the same spot would make CheckCouldMerge find the piece as its
    // own twin.
    for (auto& cell : childCubeArr)
        if (cell && cell->curBagCube) cell->curBagCube->equipCube = nullptr;

    engine::Transform& t = transform();
    engine::Vec3 pointer = bagrays::PointerWorld(e.position);
    t.SetPosition(pointer);
    engine::Vec3 local = t.localPosition();
    local.z = 0;
    // Shifts the piece so that its movePos child, not its origin, sits under the pointer. With
    // unit scale, pointer x 3 and movePos x 0.5 put the piece at 2.5 and make offset 0.5; when the
    // pointer moves to 4, OnDrag places it at 3.5.
    if (engine::GameObject* movePos = gameObject()->Find("movePos"))
        local = local - movePos->transform().localPosition();
    t.SetLocalPosition(local);
    offset = pointer - t.position();

    engine::Tween::LocalRotate(gameObject(), {0, 0, 0}, 0.3f);
    // The piece leaves the strip before the strip is sorted, so the sort runs without it among the
    // children.
    if (engine::GameObject* tempMove = TempMove()) gameObject()->SetParent(tempMove);
    if (TempBag* strip = TempBag::Existing()) strip->SortTempBag();

    StartRayCheckBag();
    downPos = pointer;
    dragTime = 0;
    if (Player* hero = Player::Existing()) hero->UpdateHealthByChangeEquip();
    // Decided once per press; OnDrag reads the flag on each move instead of asking again.
    couldRandomBuff = CheckCouldRandomBuff();
    if (couldRandomBuff) UpdateRandomState();
    UpdateBagBuffState();

    // Marks this piece as the one whose press was accepted. Drag and release events are ignored
    // without it, and OnDestroy uses it to know whether the shared flag is its own to clear.
    inDown = true;
    battle->inMoveEquip = true;
    AudioManager::Instance()->PlayAudio("拖拽装备", false);
    ShowSameEquip();
}

void Equip::OnDrag(engine::PointerEvent& e) {
    if (!inDown) return;
    transform().SetPosition(bagrays::PointerWorld(e.position) - offset);
    // Grows only with drag events, so a press held perfectly still stays at 0 and can count as a
    // tap.
    dragTime += engine::Time::deltaTime();
    if (couldRandomBuff) UpdateRandomState();
    UpdateBagBuffState();
}

void Equip::UnlockThen(Action action) {
    engine::Ref<Equip> self(this);
    engine::Ref<engine::GameObject> adGo(gameObject()->Find("adGo"));
    // On success the lock object is destroyed before the action runs. On failure the lock stays
    // and the piece goes back to the strip.
    OpenAdPop(
        [adGo, action] {
            if (adGo) engine::Destroy(adGo.get());
            if (action) action();
        },
        [self] {
            if (self) self->ResetToBag();
        });
}

bool Equip::MergeOrHandOff(Action merge) {
    auto& forms = *BattleManager::Instance()->doubleEquipStateDic;
    // Merging two level 4 pieces makes level 5, the first level that needs a form. The popup
    // receives the merge as its callback, and a name that already has a form skips the choice.
    if (equipLevel == 4 && !forms.contains(EquipManager::Instance()->GetEquipName(equipIndex))) {
        // Until a form is chosen the piece waits in the strip and takes no presses.
        SetEnabled(false);
        BattleManager::Instance()->OpenDoubleEquipSelectPop(equipIndex, gameObject(), merge);
    } else if (IsAdLocked()) {
        UnlockThen(merge);
        return true;
    } else {
        merge();
    }
    return false;
}

void Equip::OnDestroy() {
    // A piece that is not held must leave the shared flag alone, since another piece may be in the
    // middle of a drag.
    if (!inDown) return;
    inDown = false;
    if (BattleManager* battle = BattleManager::Existing()) battle->inMoveEquip = false;
}

void Equip::OnPointerUp(engine::PointerEvent& e) {
    if (!inDown) return;
    // Both flags are cleared before any branch, so no early return below can leave the other
    // pieces blocked.
    inDown = false;
    BattleManager::Instance()->inMoveEquip = false;
    StopRayCheckBag();

    engine::Ref<Equip> self(this);
    const bool adBefore = IsAdLocked();
    bool adPopOpened = false;
    // The order matters: a piece lying on its twin also has a bag cell under every cell, so it
    // would pass CheckCouldPutdown. The merge checks therefore come before placement.
    if (Equip* target = CheckCouldMergeTemp()) {
        engine::Ref<Equip> to(target);
        adPopOpened = MergeOrHandOff([self, to] {
            if (self) self->MergeOntoTemp(to);
        });
    } else if (CheckCouldMerge()) {
        // The target is the piece under the first cell now: the choice may come later.
        engine::Ref<Equip> to(FirstBagCube()->equipCube->Owner());
        adPopOpened = MergeOrHandOff([self, to] {
            if (self) self->MergeOntoBag(to);
        });
    } else if (!CheckCouldPutdown()) {
        ResetToBag();
    } else if (AtGuide(1, 4)) {
        ResetToBag();
        return;
    } else if (adBefore) {
        adPopOpened = true;
        UnlockThen([self] {
            if (self) self->PutDown();
        });
    } else {
        PutDown();
    }
    // An action run above may have taken the piece away, and everything below reads its members.
    if (!self) return;

    // A tap. Not after an ad offer of the release above: a second opening would
    // replace that offer's failure, which is what sends the piece back.
    engine::Vec3 pointer = bagrays::PointerWorld(e.position);
    // Both limits must hold: 0.1 units after 0.03 seconds of dragging is a tap, the same distance
    // after 0.06 seconds is not. The piece has already been placed or sent back by then.
    if (!adPopOpened && (pointer - downPos).Length() < kTapDistance && dragTime <= kTapSeconds) {
        if (IsAdLocked()) {
            engine::Ref<engine::GameObject> adGo(gameObject()->Find("adGo"));
            OpenAdPop(
                [adGo] {
                    if (adGo) engine::Destroy(adGo.get());
                },
                [] {});
        } else {
            BattleManager::Instance()->ShowEquipInfo(equipIndex, equipLevel);
        }
    }
    ClearRandomState(true);
    ResetSameEquip();
}

void Equip::MergeOntoTemp(engine::Ref<Equip> target) {
    if (!target) {
        // The twin went while the choice was open: the piece stays in the strip.
        SetEnabled(true);
        ResetToBag();
        return;
    }
    // No press may pick the piece up during its 0.2 second flight, because it is destroyed at the
    // end.
    SetEnabled(false);
    engine::Ref<Equip> self(this);
    engine::Tween::Move(gameObject(), target->transform().position(), 0.2f)
        .SetEase(engine::Ease::InBack)
        .OnComplete([self, target] {
            // The target gains its level when the flight ends, not at release, and is tested again
            // because it may go in between. It is upgraded even if the flying piece is already
            // gone.
            if (target) target->UpgradeEquip();
            if (self) engine::Destroy(self->gameObject());
            AudioManager::Instance()->PlayAudio("合成装备", false);
        });
}

void Equip::MergeOntoBag(engine::Ref<Equip> target) {
    BagCube* under = target ? target->FirstBagCube() : nullptr;
    // Checked afresh because a form choice or an ad may have been open since release: the target
    // may be destroyed, pushed into the strip or off its bag cell.
    if (!target || !target->CheckIsInBag() || !under) {
        SetEnabled(true);
        ResetToBag();
        return;
    }
    SetEnabled(false);
    // Where the first cell lies: the target's cell under it, or its first cell.
    engine::Vec3 to = under->transform().position();
    if (BagCube* mine = FirstBagCube()) to = mine->transform().position();
    if (AtGuide(1, 4)) {
        GuideManager::Instance()->smallStep = 5;
        NPCManager::Instance()->HideChat();
    }
    GuideAfterBagMerge();
    engine::Ref<Equip> self(this);
    engine::Tween::Move(gameObject(), to, 0.2f)
        .SetEase(engine::Ease::InBack)
        .OnComplete([self, target] {
            if (target) target->UpgradeEquip();
            if (self) {
                for (auto& cell : self->childCubeArr)
                    if (cell) cell->ResetCurBagCube();
                engine::Destroy(self->gameObject());
            }
            // Comes after the upgrade, so the hero's health is worked out with the target's new
            // level.
            if (Player* hero = Player::Existing()) hero->UpdateHealthByChangeEquip();
            AudioManager::Instance()->PlayAudio("合成装备", false);
        });
}

void Equip::PutDown() {
    for (auto& cell : childCubeArr)
        if (cell) cell->UseEquip();
    // The parent is what CheckIsInBag tests. It also makes the piece a candidate for the random
    // level changes and for the pulse of ShowSameEquip.
    gameObject()->SetParent(BattleManager::Instance()->equipBag.get());
    // Moving the origin onto the bag cell under the first cell lines up the whole shape, since the
    // other cells move with it.
    if (BagCube* first = FirstBagCube())
        engine::Tween::Move(gameObject(), first->transform().position(), 0.2f);
    if (Player* hero = Player::Existing()) hero->UpdateHealthByChangeEquip();
    GuideAfterPutDown();
    AudioManager::Instance()->PlayAudio("放置装备", false);
}

void Equip::UnUseEquip() {
    // Further pushes within kUnuseCooldown return at once, so several arriving together put the
    // piece into the strip just once.
    if (!unuseCd) return;
    unuseCd = false;
    engine::Ref<Equip> self(this);
    ToolManager::Instance()->Delay(kUnuseCooldown, [self] {
        if (self) self->unuseCd = true;
    });
    for (auto& cell : childCubeArr) {
        BagCube* bag = cell ? cell->curBagCube.get() : nullptr;
        // The link is cleared only while it still names this piece's cell. If another piece has
        // claimed the bag cell by now, clearing it would wipe out that claim.
        if (bag && bag->equipCube == cell) bag->equipCube = nullptr;
    }
    ResetToBag();
}

void Equip::ResetToBag() {
    if (TempBag* strip = TempBag::Existing()) strip->InsertToTempBag(gameObject());
    engine::Ref<Equip> self(this);
    engine::Tween::DelayedCall(0.3f, [self] {
        // Tested when the 0.3 seconds are over, so the finger hint is dropped if the piece has
        // gone or the tutorial has moved on.
        if (!self || !AtGuide(1, 4)) return;
        GuideManager* guide = GuideManager::Instance();
        if (guide->firstBishou)
            guide->ShowDragFinger(self->transform().position(),
                                  guide->firstBishou->transform().position());
    });
    for (auto& cell : childCubeArr)
        if (cell) cell->ResetCurBagCube();
}

void Equip::InitPosOffline() {
    gameObject()->SetParent(BattleManager::Instance()->equipBag.get());
    // Has to run before FirstBagCube, which reads element 0 of the list filled here.
    ReadCells();
    if (BagCube* first = FirstBagCube()) transform().SetPosition(first->transform().position());
}

void Equip::UpgradeEquip() {
    // There is no upper limit here; callers keep it. The merge checks compare with maxMergeLevel,
    // and the random upgrade takes pieces up to level 3.
    ++equipLevel;
    UpdateEquipImage();
    PlayPs(gameObject()->Find("image"), kUpgradePs);
    // Going from 2 to 3 ends here. Going from 3 to 4 updates the head and reports the plain name,
    // and from 4 to 5 the name of the form is reported.
    if (equipLevel < 4) return;
    EquipManager* equips = EquipManager::Instance();
    const std::string name = equips->GetEquipName(equipIndex);
    std::string reported = name;
    if (equipLevel >= 5) {
        auto& forms = *BattleManager::Instance()->doubleEquipStateDic;
        // The redraw above has normally recorded a form. It returns early when the picture is
        // missing, and form 1 is then assumed.
        reported = equips->GetDoubleSpName(equipIndex, forms.contains(name) ? forms.at(name) : 1);
    } else {
        HeadManager::Instance()->UpdateHead(name, 0);
    }
    TAManager::Instance()->Merge(equipLevel, reported, MergeMode(),
                                 EnemyManager::Instance()->waveCount, equips->GetEquipLevel(name));
}

void Equip::DowngradeEquip() {
    // Level 1 stays at 1, though the redraw and the effect still play.
    equipLevel = std::max(1, equipLevel - 1);
    UpdateEquipImage();
    PlayPs(gameObject()->Find("image"), kDowngradePs);
}

void Equip::ShowSameEquip() {
    // Emptied before the level test, so that a piece at its top level does not keep the partners
    // of an earlier drag for ResetSameEquip.
    huxiEquipList.clear();
    if (equipLevel >= maxMergeLevel) return;
    auto gather = [this](engine::GameObject* holder) {
        if (!holder) return;
        for (engine::GameObject* child : holder->children()) {
            auto* other = child->GetComponent<Equip>();
            // A dragged piece that found no tempMove is still a child of the bag or strip, so it
            // has to be left out by identity.
            if (other && other != this && other->equipIndex == equipIndex &&
                other->equipLevel == equipLevel && !other->IsAdLocked())
                huxiEquipList.emplace_back(other);
        }
    };
    gather(BattleManager::Instance()->equipBag.get());
    if (TempBag* strip = TempBag::Existing()) gather(strip->gameObject());
    for (auto& other : huxiEquipList) {
        engine::GameObject* image = other->gameObject()->Find("image");
        if (!image) continue;
        image->transform().SetLocalScale({1, 1, 1});
        // Stops a pop still running from UpdateEquipImage, which would pull on the same scale.
        // Starting from exactly 1 makes the pulse swing between 1 and 1.08.
        engine::Tween::Kill(image);
        engine::Tween::Scale(image, 1.08f, 0.35f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine);
    }
}

void Equip::ResetSameEquip() {
    for (auto& other : huxiEquipList) {
        // Partners destroyed since the press are null here and skipped.
        if (!other) continue;
        engine::GameObject* image = other->gameObject()->Find("image");
        if (!image) continue;
        image->transform().SetLocalScale({1, 1, 1});
        // The pulse loops without end, so it has to be killed; the scale is set to 1 because a
        // kill alone would leave the picture at its size in mid-swing.
        engine::Tween::Kill(image);
    }
}

bool Equip::CheckIsMagicWeapon() const {
    return GetEquipType() == "魔法武器";
}

bool Equip::CheckIsPhysicalWeapon() const {
    const std::string type = GetEquipType();
    return type == "物理近战武器" || type == "物理远程武器";
}

std::string Equip::GetEquipType() const {
    return EquipManager::Instance()->GetEquipType(equipIndex);
}

int32_t Equip::GetElement() const {
    return EquipManager::Instance()->GetEquipElement(equipIndex, equipLevel);
}

bool Equip::CheckIsInBag() const {
    engine::GameObject* parent = gameObject()->parent();
    // Goes by the parent, not the cell links: a piece held under tempMove is not in the bag even
    // while its cells lie over bag cells.
    return parent && parent == BattleManager::Instance()->equipBag.get();
}

void Equip::Describe(engine::TypeBuilder<Equip>& b) {
    // Only index and level are registered; drawLevel and maxMergeLevel are looked up from the
    // index in Init.
    b.Field("equipIndex", &Equip::equipIndex).Field("equipLevel", &Equip::equipLevel);
}

}  // namespace game
