/*
 * Builds the frame's UI draw list by walking each loaded scene from its root objects down. A Walk
 * value holds what an object inherits (root canvas, layer, sort order, group alpha, hit blocking,
 * clip box), and each object adjusts its copy before adding its items and passing it on to its
 * children. The flat result is then sorted by layer and sort order.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace engine {
namespace {

int LayerOf(RenderMode m) {
    switch (m) {
        case RenderMode::WorldSpace:
            return 0;
        case RenderMode::ScreenCamera:
            return 1;
        default:
            return 2;
    }
}

struct Walk {
    Canvas* root = nullptr;
    int layer = 0, sortingOrder = 0;
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Vec2 clipMin, clipMax;
};

// The Walk comes by value, so a change made here reaches this object's children but not its
// siblings. An inactive object ends the walk for its whole subtree.
void Visit(GameObject* obj, Walk w, std::vector<UiDrawItem>& out) {
    if (!obj->activeInHierarchy()) return;
    if (auto* c = obj->GetComponent<Canvas>(); c && c->enabled()) {
        // The outermost enabled canvas fixes root and layer for all below it; a nested one can
        // change only the sort order.
        if (!w.root) {
            w.root = c;
            w.layer = LayerOf(c->renderMode);
            w.sortingOrder = c->sortingOrder;
        } else if (c->overrideSorting) {
            w.sortingOrder = c->sortingOrder;
        }
    }
    if (auto* g = obj->GetComponent<CanvasGroup>(); g && g->enabled()) {
        // Alphas 0.5 above 0.4 multiply to 0.2; with ignoreParentGroups the inner group starts
        // afresh at 0.4.
        if (g->ignoreParentGroups) {
            w.alpha = g->alpha;
            w.blocks = g->blocksRaycasts;
        } else {
            w.alpha *= g->alpha;
            w.blocks = w.blocks && g->blocksRaycasts;
        }
    }
    if (auto* m = obj->GetComponent<RectMask>(); m && m->enabled()) {
        const Transform& t = obj->transform();
        Vec2 size = t.rectSize();
        Vec2 lo = Vec2{0, 0} - t.pivot * size, hi = lo + size;
        Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
        // The transform may be rotated, so all four corners are needed to find the axis-aligned
        // box around the mask.
        for (Vec2 corner : {lo, Vec2{lo.x, hi.y}, hi, Vec2{hi.x, lo.y}}) {
            Vec3 p = t.TransformPoint({corner.x, corner.y, 0});
            mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
            mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
        }
        // Nested masks intersect. When they don't overlap, min ends up above max, and no point
        // passes the clip test.
        if (w.clipped) {
            mn = {std::max(mn.x, w.clipMin.x), std::max(mn.y, w.clipMin.y)};
            mx = {std::min(mx.x, w.clipMax.x), std::min(mx.y, w.clipMax.y)};
        }
        w.clipped = true;
        w.clipMin = mn;
        w.clipMax = mx;
    }
    if (w.root)
        for (auto& comp : obj->components()) {
            if (!comp->enabled()) continue;
            auto* g = dynamic_cast<Graphic*>(comp.get());
            auto* f = g ? nullptr : dynamic_cast<CanvasFigure*>(comp.get());
            if (g || f)
                out.push_back({g, f, w.root, w.alpha, w.blocks, w.clipped, w.clipMin, w.clipMax,
                               w.layer, w.sortingOrder});
        }
    for (GameObject* ch : obj->children()) Visit(ch, w, out);
}

}  // namespace

std::vector<UiDrawItem> CollectUiDrawList() {
    std::vector<UiDrawItem> out;
    for (Scene* s : SceneManager::LoadedScenes())
        for (GameObject* root : s->roots) Visit(root, Walk{}, out);
    // The sort must be stable: items with equal keys keep the pre-order of the walk, which puts
    // children over parents.
    std::stable_sort(out.begin(), out.end(), [](const UiDrawItem& a, const UiDrawItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.sortingOrder < b.sortingOrder;
    });
    return out;
}

}  // namespace engine
