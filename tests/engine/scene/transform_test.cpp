// Transforms and paths.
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
    Vec3 w = child->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    child->transform().SetPosition({10, 4, 0});
    EXPECT_NEAR(child->transform().localPosition().x, 2, 1e-5);
    EXPECT_NEAR(child->transform().eulerAngles().z, 90, 1e-3);

    // Reparenting keeps the world position unless asked not to.
    auto* other = GameObject::Create("o");
    child->SetParent(other);
    EXPECT_NEAR(child->transform().position().y, 4, 1e-4);
    EXPECT_NEAR(child->transform().localScale().x, 2, 1e-4);
    child->SetParent(parent, false);
    EXPECT_NEAR(child->transform().localPosition().y, 4, 1e-4);
}

TEST_F(TransformTest, EulerRoundTrip) {
    for (Vec3 e : {Vec3{0, 0, 20}, Vec3{30, 45, 60}, Vec3{0, 180, 0}, Vec3{350, 10, 270}}) {
        Vec3 back = Quat::Euler(e).EulerAngles();
        Quat q1 = Quat::Euler(e), q2 = Quat::Euler(back);
        float dot = std::fabs(q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w);
        EXPECT_NEAR(dot, 1, 1e-4) << e.x << " " << e.y << " " << e.z;
    }
}

// A const object hands out only const objects; the hierarchy's raw setters are not
// open to game code (they skip the hooks).
static_assert(
    std::is_same_v<decltype(std::declval<const GameObject&>().Find("")), const GameObject*>);
static_assert(std::is_same_v<decltype(std::declval<GameObject&>().Find("")), GameObject*>);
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
static_assert(!RefreshesActive<GameObject> && !SetsActiveRaw<GameObject> &&
              !DetachesComponents<GameObject> && !AdoptsDetached<GameObject>);

TEST_F(TransformTest, PathsSiblingOrderAndFind) {
    auto* root = GameObject::Create("Canvas");
    auto* a = GameObject::Create("a", root);
    auto* b = GameObject::Create("b", root);
    auto* deep = GameObject::Create("deep", b);
    deep->SetActive(false);
    EXPECT_EQ(Find("Canvas/b/deep"), deep);  // inactive objects are found
    EXPECT_EQ(root->Find("b//deep"), deep);
    const GameObject* constRoot = root;
    EXPECT_EQ(constRoot->Find("b/deep"), deep);
    EXPECT_EQ(constRoot->Find(""), constRoot);
    EXPECT_EQ(Find("Canvas/x"), nullptr);
    EXPECT_EQ(deep->Path(), "Canvas/b/deep");
    b->SetAsFirstSibling();
    EXPECT_EQ(root->child(0), b);
    EXPECT_EQ(a->siblingIndex(), 1);
    a->SetParent(deep);
    b->SetParent(a);  // would make a cycle: refused
    EXPECT_EQ(b->parent(), root);
}
