// Random streams, the ordered map, transforms and paths.
#include <set>

#include "engine/core/ordered_map.h"
#include "engine/core/random.h"
#include "test_support.h"

using namespace engine;

TEST(RandomTest, RangesAndDeterminism) {
    Random::Seed(42);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Value());
    Random::Seed(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Value(), first[i]);

    RandomStream s(7);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        int v = s.Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
        float f = s.Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        float u = s.Value();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(s.Range(5, 5), 5);
    EXPECT_EQ(s.Range(5, 2), 5);
    EXPECT_EQ(s.Range(-3, -2), -3);
}

TEST(RandomTest, CosmeticDrawsDoNotMoveLogicDraws) {
    Random::Seed(9);
    float a = Random::Logic().Value();
    float b = Random::Logic().Value();
    Random::Seed(9);
    EXPECT_EQ(Random::Logic().Value(), a);
    for (int i = 0; i < 10; ++i) Random::Cosmetic().Value();
    EXPECT_EQ(Random::Logic().Value(), b);
}

TEST(OrderedMapTest, IteratesInInsertionOrderThroughErase) {
    OrderedMap<std::string, int> m;
    m["金币"] = 1;
    m["钻石"] = 2;
    m["体力"] = 3;
    m["金币"] += 10;
    EXPECT_FALSE(m.insert("钻石", 9));
    m.erase("钻石");
    m["肉块"] = 4;
    std::vector<std::string> keys;
    for (auto& [k, v] : m) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"金币", "体力", "肉块"}));
    EXPECT_EQ(m.at("金币"), 11);
    EXPECT_EQ(m.find("钻石"), m.end());
    EXPECT_EQ(m.find("肉块")->second, 4);
}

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

TEST_F(TransformTest, PathsSiblingOrderAndFind) {
    auto* root = GameObject::Create("Canvas");
    auto* a = GameObject::Create("a", root);
    auto* b = GameObject::Create("b", root);
    auto* deep = GameObject::Create("deep", b);
    deep->SetActive(false);
    EXPECT_EQ(Find("Canvas/b/deep"), deep);  // inactive objects are found
    EXPECT_EQ(root->Find("b//deep"), deep);
    EXPECT_EQ(Find("Canvas/x"), nullptr);
    EXPECT_EQ(deep->Path(), "Canvas/b/deep");
    b->SetAsFirstSibling();
    EXPECT_EQ(root->child(0), b);
    EXPECT_EQ(a->siblingIndex(), 1);
    a->SetParent(deep);
    b->SetParent(a);  // would make a cycle: refused
    EXPECT_EQ(b->parent(), root);
}
