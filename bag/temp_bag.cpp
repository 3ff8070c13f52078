#include "bag/temp_bag.h"

#include <algorithm>
#include <vector>

#include "engine/base/random.h"
#include "engine/motion/tween.h"
#include "engine/physics/collider.h"

namespace game {

namespace {

// A piece's width in the strip's units, from the world bounds of its root collider.
// The conversion follows the strip's own world scale rather than a fixed factor, so
// the layout holds whatever scale the canvas and the strip are drawn at.
float WidthInStrip(engine::GameObject* piece, float stripWorldScale) {
    auto* box = piece->GetComponent<engine::BoxCollider>();
    if (!box || stripWorldScale <= 0) return 0;
    return 2 * box->bounds().extents.x / stripWorldScale;
}

engine::Vec3 CubeOffset(engine::GameObject* piece) {
    engine::GameObject* cube = piece->Find("cube");
    return cube ? cube->transform().localPosition() : engine::Vec3{};
}

}  // namespace

void TempBag::InsertToTempBag(engine::GameObject* piece) {
    if (!piece) return;
    engine::GameObject* strip = gameObject();
    const float x = piece->transform().position().x;
    // Counted among the other pieces: a bag piece stays in the strip while dragged.
    int index = 0;
    for (engine::GameObject* child : strip->children()) {
        if (child == piece) continue;
        if (child->transform().position().x > x) break;
        ++index;
    }
    piece->SetParent(strip);
    piece->SetSiblingIndex(index);
    // The tilt is looks only: it draws from the cosmetic stream, so it never shifts a
    // seeded draw of the shop.
    float tilt = engine::Random::Cosmetic().Range(-20.f, 20.f);
    engine::Tween::LocalRotate(piece, {0, 0, tilt}, 0.3f);
    SortTempBag();
}

void TempBag::SortTempBag() {
    const std::vector<engine::GameObject*> pieces = gameObject()->children();
    const size_t n = pieces.size();
    if (n == 0) return;
    const float scale = transform().lossyScale().x;
    std::vector<float> widths;
    float total = 0;
    for (engine::GameObject* piece : pieces) {
        widths.push_back(WidthInStrip(piece, scale));
        total += widths.back();
    }
    const float free = transform().rectSize().x - total;
    const float gap = n >= 2 ? std::min(kMaxGap, free / static_cast<float>(n - 1)) : 0.f;
    const float start =
        n == 1 ? kLoneX : std::max(0.f, (free - static_cast<float>(n - 1) * gap) / 2);
    float before = 0;
    for (size_t i = 0; i < n; ++i) {
        float x = start + static_cast<float>(i) * gap + before + (n >= 2 ? widths[i] / 2 : 0.f);
        before += widths[i];
        engine::Vec3 target = engine::Vec3{x, 0, 0} - CubeOffset(pieces[i]);
        engine::Tween::LocalMove(pieces[i], target, 0.3f);
    }
}

}  // namespace game
