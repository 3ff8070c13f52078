// Colliders from scene files, and copies made by Instantiate.
#include <nlohmann/json.hpp>

#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"
#include "physics_test_support.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

// Roots join the active scene before the sections run. A failed build returns early, so neither
// step happens and the reason is left in error.
bool Load(const std::string& text, std::string& error) {
    std::vector<GameObject*> roots;
    nlohmann::json sections;
    if (!SceneLoader::BuildText(text, "bag.json", roots, sections, error)) return false;
    for (auto* r : roots) SceneManager::AddRoot(SceneManager::ActiveScene(), r);
    SceneLoader::RunSections(sections, "bag.json");
    return true;
}

}  // namespace

TEST_F(PhysicsTest, SceneFileFieldsAndSection) {
    std::string error;
    ASSERT_TRUE(Load(R"({"roots": [
        {"name": "slot", "layer": 6, "pos": [1, 0, 0], "components": [
            {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [0.68, 0.68, 0.2]}]},
        {"name": "halo", "pos": [0, 5, 0], "scale": 2, "components": [
            {"type": "SphereCollider", "radius": 0.25, "isTrigger": true}]}],
        "physics": {"ignore": [[6, 0]]}})",
                     error))
        << error;
    RaycastHit hit;
    // Mask 64 is 1 << 6, the slot's layer. The box centre lands at (1, 0.5, 0), so it spans y
    // 0.16..0.84 and its front face is at z -0.1, which is 0.9 from z -1.
    ASSERT_TRUE(Physics::Raycast({1, 0.8f, -1}, {0, 0, 1}, 100, 64, hit));
    EXPECT_EQ(hit.gameObject()->name, "slot");
    EXPECT_NEAR(hit.distance, 0.9f, 1e-5f);
    EXPECT_EQ(HitName({1, 0.1f, -1}, {0, 0, 1}), "");  // below the shifted centre's reach
    auto* halo = Find("halo")->GetComponent<SphereCollider>();
    EXPECT_TRUE(halo->isTrigger);
    // The object's scale applies to the radius from the file: 0.25 * 2 = 0.5.
    EXPECT_NEAR(halo->bounds().extents.x, 0.5f, 1e-6f);
    // The file lists the pair as [6, 0]; asking for (0, 6) shows that the order within a pair does
    // not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 6));

    // A copy keeps the shape and comes later in creation order.
    GameObject* copy = Instantiate(Find("slot"));
    copy->name = "copy";
    // The copy lies exactly on the original, so both distances are equal and creation order alone
    // decides which comes first.
    auto hits = Physics::RaycastAll({1, 0.8f, -1}, {0, 0, 1}, 100, 64);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].gameObject()->name, "copy");
    EXPECT_GT(hits[1].collider->creationOrder(), hits[0].collider->creationOrder());
}

TEST_F(PhysicsTest, BadColliderFieldsFailTheLoad) {
    std::string error;
    EXPECT_FALSE(
        Load(R"([{"name": "x", "components": [{"type": "BoxCollider", "size": "big"}]}])", error));
    EXPECT_NE(error.find("BoxCollider.size"), std::string::npos) << error;
    EXPECT_FALSE(Load(
        R"([{"name": "x", "components": [{"type": "SphereCollider", "size": [1, 1]}]}])", error));
    // Here the field name itself is refused: a sphere takes no size, whatever its value.
    EXPECT_NE(error.find("unknown field"), std::string::npos) << error;
    // Nothing of the failed files takes part.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 10).empty());
}
