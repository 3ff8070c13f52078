/*
 * Shows a short message by copying a template under the canvas, moving the copy up with a tween
 * and destroying it when the move ends. While recording is on, GenerateTip also adds an entry to
 * one list shared by the whole process, and the tween's end callback fills in that entry's end
 * time.
 */
#include "core/tip_pop.h"

#include <cstdint>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "engine/ui/text.h"

namespace game {
namespace {

constexpr float kRise = 50;

struct Record {
    bool on = false;
    uint64_t generation = 0;  // moves on each clear, so a late end finds no stale entry
    std::vector<ShownTip> shown;
};

Record& Rec() {
    static Record r;
    return r;
}

}  // namespace

void TipPop::Describe(engine::TypeBuilder<TipPop>& b) {
    b.Field("tip", &TipPop::tip);
}

engine::GameObject* TipPop::GenerateTip(const std::string& str, float time) {
    engine::GameObject* templ = tip.get();
    engine::GameObject* canvas = engine::Find("Canvas");
    if (!templ || !canvas) {
        engine::Log::Error(std::string("TipPop: cannot show \"") + str +
                           "\": " + (templ ? "no Canvas" : "no tip template"));
        return nullptr;
    }
    engine::GameObject* toast = engine::Instantiate(templ, canvas);
    toast->transform().SetLocalPosition(templ->transform().localPosition());
    toast->SetActive(true);
    if (auto* label = toast->GetComponentInChildren<engine::Text>()) label->SetText(str);

    Record& rec = Rec();
    // SIZE_MAX marks a toast made while recording is off: it is never below the list's size, so
    // its end is not written even if recording starts during its rise.
    size_t index = rec.on ? rec.shown.size() : SIZE_MAX;
    uint64_t generation = rec.generation;
    if (rec.on) rec.shown.push_back({str, time, engine::Time::unscaledTime(), -1});

    engine::Ref<engine::GameObject> risen(toast);
    float y = toast->transform().localPosition().y + kRise;
    engine::Tween::LocalMoveY(toast, y, time)
        .SetEase(engine::Ease::OutSine)
        .SetUpdate(true)
        .OnComplete([risen, index, generation] {
            Record& r = Rec();
            if (r.on && r.generation == generation && index < r.shown.size())
                r.shown[index].endedAt = engine::Time::unscaledTime();
            if (risen) engine::Destroy(risen.get());
        });
    return toast;
}

void TipPop::RecordShown(bool on) {
    Rec().on = on;
}

const std::vector<ShownTip>& TipPop::Shown() {
    return Rec().shown;
}

void TipPop::ClearShown() {
    Record& rec = Rec();
    rec.shown.clear();
    // Example: a toast holds index 0 of generation 0; after a clear, a new one takes index 0 of
    // generation 1. The first toast's end compares 0 with 1 and leaves the new entry alone.
    ++rec.generation;
}

}  // namespace game
