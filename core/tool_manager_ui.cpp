// ToolManager's UI animations: click bounce, pop-ins, the reward reveal, fades,
// the pop-up opening with its dimmer, and the full-screen black fade.
#include "core/tool_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Ref;

constexpr engine::Color kClearBlack{0, 0, 0, 0};

// From() makes the given value the start and the node's present scale the end, so the final scale
// must be set first. With scale 1.2 the node goes from 0.84 to 1.2, passing it briefly because of
// OutBack.
void PopIn(GameObject* node, float scale) {
    node->transform().SetLocalScale({scale, scale, scale});
    engine::Tween::Scale(node, 0.7f * scale, 0.2f).From().SetEase(engine::Ease::OutBack);
}

engine::Routine PopInOneByOne(std::vector<Ref<GameObject>> nodes, std::vector<float> scales) {
    for (size_t i = 0; i < nodes.size() && i < scales.size(); ++i) {
        if (GameObject* node = nodes[i].get()) PopIn(node, scales[i]);
        co_await engine::WaitSeconds{0.1f};
    }
}

engine::Routine RevealOneByOne(std::vector<Ref<GameObject>> children) {
    for (auto& ref : children) {
        if (GameObject* child = ref.get()) {
            child->SetActive(true);
            // Shrinks from scale 3 to the child's own scale in 0.3 s. The next child starts 0.1 s
            // later, so neighbouring reveals overlap.
            engine::Tween::Scale(child, 3.f, 0.3f).From();
        }
        co_await engine::WaitSeconds{0.1f};
    }
}

// Every image and label below ui (itself included).
std::vector<engine::Graphic*> FadingGraphics(GameObject* ui, bool includeInactive) {
    std::vector<engine::Graphic*> out;
    for (auto* image : ui->GetComponentsInChildren<engine::Image>(includeInactive))
        out.push_back(image);
    for (auto* text : ui->GetComponentsInChildren<engine::Text>(includeInactive))
        out.push_back(text);
    return out;
}

// Refs rather than plain pointers, because a child may be destroyed while the reveal is waiting
// between steps.
std::vector<Ref<GameObject>> ChildRefs(GameObject* parent) {
    return {parent->children().begin(), parent->children().end()};
}

}  // namespace

void ToolManager::ScaleTransOnClick(GameObject* trans) {
    if (!trans) return;
    engine::Tween::Kill(trans);
    engine::Vec3 scale = trans->transform().localScale();
    // Down to 0.9 of the scale and back, 0.2 s in all. The target is set on the sequence so that
    // the Kill at the next click can find it.
    engine::Tween::NewSequence()
        .Append(engine::Tween::Scale(trans, scale * 0.9f, 0.1f))
        .Append(engine::Tween::Scale(trans, scale, 0.1f))
        .SetTarget(trans);
}

void ToolManager::ShakeUI(const std::vector<GameObject*>& list, float scale) {
    for (GameObject* node : list)
        if (node) PopIn(node, scale);
}

void ToolManager::ShakeUIIE(const std::vector<GameObject*>& list, const std::vector<float>& scale) {
    StartRoutine(PopInOneByOne({list.begin(), list.end()}, scale));
}

void ToolManager::ShowRewardIE(GameObject* parent) {
    if (!parent) return;
    // All children must be hidden before the routine starts, since it switches them on one at a
    // time.
    HideChild(parent);
    StartRoutine(RevealOneByOne(ChildRefs(parent)));
}

void ToolManager::ShowHideUi(GameObject* ui, bool show, float time, bool realTime) {
    if (!ui) return;
    for (engine::Graphic* g : FadingGraphics(ui, false)) {
        // The present alpha is the one to return to: a graphic at 0.5 fades in from 0 to 0.5, or
        // fades out to 0 and then has 0.5 put back, so that a later show still has its target.
        float alpha = g->color.a;
        if (show) {
            g->gameObject()->SetActive(true);
            g->SetAlpha(0);
            engine::Tween::Fade(g, alpha, time).SetUpdate(realTime);
        } else {
            Ref<engine::Graphic> faded(g);
            // The extra 0.05 s puts the alpha back only after time has passed: with 0.3 it returns
            // at 0.35, so a caller that hides ui at 0.3 does so first. This function does not
            // deactivate anything itself.
            engine::Tween::Fade(g, 0, time + 0.05f).SetUpdate(realTime).OnComplete([faded, alpha] {
                if (faded) faded->SetAlpha(alpha);
            });
        }
    }
}

void ToolManager::ResetUiFade(GameObject* ui) {
    if (!ui) return;
    for (engine::Graphic* g : FadingGraphics(ui, true)) {
        // A fade still running would overwrite the alpha set below, so it is stopped first.
        // Everything under ui, inactive nodes included, ends active and at alpha 1, whatever alpha
        // it had before.
        engine::Tween::Kill(g);
        g->gameObject()->SetActive(true);
        g->SetAlpha(1);
    }
}

void ToolManager::ScaleIn(GameObject* node, float time, bool realTime) {
    if (!node) return;
    engine::Tween::Kill(node);
    // The tween ends at the scale found here. Without this line, a node whose earlier tween was
    // killed halfway would stop at that partial size.
    node->transform().SetLocalScale({1, 1, 1});
    engine::Tween::Scale(node, 0.f, time).From().SetEase(engine::Ease::OutBack).SetUpdate(realTime);
}

// While pop grows, TempMask stands beside it and pop's own image is clear. When the tween ends,
// the image turns black at alpha 200/255 (about 0.78), and the mask is hidden and handed back to
// the canvas.
void ToolManager::OpenAnim(GameObject* pop) {
    if (!pop) return;
    GameObject* root = CanvasNode();
    if (!tempMask && root) tempMask = root->Find("TempMask");
    if (GameObject* mask = tempMask.get(); mask && pop->parent()) {
        mask->SetParent(pop->parent());
        // Taking pop's index puts the mask just before it, and so behind it in drawing order:
        // coming from another parent with pop at 2, the mask gets 2 and pop moves to 3.
        mask->SetSiblingIndex(pop->siblingIndex());
        mask->SetActive(true);
    }
    engine::Image* image = pop->GetComponent<engine::Image>();
    if (image) image->color = kClearBlack;
    Ref<engine::Image> shade(image);
    // The manager can go away with its scene before the tween ends, so the callback tests a Ref
    // instead of using this.
    Ref<ToolManager> self(this);
    engine::Tween::Scale(pop, 0.f, 0.35f)
        .From()
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true)
        .OnComplete([self, shade] {
            if (shade) shade->color = {0, 0, 0, 200 / 255.f};
            GameObject* mask = self ? self->tempMask.get() : nullptr;
            if (!mask) return;
            mask->SetActive(false);
            mask->SetParent(self->CanvasNode());
        });
}

void ToolManager::ShowBlack(Action action, float time) {
    FadeBlack(0, 1, time, std::move(action), false);
}

void ToolManager::HideBlack(Action action, float time) {
    FadeBlack(1, 0, time, std::move(action), true);
}

void ToolManager::FadeBlack(float from, float to, float time, Action action, bool hideAtEnd) {
    engine::Image* mask = nullptr;
    if (GameObject* node = OnCanvas("mask")) mask = node->GetComponent<engine::Image>();
    if (!mask) {
        // Without the mask the fade cannot show; the caller's step still follows.
        engine::Log::Warning("ToolManager: no Canvas/mask image for the black fade");
        DelayReal(time, std::move(action));
        return;
    }
    mask->gameObject()->SetActive(true);
    mask->color = {0, 0, 0, from};
    // Stops an earlier fade on the same mask, which would otherwise pull the alpha against the new
    // one.
    engine::Tween::Kill(mask);
    Ref<GameObject> node(mask->gameObject());
    engine::Tween::Fade(mask, to, time).SetUpdate(true).OnComplete([action, node, hideAtEnd] {
        // The action runs while the mask is still active. It may change the scene, so the node is
        // tested only afterwards.
        if (action) action();
        if (hideAtEnd && node) node->SetActive(false);
    });
}

void ToolManager::ShowAnimaMask(bool show) {
    if (GameObject* mask = OnCanvas("animaMask")) mask->SetActive(show);
}

}  // namespace game
