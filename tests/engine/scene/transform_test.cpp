// Transforms and paths.
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "test_support.h"

using namespace engine;

struct TransformTest : enginetest::EngineTest {};

TEST_F(TransformTest, WorldAndLocalThroughRotatedScaledParents) {
    auto* parent = GameObject::Create("p");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    parent->transform().SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("c", parent);
    child->transform().SetLocalPosition({1, 0, 0});
    // The child's (1,0,0) is scaled to (2,0,0), turned 90 degrees to (0,2,0) and moved by the
    // parent's position to (10,2,0).
    Vec3 w = child->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    // The same way back: (10,4,0) less the parent's position is (0,4,0), turned back it is
    // (4,0,0), and halved by the scale it gives a local x of 2.
    child->transform().SetPosition({10, 4, 0});
    EXPECT_NEAR(child->transform().localPosition().x, 2, 1e-5);
    EXPECT_NEAR(child->transform().eulerAngles().z, 90, 1e-3);

    // Reparenting keeps the world position unless asked not to.
    auto* other = GameObject::Create("o");
    child->SetParent(other);
    EXPECT_NEAR(child->transform().position().y, 4, 1e-4);
    // The new parent has scale one, so the child's local scale takes over the 2 it had from the
    // old parent.
    EXPECT_NEAR(child->transform().localScale().x, 2, 1e-4);
    child->SetParent(parent, false);
    // With false the local values are kept instead: local y is still 4, and the world position is
    // free to change.
    EXPECT_NEAR(child->transform().localPosition().y, 4, 1e-4);
}

// World values as computed from scratch, level by level from the root.
static Mat4 FreshLocalToWorld(const Transform& t) {
    Mat4 local = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    // The parent's matrix stands on the left, so a point passes through the child's transform
    // first.
    return t.parent() ? FreshLocalToWorld(*t.parent()) * local : local;
}
static Vec3 FreshScale(const Transform& t) {
    // A plain product of the scales along the chain; rotations between the levels do not enter
    // into it.
    return t.parent() ? FreshScale(*t.parent()) * t.localScale() : t.localScale();
}
static Quat FreshRotation(const Transform& t) {
    return t.parent() ? FreshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

// World values are kept between reads; whatever they depend on, set through a setter
// or written straight into a rect field anywhere up the chain, is seen by the next
// read, to the bit.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChange) {
    auto* top = GameObject::Create("top");
    auto* mid = GameObject::Create("mid", top);
    auto* leaf = GameObject::Create("leaf", mid);
    auto* other = GameObject::Create("other");
    for (auto* o : {top, mid, leaf}) o->transform().isRect = true;
    top->transform().sizeDelta = {400, 300};
    mid->transform().anchorMin = {0, 0};
    // With anchors at opposite corners mid stretches with top, so a change to top's size or pivot
    // has to pass through mid to reach leaf.
    mid->transform().anchorMax = {1, 1};
    mid->transform().sizeDelta = {-20, -20};
    leaf->transform().anchorMin = leaf->transform().anchorMax = {1, 0};
    leaf->transform().SetAnchoredPosition({5, 7});
    other->transform().SetLocalPosition({3, -2, 1});
    other->transform().SetLocalScale({2, 2, 2});

    // The cases run in this order on the same objects and their effects add up. Moving "other"
    // matters only because leaf was put under it one step before, and leaf has to be back under
    // mid before mid's world turn can reach it.
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"top size",
         [&] {
             top->transform().sizeDelta = {500, 100};
         }},
        {"top pivot",
         [&] {
             top->transform().pivot = {0, 1};
         }},
        {"mid anchor",
         [&] {
             mid->transform().anchorMax = {0.5f, 1};
         }},
        {"mid size", [&] { mid->transform().sizeDelta.x = 40; }},
        {"leaf pivot",
         [&] {
             leaf->transform().pivot = {1, 1};
         }},
        {"leaf anchor", [&] { leaf->transform().anchorMin.y = -0.f; }},
        {"mid not a rect", [&] { mid->transform().isRect = false; }},
        {"top moved",
         [&] {
             top->transform().SetLocalPosition({1, 2, 3});
         }},
        {"top turned",
         [&] {
             top->transform().SetLocalEulerAngles({0, 0, 30});
         }},
        {"mid scaled",
         [&] {
             mid->transform().SetLocalScale({1, 3, 1});
         }},
        {"mid sized",
         [&] {
             mid->transform().SetRectSize({80, 60});
         }},
        {"leaf copied", [&] { leaf->transform().CopyFrom(other->transform()); }},
        {"leaf reparented", [&] { leaf->SetParent(other, false); }},
        {"other moved",
         [&] {
             other->transform().SetPosition({0, 9, 0});
         }},
        {"leaf back", [&] { leaf->SetParent(mid); }},
        {"mid world turn",
         [&] {
             mid->transform().SetRotation(Quat::Euler({0, 0, -45}));
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        (void)leaf->transform().position();  // kept now
        // The read above is essential. Without a kept value from before the change, a missed
        // refresh would go unseen, since the next read would work everything out anew anyway.
        c.change();
        const Transform& t = leaf->transform();
        const Mat4 fresh = FreshLocalToWorld(t);
        const Mat4 kept = t.localToWorld();
        // Bytes are compared because 0 and -0 are equal to == but differ in their bits. The "leaf
        // anchor" case makes just that change, which a check by == inside the engine would take
        // for none.
        EXPECT_EQ(std::memcmp(kept.m, fresh.m, sizeof fresh.m), 0);
        // The comparison below allows no tolerance, so the expected value must be reached by the
        // same operations in the same order: the parent's matrix applied to the local position.
        const Vec3 p = t.parent() ? FreshLocalToWorld(*t.parent()).MultiplyPoint(t.localPosition())
                                  : t.localPosition();
        EXPECT_EQ(t.position(), p);
        EXPECT_EQ(t.rotation(), FreshRotation(t));
        EXPECT_EQ(t.lossyScale(), FreshScale(t));
    }
}

TEST_F(TransformTest, EulerRoundTrip) {
    for (Vec3 e : {Vec3{0, 0, 20}, Vec3{30, 45, 60}, Vec3{0, 180, 0}, Vec3{350, 10, 270}}) {
        // Different angles can describe one rotation, so the angles that come back need not be
        // those that went in. Both sets are turned into quaternions and those are compared.
        Vec3 back = Quat::Euler(e).EulerAngles();
        Quat q1 = Quat::Euler(e), q2 = Quat::Euler(back);
        // For unit quaternions a dot product of 1 or -1 means the same rotation, because q and -q
        // turn alike; hence the absolute value.
        float dot = std::fabs(q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w);
        EXPECT_NEAR(dot, 1, 1e-4) << e.x << " " << e.y << " " << e.z;
    }
}

// A const object hands out only const objects; the hierarchy's raw setters are not
// open to game code (they skip the hooks).
static_assert(
    std::is_same_v<decltype(std::declval<const GameObject&>().Find("")), const GameObject*>);
static_assert(std::is_same_v<decltype(std::declval<GameObject&>().Find("")), GameObject*>);
// Inside a concept a call that does not compile, for lack of access as well, makes the result
// false instead of stopping the build. That is what lets the assertion below check that a call is
// impossible.
template <class T>
concept RefreshesActive = requires(T& o) {
    o.RefreshActive();
};
template <class T>
concept SetsActiveRaw = requires(T& o) {
    o.SetActiveRaw(true);
};
template <class T>
concept DetachesComponents = requires(T& o, Component* c) {
    o.DetachComponent(c);
};
template <class T>
concept AdoptsDetached = requires(T& o, T* child) {
    o.AdoptDetached(child);
};
// A concept also turns false when its method no longer exists under that name, so renaming one of
// these setters means renaming it here too.
static_assert(!RefreshesActive<GameObject> && !SetsActiveRaw<GameObject> &&
              !DetachesComponents<GameObject> && !AdoptsDetached<GameObject>);

TEST_F(TransformTest, PathsSiblingOrderAndFind) {
    auto* root = GameObject::Create("Canvas");
    auto* a = GameObject::Create("a", root);
    auto* b = GameObject::Create("b", root);
    auto* deep = GameObject::Create("deep", b);
    deep->SetActive(false);
    EXPECT_EQ(Find("Canvas/b/deep"), deep);  // inactive objects are found
    // Empty parts of a path are skipped, so the double slash finds the same object as a single
    // one.
    EXPECT_EQ(root->Find("b//deep"), deep);
    const GameObject* constRoot = root;
    EXPECT_EQ(constRoot->Find("b/deep"), deep);
    // An empty path leads to the object it starts from, not to null.
    EXPECT_EQ(constRoot->Find(""), constRoot);
    EXPECT_EQ(Find("Canvas/x"), nullptr);
    EXPECT_EQ(deep->Path(), "Canvas/b/deep");
    b->SetAsFirstSibling();
    EXPECT_EQ(root->child(0), b);
    // b has moved to index 0, which pushes a from 0 to 1.
    EXPECT_EQ(a->siblingIndex(), 1);
    a->SetParent(deep);
    // a now hangs below deep, which is below b. Putting b under a would close the ring b, deep, a,
    // b, and walks up or down the tree would not end.
    b->SetParent(a);  // would make a cycle: refused
    EXPECT_EQ(b->parent(), root);
}
