// The neighbour-buff preview while a piece is dragged: the bag cells its traits would
// reach show an outline, the placed pieces that would gain show an arrow, and those
// play a short effect when the piece is let go. In the national match the turn
// arrow tells that the piece lies over a bag cell with a national buff. Display only:
// nothing of the bag or the pieces changes.
#include <algorithm>
#include <cmath>
#include <string>

#include "bag/bag_cube.h"
#include "bag/bag_rays.h"
#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "bag/equip_cube.h"
#include "bag/nation_buff.h"
#include "battle/battle_manager.h"
#include "engine/base/math.h"

namespace game {

namespace {

using engine::GameObject;

// Index into the battle manager's battlePsArr; PlayBuffPs checks it against the array size.
constexpr int kBuffPs = 10;
constexpr float kBuffPsSeconds = 2;

// A trait taken in this battle.
bool Chosen(const char* name) {
    const BattleExpManager* exp = BattleExpManager::Existing();
    return exp &&
           std::find(exp->selectName.begin(), exp->selectName.end(), name) != exp->selectName.end();
}

struct Offset {
    int dx, dy;
};

// The reach of each pattern, in cell pitches from each of the piece's cells.
std::vector<Offset> PatternOffsets(int32_t pattern) {
    // Adds four cells to each side, the nearest first on either side.
    auto row = [](std::vector<Offset>& out) {
        for (int k = 1; k <= 4; ++k) out.push_back({k, 0});
        for (int k = 1; k <= 4; ++k) out.push_back({-k, 0});
    };
    std::vector<Offset> out;
    // Pattern 2 gives 10 offsets (one up, one down, eight in the row) and pattern 4 gives 20
    // (eight in the row, twelve in the column). Type 0 lands in the default, the four direct
    // neighbours.
    switch (pattern) {
        case 1:
            return {{1, 0}, {-1, 0}};
        case 2:
            out = {{0, 1}, {0, -1}};
            row(out);
            return out;
        case 3:
            row(out);
            return out;
        case 4:
            row(out);
            for (int k = 1; k <= 6; ++k) out.push_back({0, k});
            for (int k = 1; k <= 6; ++k) out.push_back({0, -k});
            return out;
        default:
            return {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    }
}

// Not an offset pattern: callers must handle it before ForEachReached, since PatternOffsets would
// treat 5 as the four direct neighbours.
constexpr int32_t kWholeBag = 5;

// Calls at(point) for every point the pattern reaches from each of the piece's cells.
template <class F>
void ForEachReached(const std::vector<engine::Ref<EquipCube>>& cells, int32_t pattern, F at) {
    // Points can repeat or fall on the piece itself. Two cells side by side with pattern 1 give
    // four points, two of them on the piece's own cells, so the callers filter what they find.
    const std::vector<Offset> offsets = PatternOffsets(pattern);
    for (const auto& own : cells) {
        if (!own) continue;
        const engine::Vec3 from = own->transform().position();
        for (Offset o : offsets)
            at(from + engine::Vec3{o.dx * bagrays::kPitch, o.dy * bagrays::kPitch, 0});
    }
}

void ShowChild(GameObject* at, const char* path, bool show) {
    if (GameObject* child = at ? at->Find(path) : nullptr) child->SetActive(show);
}

bool ChildShows(GameObject* at, const char* path) {
    GameObject* child = at ? at->Find(path) : nullptr;
    return child && child->activeSelf();
}

// Order counts: the same items in another order are a difference. The near lists are built in a
// fixed scan order, so an unchanged reach compares equal.
template <class T>
bool SameList(const std::vector<engine::Ref<T>>& a, const std::vector<engine::Ref<T>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].get() != b[i].get()) return false;
    return true;
}

template <class T>
bool Listed(const std::vector<engine::Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const auto& r) { return r.get() == item; });
}

}  // namespace

bool Equip::CheckCouldRandomBuff() const {
    // Second-form traits count only from level 5, so a hat at level 3 with nothing but 地之魔法帽
    // chosen gives false.
    const bool top = equipLevel >= 5;
    switch (equipIndex) {
        case 5:
            return Chosen("手套强化物理攻速") || Chosen("手套群体强化攻速");
        case 4:
            return Chosen("魔法帽强化魔攻") || Chosen("魔法帽群体强化魔攻") ||
                   (top && (Chosen("地之魔法帽") || Chosen("暗之魔法帽")));
        case 1:
            return top && Chosen("水之剑辅助击杀回血");
        case 8:
            return top && Chosen("地之斧被辅助叠盾强化");
        case 13:
            return top && Chosen("炎爆术");
        case 18:
            return Chosen("戒指四周暴击");
        case 16:
            return top && Chosen("光之腰带");
        default:
            return false;
    }
}

// The widest reach is tested first, so the whole bag wins when both traits are chosen; without
// either the ring reaches its four direct neighbours.
int32_t Equip::GetRingRandomType() const {
    if (Chosen("戒指全体暴击")) return 5;
    if (Chosen("戒指同行列暴击")) return 4;
    return 0;
}

// Merges the reaches of the hat's traits into one pattern. A magic attack trait alone gives 0, the
// four neighbours; with the range trait it gives 2, the row plus one up and down. The range trait
// without magic attack gives 3, the row only, and the earth hat alone gives 1, left and right.
int32_t Equip::GetMofamaoRandomType() const {
    const bool a = Chosen("魔法帽强化魔攻") || Chosen("魔法帽群体强化魔攻");
    const bool e = Chosen("地之魔法帽");
    const bool r = Chosen("地之魔法帽范围强化");
    if (a) return r ? 2 : 0;
    if (r) return 3;
    return e ? 1 : 0;
}

int32_t Equip::RandomType() const {
    if (equipIndex == 1) return 1;
    if (equipIndex == 18) return GetRingRandomType();
    if (equipIndex == 4) return GetMofamaoRandomType();
    return 0;
}

// Tells whether the given piece would gain from this one. It judges only the kind of piece and the
// chosen traits, not distance, so the caller passes pieces already found in reach.
bool Equip::CheckCouldArrow(const Equip& equip) const {
    if (!equip.CheckIsInBag()) return false;
    const bool weapon = equip.CheckIsMagicWeapon() || equip.CheckIsPhysicalWeapon();
    const bool top = equipLevel >= 5;
    switch (equipIndex) {
        case 4:
            return (equip.CheckIsMagicWeapon() &&
                    (Chosen("魔法帽强化魔攻") || Chosen("魔法帽群体强化魔攻"))) ||
                   (equip.GetEquipType() == "防具" && top && Chosen("地之魔法帽")) ||
                   (weapon && top && Chosen("暗之魔法帽"));
        case 5:
            return equip.CheckIsPhysicalWeapon();
        case 1:
            return equip.GetElement() == 2;
        case 8:
            return equip.GetEquipType() == "防具";
        case 13:
            // A fire book at level 5 gets no arrow, only one at level 4 or below.
            return equip.equipIndex == 13 && equip.equipLevel <= 4 && Chosen("炎爆术");
        case 18:
            return weapon && Chosen("戒指四周暴击");
        case 16:
            return weapon && top && Chosen("光之腰带");
        default:
            return false;
    }
}

std::vector<engine::Ref<BagCube>> Equip::GetNearBag() const {
    std::vector<engine::Ref<BagCube>> out;
    // Compares with each cell's curBagCube, so the result depends on the cells' own checks having
    // found what lies beneath them.
    auto underMe = [this](const BagCube* cell) {
        return std::any_of(childCubeArr.begin(), childCubeArr.end(), [cell](const auto& own) {
            return own && own->curBagCube.get() == cell;
        });
    };
    // Drops misses, repeats and cells the piece itself covers, so each bag cell is listed once, in
    // the order it was first reached.
    auto add = [&](BagCube* cell) {
        if (cell && !Listed(out, cell) && !underMe(cell)) out.emplace_back(cell);
    };
    const int32_t pattern = RandomType();
    // The whole bag needs no ray tests: the grid's children are taken directly, and those without
    // a BagCube are dropped by add.
    if (pattern == kWholeBag) {
        if (GameObject* grid = BattleManager::Instance()->bagGrid.get())
            for (GameObject* child : grid->children()) add(child->GetComponent<BagCube>());
        return out;
    }
    ForEachReached(childCubeArr, pattern, [&](engine::Vec3 point) {
        add(bagrays::Under<BagCube>(point, bagrays::kBagCellMask));
    });
    return out;
}

std::vector<engine::Ref<Equip>> Equip::GetNearEquip() const {
    std::vector<engine::Ref<Equip>> out;
    // A piece on a bag cell under this one would be pushed out: it is not a neighbour.
    auto pushedOut = [this](const Equip* piece) {
        return std::any_of(childCubeArr.begin(), childCubeArr.end(), [piece](const auto& own) {
            BagCube* cell = own ? own->curBagCube.get() : nullptr;
            EquipCube* there = cell ? cell->equipCube.get() : nullptr;
            return there && there->Owner() == piece;
        });
    };
    // A neighbour with several cells in reach is hit several times but listed once.
    auto add = [&](Equip* piece) {
        if (piece && piece != this && !Listed(out, piece) && !pushedOut(piece))
            out.emplace_back(piece);
    };
    const int32_t pattern = RandomType();
    if (pattern == kWholeBag) {
        if (GameObject* bag = BattleManager::Instance()->equipBag.get())
            for (GameObject* child : bag->children()) add(child->GetComponent<Equip>());
        return out;
    }
    ForEachReached(childCubeArr, pattern, [&](engine::Vec3 point) {
        auto* cell = bagrays::Under<EquipCube>(point, bagrays::kEquipCellMask);
        add(cell ? cell->Owner() : nullptr);
    });
    return out;
}

// Call repeatedly while the piece is dragged. An unset list means no preview is up and one may be
// built; a set list is only compared with the present reach. Lists are stored only when not empty,
// so a build that found nothing is tried again on the next call.
void Equip::UpdateRandomState() {
    // The bag cells: a changed reach starts the preview afresh; off the bag the last
    // marks stay.
    if (nearBagList) {
        const auto now = GetNearBag();
        if (!nearBagList->empty() && !now.empty() && !SameList(*nearBagList, now)) {
            ClearRandomState(false);
            // ClearRandomState has unset both lists, so this inner call builds anew and cannot
            // recurse further. It also deals with the pieces, hence the return.
            UpdateRandomState();
            return;
        }
    } else if (CheckCouldPutdown()) {
        // Outlines go up only where the piece could be put down.
        auto now = GetNearBag();
        for (const auto& cell : now) ShowChild(cell->gameObject(), "outline", true);
        if (!now.empty()) nearBagList = std::move(now);
    }
    // The pieces, by the same rule.
    if (nearEquipList) {
        const auto now = GetNearEquip();
        if (!nearEquipList->empty() && !now.empty() && !SameList(*nearEquipList, now)) {
            ClearRandomState(false);
            UpdateRandomState();
        }
        return;
    }
    if (!CheckCouldPutdown()) return;
    auto now = GetNearEquip();
    // The axe's buff flows back to itself: its own arrow is what the others point at.
    const bool toSelf = equipIndex == 8;
    ShowChild(gameObject(), "arrow", toSelf);
    ShowChild(gameObject(), "arrow/forOther", toSelf);
    GameObject* ownArrow = gameObject()->Find("arrow/forOther");
    for (const auto& piece : now) {
        // Neighbours that gain nothing stay in the list without an arrow, because the list tracks
        // the reach and not the gain.
        if (!CheckCouldArrow(*piece)) continue;
        GameObject* node = piece->gameObject();
        ShowChild(node, "arrow", true);
        ShowChild(node, "arrow/forOther", !toSelf);
        ShowChild(node, "arrow/forSelf", toSelf);
        GameObject* forSelf = node->Find("arrow/forSelf");
        if (!toSelf || !forSelf || !ownArrow) continue;
        // Points from the neighbour's arrow to the axe's own arrow.
        const engine::Vec3 d = ownArrow->transform().position() - forSelf->transform().position();
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Angle from the up axis, counter-clockwise: an axe straight above gives 0, one straight
        // to the right gives atan2(-1, 0), which is -90 degrees. When the two arrows coincide
        // there is no direction, and 0 is used.
        const float deg = len < 0.00001f ? 0.f : std::atan2(-d.x, d.y) * 180.f / 3.14159265f;
        forSelf->transform().SetEulerAngles({0, 0, deg});
    }
    if (!now.empty()) nearEquipList = std::move(now);
}

// With pudown true the piece has been let go and the effects play; with false the marks are only
// taken down, as when the reach changes. Either way both lists end unset, which lets the next
// update build a new preview.
void Equip::ClearRandomState(bool pudown) {
    ShowChild(gameObject(), "arrow/forOther", false);
    ShowChild(gameObject(), "arrow", false);
    if (nearBagList)
        for (const auto& cell : *nearBagList)
            if (cell) ShowChild(cell->gameObject(), "outline", false);
    nearBagList.reset();
    bool anyArrow = false;
    if (nearEquipList)
        for (const auto& piece : *nearEquipList) {
            // The visible arrow is the record of who gains, so it must be read before it is
            // hidden. The Ref is tested because a listed piece may be gone by now.
            if (!piece || !ChildShows(piece->gameObject(), "arrow")) continue;
            anyArrow = true;
            ShowChild(piece->gameObject(), "arrow", false);
            if (pudown && equipIndex != 8) piece->PlayBuffPs();
        }
    nearEquipList.reset();
    // The axe gains from its neighbours, so the effect plays once on the axe, however many arrows
    // were shown; for other pieces it plays on each neighbour that had one.
    if (pudown && equipIndex == 8 && anyArrow) PlayBuffPs();
    // The turn arrow outlives a mere change of reach, since UpdateBagBuffState controls it during
    // the drag; only letting go hides it here.
    if (pudown && ChildShows(gameObject(), "turnArrow")) {
        ShowChild(gameObject(), "turnArrow", false);
        PlayBuffPs();
    }
}

void Equip::UpdateBagBuffState() {
    // Where the piece does not fit, the turn arrow keeps its last state instead of being hidden.
    if (!BattleManager::Instance()->inNationBattle || !CheckCouldPutdown()) return;
    // One cell of the piece over a buffed bag cell is enough.
    const bool onBuff = std::any_of(childCubeArr.begin(), childCubeArr.end(), [](const auto& own) {
        BagCube* cell = own ? own->curBagCube.get() : nullptr;
        return cell && cell->gameObject()->GetComponentInChildren<NationBuff>();
    });
    ShowChild(gameObject(), "turnArrow", onBuff);
}

void Equip::PlayBuffPs() {
    const auto& arr = BattleManager::Instance()->battlePsArr;
    // Index 10 needs an array of at least 11 entries with that slot filled; otherwise the effect
    // is skipped.
    if (static_cast<size_t>(kBuffPs) >= arr.size() || !arr[kBuffPs]) return;
    GameObject* ps = engine::Instantiate(arr[kBuffPs].get(), gameObject());
    ps->SetActive(true);
    // Plays where the arrow sits if the piece has one; otherwise the effect keeps the place it got
    // as a child of the piece.
    if (GameObject* arrow = gameObject()->Find("arrow"))
        ps->transform().SetPosition(arrow->transform().position());
    engine::Destroy(ps, kBuffPsSeconds);
}

}  // namespace game
