/*
 * Holds the geometry shared by UI elements. mesh() returns a cached mesh and refills it through
 * OnPopulateMesh when the dirty flag, rect, colour or MeshKey shows a change; subclasses override
 * those two hooks to draw other shapes.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_fields.h"

namespace engine {

void VertexHelper::AddTriangle(int a, int b, int c) {
    int n = currentVertCount();
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return;
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void VertexHelper::AddQuad(const UiVertex (&corners)[4]) {
    int start = currentVertCount();
    for (auto& v : corners) mesh_.vertices.push_back(v);
    // The two triangles share the diagonal from corner 0 to corner 2, so corners must go around
    // the quad, not across it.
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void Graphic::Awake() {
    transform().isRect = true;
}

// A 100 by 40 rect with pivot (0.5, 0.5) runs from (-50, -20) to (50, 20).
UiRect Graphic::rect() const {
    const Transform& t = transform();
    Vec2 size = t.rectSize();
    Vec2 min = Vec2{0, 0} - t.pivot * size;
    return {min, min + size};
}

Canvas* Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

Vec2 Graphic::preferredSize() const {
    return {0, 0};
}

const UiMesh& Graphic::mesh() const {
    UiRect r = rect();
    uint64_t key = MeshKey();
    // Colour is a public field that can change without SetVerticesDirty, so it is compared with
    // the value last built, as is the rect.
    if (meshDirty_ || r.min != meshRect_.min || r.max != meshRect_.max || color != meshColor_ ||
        key != meshKey_) {
        VertexHelper vh(mesh_);
        // The old mesh is emptied first, so an OnPopulateMesh that adds nothing leaves the element
        // without geometry.
        vh.Clear();
        OnPopulateMesh(vh);
        meshRect_ = r;
        meshColor_ = color;
        meshKey_ = key;
        meshDirty_ = false;
    }
    return mesh_;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) const {
    AddRectQuad(vh, rect(), {{0, 0}, {1, 1}});
}

void Graphic::AddRectQuad(VertexHelper& vh, UiRect r, UiRect uv) const {
    UiVertex q[4] = {{{r.min.x, r.min.y, 0}, color, {uv.min.x, uv.min.y}},
                     {{r.min.x, r.max.y, 0}, color, {uv.min.x, uv.max.y}},
                     {{r.max.x, r.max.y, 0}, color, {uv.max.x, uv.max.y}},
                     {{r.max.x, r.min.y, 0}, color, {uv.max.x, uv.min.y}}};
    vh.AddQuad(q);
}

void ClickBlocker::Describe(TypeBuilder<ClickBlocker>& b) {
    DescribeGraphic(b);
}

}  // namespace engine
