#include "app/driver/autoplay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/driver/driver.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/type_info.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace driver {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kColumns = 5, kRows = 7, kSlots = kColumns * kRows;
constexpr int kDragFrames = 8;
constexpr int kSettleFrames = 24;   // after an action, for its tweens to end
constexpr float kLocalPitch = 167;  // one cell in a piece's own units

bool Active(const GameObject* o) {
    return o && o->activeInHierarchy();
}

// The game's components are known here by their registered type names only: the
// executable reaches no game code of its own, whichever copy of the game is in use.
bool Holds(const GameObject* o, std::string_view type) {
    for (auto& c : o->components())
        if (const engine::TypeInfo* info = engine::Components::Of(*c); info && info->name == type)
            return true;
    return false;
}

// The active objects at and below root that hold a component of the type.
std::vector<GameObject*> ActiveHolders(GameObject* root, std::string_view type) {
    std::vector<GameObject*> out;
    if (!Active(root)) return out;
    if (Holds(root, type)) out.push_back(root);
    for (GameObject* child : root->children())
        for (GameObject* o : ActiveHolders(child, type)) out.push_back(o);
    return out;
}

GameObject* At(GameObject* root, const char* path) {
    return root ? root->Find(path) : nullptr;
}

Vec2 ScreenOfUi(GameObject* o) {
    auto& t = o->transform();
    Vec2 centre = t.isRect ? (Vec2{0.5f, 0.5f} - t.pivot) * t.rectSize() : Vec2{};
    return engine::LocalToScreenPoint(*o, centre);
}

// A press at the screen point reaches the node: nothing lies over it there (a fade, a
// neighbour in the strip).
bool OnTop(const GameObject* node, Vec2 screen) {
    for (GameObject* o = engine::EventSystem::RaycastTop(screen); o; o = o->parent())
        if (o == node) return true;
    return false;
}

// Where a press reaches the node: its centre, else the first uncovered point of a
// grid over its rect (a piece in the strip may hang over part of a button).
std::optional<Vec2> PressPoint(GameObject* node) {
    auto& t = node->transform();
    if (!t.isRect) {
        const Vec2 at = ScreenOfUi(node);
        return OnTop(node, at) ? std::optional<Vec2>(at) : std::nullopt;
    }
    for (float fy : {0.5f, 0.25f, 0.75f})
        for (float fx : {0.5f, 0.3f, 0.7f, 0.1f, 0.9f}) {
            const Vec2 at =
                engine::LocalToScreenPoint(*node, (Vec2{fx, fy} - t.pivot) * t.rectSize());
            if (OnTop(node, at)) return at;
        }
    return std::nullopt;
}

// A live button: shown, interactable, grown to its size, not wholly covered.
bool Pressable(GameObject* node) {
    if (!Active(node)) return false;
    auto* button = node->GetComponent<engine::Button>();
    if (!button || !button->interactable) return false;
    // Pop-ups grow in: a button is pressed once it and what holds it stand at full size.
    for (GameObject* o = node; o && o->name != "Canvas"; o = o->parent())
        if (std::fabs(o->transform().localScale().x - 1) > 0.02f) return false;
    return PressPoint(node).has_value();
}

Vec2 ScreenOfWorld(Vec3 world) {
    return engine::Camera::main()->WorldToScreenPoint(world).xy();
}

float ParseNumber(const std::string& text) {
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    return end == text.c_str() ? -1 : v;
}

std::string TextOf(GameObject* node) {
    auto* label = node ? node->GetComponent<engine::Text>() : nullptr;
    return label ? label->visibleText() : std::string();
}

// The board as the screen shows it: the slots' places, the pitch between them, and
// what covers each slot.
struct Board {
    std::vector<Vec3> slot;
    Vec3 right, down;  // one slot to the right, one row down
    bool bag[kSlots] = {};
    bool piece[kSlots] = {};
    bool waiting[kSlots] = {};  // extension pieces put down in bag edit

    // The slot a world point lies on, or -1.
    int SlotAt(Vec3 p) const {
        const float pitch = right.Length();
        for (int i = 0; i < static_cast<int>(slot.size()); ++i)
            if (Vec3::Distance(Vec3{p.x, p.y, slot[i].z}, slot[i]) < pitch * 0.4f) return i;
        return -1;
    }
    // The slot dx columns and dy rows from s, or -1 off the board.
    static int Offset(int s, int dx, int dy) {
        const int c = s % kColumns + dx, r = s / kColumns + dy;
        return c < 0 || c >= kColumns || r < 0 || r >= kRows ? -1 : r * kColumns + c;
    }
};

// The placed pieces; in bag edit they hang under the bag's grid.
GameObject* PlacedPieces(GameObject* bag) {
    GameObject* placed = At(bag, "equip");
    return placed ? placed : At(bag, "grid/equip");
}

std::optional<Board> ReadBoard(GameObject* bag) {
    GameObject* slots = At(bag, "gridBg");
    if (!slots || slots->childCount() < static_cast<size_t>(kSlots)) return std::nullopt;
    Board b;
    for (int i = 0; i < kSlots; ++i)
        b.slot.push_back(slots->child(static_cast<size_t>(i))->transform().position());
    b.right = b.slot[1] - b.slot[0];
    b.down = b.slot[kColumns] - b.slot[0];
    // Out of bag edit the bag stands centred, off the board's lattice: the slots are
    // read where the bag's cells say they are.
    GameObject* grid = At(bag, "grid");
    const auto cells = grid ? ActiveHolders(grid, "BagCube") : std::vector<GameObject*>{};
    if (!cells.empty()) {
        const Vec3 c = cells[0]->transform().position();
        size_t nearest = 0;
        for (size_t i = 1; i < b.slot.size(); ++i)
            if (Vec3::Distance(b.slot[i], c) < Vec3::Distance(b.slot[nearest], c)) nearest = i;
        const Vec3 shift{c.x - b.slot[nearest].x, c.y - b.slot[nearest].y, 0};
        for (Vec3& p : b.slot) p = p + shift;
    }
    auto mark = [&b](bool* marks, const auto& cells) {
        for (auto* cell : cells)
            if (int s = b.SlotAt(cell->transform().position()); s >= 0) marks[s] = true;
    };
    mark(b.bag, cells);
    if (GameObject* placed = PlacedPieces(bag)) mark(b.piece, ActiveHolders(placed, "EquipCube"));
    return b;
}

// A piece's cells in its own layout, as slot steps from its first cell, and the step
// from its first cell to the point it is held by.
struct Shape {
    std::vector<std::pair<int, int>> cells;
    Vec2 hold;  // in slots: x right, y down
    GameObject* first = nullptr;
};

std::optional<Shape> ShapeOf(GameObject* piece, bool equipment) {
    GameObject* cube = At(piece, "cube");
    if (!cube || cube->childCount() == 0) return std::nullopt;
    Shape s;
    const Vec3 base = cube->transform().localPosition();
    std::vector<Vec3> local;
    for (GameObject* cell : cube->children()) {
        const bool isCell = Holds(cell, equipment ? "EquipCube" : "BagCube");
        if (isCell) local.push_back(base + cell->transform().localPosition());
    }
    if (local.empty()) return std::nullopt;
    s.first = cube->child(0);
    for (const Vec3& p : local)
        s.cells.emplace_back(static_cast<int>(std::lround((p.x - local[0].x) / kLocalPitch)),
                             static_cast<int>(std::lround((local[0].y - p.y) / kLocalPitch)));
    if (GameObject* hold = piece->Find("movePos")) {
        const Vec3 h = hold->transform().localPosition();
        s.hold = {(h.x - local[0].x) / kLocalPitch, (local[0].y - h.y) / kLocalPitch};
    }
    return s;
}

// The first slot, in slot order, where every cell of the shape lands on a slot that
// `free` allows; and, when `joining`, one of them next to the bag.
int FirstFit(const Board& b, const Shape& shape, auto free, bool joining) {
    for (int s = 0; s < kSlots; ++s) {
        bool fits = true, touches = !joining;
        for (auto [dx, dy] : shape.cells) {
            const int at = Board::Offset(s, dx, dy);
            if (at < 0 || !free(at)) {
                fits = false;
                break;
            }
            for (auto [nx, ny] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                if (int n = Board::Offset(at, nx, ny); n >= 0 && b.bag[n]) touches = true;
        }
        if (fits && touches) return s;
    }
    return -1;
}

std::string SpriteOf(GameObject* piece) {
    GameObject* image = At(piece, "image");
    auto* picture = image ? image->GetComponent<engine::Image>() : nullptr;
    return picture ? picture->sprite : std::string();
}

}  // namespace

Autoplay& Bot() {
    static Autoplay bot;
    return bot;
}

void Autoplay::Reset() {
    steps_.clear();
    phaseView_ = nullptr;
    inPhase_ = false;
    tried_.clear();
    batchUsable_ = false;
}

bool Autoplay::Tried(const GameObject* good) const {
    return std::ranges::any_of(tried_, [good](const auto& t) { return t == good; });
}

void Autoplay::Click(GameObject* node) {
    const Vec2 at = PressPoint(node).value_or(ScreenOfUi(node));
    steps_.push_back({Step::Down, at});
    steps_.push_back({Step::Up, at});
    Wait(kSettleFrames);
}

void Autoplay::Drag(Vec2 from, Vec2 to) {
    steps_.push_back({Step::Down, from});
    for (int i = 1; i <= kDragFrames; ++i)
        steps_.push_back({Step::Move, from + (to - from) * (static_cast<float>(i) / kDragFrames)});
    steps_.push_back({Step::Up, to});
    Wait(kSettleFrames);
}

void Autoplay::Wait(int frames) {
    for (int i = 0; i < frames; ++i) steps_.push_back({Step::Wait, {}});
}

void Autoplay::AfterFrame() {
    if (!on) return;
    if (!steps_.empty()) {
        const Step step = steps_.front();
        steps_.pop_front();
        if (step.kind == Step::Down) engine::Input::PointerDown(step.at);
        if (step.kind == Step::Move) engine::Input::PointerMove(step.at);
        if (step.kind == Step::Up) engine::Input::PointerUp(step.at);
        return;
    }
    Plan();
}

void Autoplay::Plan() {
    if (HandlePops()) return;
    GameObject* view = engine::Find("Canvas/BattleUI/BattleUI");
    GameObject* ready = At(view, "ReadyGo");
    if (!Active(ready)) {
        inPhase_ = false;
        return;
    }
    if (!inPhase_ || phaseView_.get() != view) {
        // A new preparation phase: its goods come once the view is back in place.
        inPhase_ = true;
        phaseView_ = view;
        tried_.clear();
        batchUsable_ = false;
        Wait(kSettleFrames);
        return;
    }
    if (engine::Tween::IsTweening(view)) return;
    if (GameObject* grid = At(view, "bagParent/bag/grid"); grid && engine::Tween::IsTweening(grid))
        return;
    // Goods slide into the strip and close up behind a piece taken from it: a press
    // waits until they stand still, or it lands on a neighbour.
    if (GameObject* strip = At(view, "ReadyGo/tempBag"))
        for (GameObject* good : strip->children())
            if (engine::Tween::IsTweening(good)) return;
    PlanPreparation(view);
}

bool Autoplay::HandlePops() {
    GameObject* pops = engine::Find("Canvas/BattleUI/Pop");
    if (!pops) return false;
    for (GameObject* pop : pops->children()) {
        if (!Active(pop)) continue;
        const std::string& name = pop->name;
        if (name == "SettlePop") return true;  // the script's to leave
        if (name == "tianfuPop") {
            if (GameObject* card = At(pop, "content/grid/0/btn"); Pressable(card)) Click(card);
            return true;
        }
        if (name == "doubleEquipPop") {
            if (GameObject* form = At(pop, "content/cell1/btn"); Pressable(form)) Click(form);
            return true;
        }
        // Any other pop-up is an offer or a notice: declined.
        if (GameObject* close = At(pop, "content/closeBtn"); Pressable(close)) Click(close);
        return true;
    }
    return false;
}

bool Autoplay::PlanPreparation(GameObject* view) {
    GameObject* bag = At(view, "bagParent/bag");
    GameObject* strip = At(view, "ReadyGo/tempBag");
    std::optional<Board> board = ReadBoard(bag);
    if (!board || !strip) return false;
    if (GameObject* waiting = At(view, "bagParent/tempAdd"))
        for (GameObject* cell : ActiveHolders(waiting, "BagCube"))
            if (int s = board->SlotAt(cell->transform().position()); s >= 0)
                board->waiting[s] = true;

    auto slotPoint = [&b = *board](int s, Vec2 steps) {
        return b.slot[static_cast<size_t>(s)] + b.right * steps.x + b.down * steps.y;
    };
    // In bag edit the equipment pieces are locked: the bag pieces go down first, then
    // bag edit ends.
    GameObject* exit = At(view, "ReadyGo/bagExitBtn");
    const bool editing = Active(exit);
    for (GameObject* good : strip->children()) {
        if (!Active(good) || Tried(good)) continue;
        if (Active(good->Find("adGo"))) continue;  // ads are declined
        const bool equipment = Holds(good, "Equip");
        const bool extension = Holds(good, "BagMove");
        if ((!equipment && !extension) || (equipment && editing)) continue;
        std::optional<Shape> shape = ShapeOf(good, equipment);
        if (!shape) continue;
        const Vec2 from = ScreenOfWorld(shape->first->transform().position());
        if (!OnTop(good, from)) continue;  // tried again once uncovered
        if (extension && !editing) {
            // Bag edit first: picked up and let go above the strip, the piece goes back
            // and the bag stands on the board's slots.
            Drag(from, from + Vec2{0, 150});
            return true;
        }
        if (extension) {
            // Held where it was pressed: its first cell goes onto the slot.
            tried_.emplace_back(good);
            const int s = FirstFit(
                *board, *shape, [&b = *board](int at) { return !b.bag[at] && !b.waiting[at]; },
                true);
            if (s < 0) continue;
            Drag(from, ScreenOfWorld(slotPoint(s, {0, 0})));
            batchUsable_ = true;
            return true;
        }
        tried_.emplace_back(good);
        // A twin in the bag takes it.
        const std::string sprite = SpriteOf(good);
        GameObject* twin = nullptr;
        if (GameObject* placed = PlacedPieces(bag))
            for (GameObject* p : placed->children())
                if (SpriteOf(p) == sprite) twin = p;
        if (twin)
            if (std::optional<Shape> target = ShapeOf(twin, true)) {
                const Vec3 onto = target->first->transform().position() +
                                  board->right * shape->hold.x + board->down * shape->hold.y;
                Drag(from, ScreenOfWorld(onto));
                batchUsable_ = true;
                return true;
            }
        const int s = FirstFit(
            *board, *shape, [&b = *board](int at) { return b.bag[at] && !b.piece[at]; }, false);
        if (s < 0) continue;
        Drag(from, ScreenOfWorld(slotPoint(s, shape->hold)));
        batchUsable_ = true;
        return true;
    }
    if (editing) {
        if (Pressable(exit)) {
            Click(exit);
            return true;
        }
        return false;
    }
    GameObject* buttons = At(view, "ReadyGo/normalBtn");
    if (!Active(buttons)) buttons = At(view, "ReadyGo/guideBtn");
    if (!buttons) return false;
    if (batchUsable_) {
        batchUsable_ = false;
        if (GameObject* free = At(buttons, "freeBtn"); Pressable(free)) {
            Click(free);
            return true;
        }
        GameObject* roll = At(buttons, "rollBtn");
        const float price = ParseNumber(TextOf(At(roll, "price")));
        const float silver = ParseNumber(TextOf(engine::Find("Canvas/BattleUI/top/goldBg/count")));
        if (Pressable(roll) && price >= 0 && silver >= price) {
            Click(roll);
            return true;
        }
    }
    if (GameObject* go = At(buttons, "battleBtn"); Pressable(go)) {
        Click(go);
        inPhase_ = false;
        Wait(kSettleFrames);
        return true;
    }
    return false;
}

BotBattle PlayChapterBattle(int64_t maxFrames) {
    BotBattle out;
    GameObject* enter = engine::Find("Canvas/MainTab/ZhangjieTab/btnGrid/btn");
    auto* button = enter ? enter->GetComponent<engine::Button>() : nullptr;
    if (!button) return out;
    button->onClick.Invoke();
    Autoplay& bot = Bot();
    bot.Reset();
    bot.on = true;
    GameObject* settle = engine::Find("Canvas/BattleUI/Pop/SettlePop");
    while (settle && out.frames < maxFrames) {
        engine::Engine::RunFrame(1.0 / 60);
        bot.AfterFrame();
        out.gameSeconds += engine::Time::deltaTime();
        ++out.frames;
        if (settle->activeSelf()) {
            out.settled = true;
            break;
        }
    }
    bot.on = false;
    return out;
}

void RegisterAutoplayCommands() {
    Driver::OnFrame([] { Bot().AfterFrame(); });
    Driver::Register("autoplay", [](Context& c) {
        c.need(1, "autoplay on|off");
        const std::string& v = c.arg(0);
        if (v != "on" && v != "off") c.Error("usage: autoplay on|off");
        Bot().Reset();
        Bot().on = v == "on";
        c.Out("autoplay " + v);
    });
}

}  // namespace driver
