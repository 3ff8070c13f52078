/*
 * Checks where Singleton gets its manager: Instance() returns one that an active object in a
 * loaded scene holds and otherwise creates one in the persistent scene, while Existing() only
 * looks. Every test starts from an engine that was shut down and one scene, "Level", and then
 * adds, hides or unloads managers to steer the lookup. The root count of the persistent scene
 * tells whether a manager was created.
 */
#include "core/singleton.h"

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

using namespace engine;
using game::Singleton;

namespace {

// The value lets a test see that it got the same manager with its state, not a fresh one.
struct AlphaManager : Singleton<AlphaManager> {
    int value = 0;
};
struct BetaManager : Singleton<BetaManager> {};
// Reads another manager while it wakes, as managers do.
struct ChainManager : Singleton<ChainManager> {
    BetaManager* beta = nullptr;
    void Awake() override { beta = BetaManager::Instance(); }
};

struct SingletonTest : ::testing::Test {
    void SetUp() override {
        // Clears scenes and managers left from earlier in the process, which Instance() could
        // otherwise find.
        Engine::Shutdown();
        SceneManager::CreateScene("Level");
    }
    void TearDown() override { Engine::Shutdown(); }
};

}  // namespace

TEST_F(SingletonTest, ReturnsTheManagerTheSceneHolds) {
    auto* placed = GameObject::Create("Managers")->AddComponent<AlphaManager>();
    // Counted after placing and before the first lookup, so any growth could come only from
    // Instance().
    size_t roots = SceneManager::ActiveScene()->roots.size();
    EXPECT_EQ(AlphaManager::Instance(), placed);
    EXPECT_EQ(AlphaManager::Instance(), placed);
    EXPECT_EQ(SceneManager::ActiveScene()->roots.size(), roots);
    EXPECT_EQ(SceneManager::PersistentScene()->roots.size(), 0u);
}

TEST_F(SingletonTest, CreatesANamedSurvivorWhenTheScenesHoldNone) {
    AlphaManager* made = AlphaManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name, "(singleton) AlphaManager");
    made->value = 5;
    // The next scene exists before the old one goes, as in a real scene change; the created
    // manager must outlive "Level".
    SceneManager::CreateScene("Next");
    SceneManager::UnloadScene("Level");
    EXPECT_EQ(AlphaManager::Instance(), made);
    EXPECT_EQ(AlphaManager::Instance()->value, 5);
    EXPECT_EQ(made->gameObject()->scene(), SceneManager::PersistentScene());
}

TEST_F(SingletonTest, SceneReloadGivesTheNewScenesManager) {
    auto* first = GameObject::Create("Managers")->AddComponent<AlphaManager>();
    EXPECT_EQ(AlphaManager::Instance(), first);
    // The raw pointer is no longer valid once the scene is unloaded. A Ref turns false instead, so
    // it can be asked whether the old manager is gone.
    Ref<AlphaManager> old(first);
    SceneManager::UnloadScene("Level");
    SceneManager::CreateScene("Level");
    EXPECT_FALSE(old);
    auto* second = GameObject::Create("Managers")->AddComponent<AlphaManager>();
    EXPECT_EQ(AlphaManager::Instance(), second);
}

TEST_F(SingletonTest, TwoInTheSceneGiveOneConsistentlyAndCreateNone) {
    auto* a = GameObject::Create("A")->AddComponent<AlphaManager>();
    GameObject::Create("B")->AddComponent<AlphaManager>();
    // Repeated because the choice must not change between calls: the manager added first wins each
    // time.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(AlphaManager::Instance(), a);
    EXPECT_EQ(SceneManager::PersistentScene()->roots.size(), 0u);
}

TEST_F(SingletonTest, InactiveManagersAreNotFound) {
    auto* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<AlphaManager>();
    // The component stays on the object, but an inactive object is passed over, so Instance()
    // creates a second manager.
    hidden->SetActive(false);
    AlphaManager* got = AlphaManager::Instance();
    EXPECT_NE(got->gameObject(), hidden);
    EXPECT_EQ(got->gameObject()->name, "(singleton) AlphaManager");
}

TEST_F(SingletonTest, ManagersReadEachOtherWhileWaking) {
    // Chain's Awake asks for Beta while Chain's own Instance() call is still running, so creating
    // one manager must allow another to be created inside it.
    ChainManager* chain = ChainManager::Instance();
    ASSERT_NE(chain->beta, nullptr);
    EXPECT_EQ(chain->beta, BetaManager::Instance());
    EXPECT_EQ(BetaManager::Instance()->gameObject()->name, "(singleton) BetaManager");
}

TEST_F(SingletonTest, ExistingFindsThePlacedManagerAndNeverMakesOne) {
    EXPECT_EQ(AlphaManager::Existing(), nullptr);
    EXPECT_EQ(SceneManager::PersistentScene()->roots.size(), 0u);
    auto* placed = GameObject::Create("Managers")->AddComponent<AlphaManager>();
    EXPECT_EQ(AlphaManager::Existing(), placed);
    EXPECT_EQ(AlphaManager::Instance(), placed);
    // Once its scene is gone, there is none again until a scene holds one.
    SceneManager::CreateScene("Next");
    SceneManager::UnloadScene("Level");
    // Existing() must not hand back the pointer it found earlier, because that manager went with
    // its scene.
    EXPECT_EQ(AlphaManager::Existing(), nullptr);
    EXPECT_EQ(SceneManager::PersistentScene()->roots.size(), 0u);
}
