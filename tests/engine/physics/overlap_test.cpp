// Sphere queries: the boundary counts, shapes as they are placed, creation order.
#include "physics_test_support.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

std::vector<std::string> Names(const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->gameObject()->name);
    return out;
}

}  // namespace

TEST_F(PhysicsTest, OverlapSphereCountsTheBoundary) {
    Box("box", {3, 0, 0}, {2, 2, 2});       // nearest face at x = 2
    Sphere("ball", {0, 3, 0}, 1);           // nearest point at y = 2
    Box("corner", {-3, -3, 0}, {2, 2, 2});  // nearest corner at (-2, -2, 0)
    Box("turned", {0, -4, 0}, {2, 2, 2})->transform().SetLocalEulerAngles({0, 0, 45});
    using Names_ = std::vector<std::string>;
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2)), (Names_{"box", "ball"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.999f)), Names_{});
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2.8285f)),
              (Names_{"box", "ball", "corner", "turned"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2.828f)), (Names_{"box", "ball", "turned"}));
    // The turned box's highest corner is at y = -4 + sqrt(2).
    EXPECT_EQ(Names(Physics::OverlapSphere({0, -1, 0}, 1.5859f)), (Names_{"turned"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, -1, 0}, 1.5857f)), Names_{});
    // Inside a shape counts too; masks filter.
    EXPECT_EQ(Names(Physics::OverlapSphere({3, 0, 0}, 0.1f)), (Names_{"box"}));
    Find("box")->layer = 5;
    EXPECT_EQ(Names(Physics::OverlapSphere({3, 0, 0}, 0.1f, 1 << 4)), Names_{});
    EXPECT_EQ(Names(Physics::OverlapSphere({3, 0, 0}, 0.1f, 1 << 5)), (Names_{"box"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());
}

TEST_F(PhysicsTest, OverlapSphereListsInCreationOrder) {
    // A halo query over monsters created in one order and re-ordered in the tree.
    auto* parent = GameObject::Create("enemies");
    for (const char* name : {"m1", "m2", "m3"}) Sphere(name, {0, 0, 0}, 0.3f, 0, true, parent);
    parent->Find("m1")->SetAsLastSibling();
    Box("late", {0.2f, 0, 0}, {0.5f, 0.5f, 0.5f});
    Find("enemies/m2")->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.5f)),
              (std::vector<std::string>{"m1", "m3", "late"}));
    parent->SetActive(false);
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.5f)), (std::vector<std::string>{"late"}));
}
