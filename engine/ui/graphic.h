#pragma once
// Base of every drawn UI element: a colour, a raycast-target flag, material
// parameters and the element's geometry, rebuilt lazily when something it depends
// on changed. Geometry is in the element's local space, around its pivot.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ordered_map.h"
#include "engine/scene/game_object.h"

namespace engine {

class Canvas;

struct UiVertex {
    Vec3 position;
    Color color;
    Vec2 uv;
};

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<int> indices;  // three per triangle
};

// The geometry an element is being given; custom elements fill it themselves.
class VertexHelper {
  public:
    explicit VertexHelper(UiMesh& mesh) : mesh_(mesh) {}
    void Clear() {
        mesh_.vertices.clear();
        mesh_.indices.clear();
    }
    int currentVertCount() const { return static_cast<int>(mesh_.vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(mesh_.indices.size()); }
    void AddVert(Vec3 position, Color color, Vec2 uv) {
        mesh_.vertices.push_back({position, color, uv});
    }
    // Indices of vertices already added; others are ignored.
    void AddTriangle(int a, int b, int c);
    // Four corners in order around the quad.
    void AddQuad(const UiVertex (&corners)[4]);

  private:
    UiMesh& mesh_;
};

// Named float parameters of the element's material ("_FillPhase", "_Width").
struct Material {
    OrderedMap<std::string, float> floats;
    float GetFloat(const std::string& name, float fallback = 0) const {
        auto it = floats.find(name);
        return it == floats.end() ? fallback : it->second;
    }
    void SetFloat(const std::string& name, float v) { floats[name] = v; }
    bool HasFloat(const std::string& name) const { return floats.contains(name); }
    // A vector parameter keeps its components as the floats "NAME.x" and "NAME.y".
    Vec2 GetVector(const std::string& name) const {
        return {GetFloat(name + ".x"), GetFloat(name + ".y")};
    }
    void SetVector(const std::string& name, Vec2 v) {
        SetFloat(name + ".x", v.x);
        SetFloat(name + ".y", v.y);
    }
};

// A rectangle in a rect transform's local space.
struct UiRect {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

class Graphic : public Component {
  public:
    // The fields every element shares, for the Describe of each element type.
    template <class T>
    static void DescribeGraphic(TypeBuilder<T>& b) {
        b.Field("color", static_cast<Color T::*>(&Graphic::color))
            .Field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget))
            .Field("material", static_cast<Material T::*>(&Graphic::material));
    }

    Color color;
    bool raycastTarget = true;
    void SetAlpha(float a) { color.a = a; }
    Material material;

    // The rect of this element's transform, around its pivot.
    UiRect rect() const;
    // The canvas this element is drawn on (its nearest Canvas above), or null.
    Canvas* canvas() const;
    // The element's geometry, rebuilt when marked dirty or when its rect changed.
    const UiMesh& mesh() const;
    void SetVerticesDirty() { meshDirty_ = true; }

    // Whether a point of the local rect takes the hit (a custom shape may refuse).
    virtual bool HitAt(Vec2 /*local*/) const { return true; }
    // The size a layout group gives this element when it controls its size.
    virtual Vec2 preferredSize() const;
    // False for elements that only take hits.
    virtual bool drawsGeometry() const { return true; }

    void Awake() override;

  protected:
    // Fills the geometry; the default is one quad over the rect in the colour.
    virtual void OnPopulateMesh(VertexHelper& vh) const;
    void AddRectQuad(VertexHelper& vh, UiRect r, UiRect uv) const;
    // Extra inputs of the geometry (fill amount, say): a change rebuilds it.
    virtual uint64_t MeshKey() const { return 0; }

  private:
    mutable UiMesh mesh_;
    mutable bool meshDirty_ = true;
    mutable UiRect meshRect_;
    mutable Color meshColor_;
    mutable uint64_t meshKey_ = 0;
};

// Takes hits and draws nothing: stops clicks from reaching what lies behind it.
class ClickBlocker : public Graphic {
  public:
    static void Describe(TypeBuilder<ClickBlocker>& b);
    bool drawsGeometry() const override { return false; }

  protected:
    void OnPopulateMesh(VertexHelper& vh) const override { vh.Clear(); }
};

}  // namespace engine
