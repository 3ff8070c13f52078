/*
 * Checks the order and timing of component hooks, object destruction and game time by stepping the
 * engine by hand. Recorders append their hook names to the one list behind Calls(), a test runs
 * frames of 1/60 s, and the list is then compared with the sequence expected. An Action carries a
 * function into the update phase, where creating and destroying objects is timed differently from
 * the same calls made between frames. Tests that need setup frames clear the list before the part
 * they judge.
 */
#include <functional>

#include "engine/base/time.h"
#include "test_support.h"

using namespace engine;
using enginetest::Calls;
using enginetest::Recorder;

namespace {

struct LifecycleTest : enginetest::EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        // The list is a static that outlives each test. It is cleared after the base SetUp, so
        // hooks recorded while the previous engine state shuts down are dropped too.
        Calls().clear();
    }
};

Recorder* Add(GameObject* o, const std::string& tag) {
    // Recorder copies the tag when it is constructed, so it has to be set before AddComponent; set
    // later, Awake and OnEnable would carry the previous tag.
    enginetest::NextTag() = tag;
    return o->AddComponent<Recorder>();
}

// Runs a function from inside Update, once.
struct Action : Component {
    std::function<void()> fn;
    void Update() override {
        if (fn) {
            // The function is moved to a local and the member emptied before the call. It can then
            // destroy this component, or put a new function in fn, without ending the closure that
            // is running.
            auto f = std::move(fn);
            fn = nullptr;
            f();
        }
    }
};

}  // namespace

TEST_F(LifecycleTest, HooksRunInOrderAcrossFrames) {
    auto* o = GameObject::Create("o");
    Add(o, "a");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    Frame();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update",
                                                 "a:LateUpdate"}));
    Calls().clear();
    // OnDisable and OnEnable come from SetActive itself. The frame in between records nothing, and
    // waking again repeats neither Awake nor Start.
    o->SetActive(false);
    Frame();
    o->SetActive(true);
    Frame();
    // Called between frames, Destroy acts at once: both closing hooks are expected without another
    // Frame().
    Destroy(o);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:OnDisable", "a:OnEnable", "a:Update",
                                                 "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesWhenActivated) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    parent->SetActive(false);
    Add(child, "c");
    Frame();
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    // No frame has run since the activation, so both hooks come from inside SetActive; Start would
    // still wait for a frame.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotEnabled) {
    auto* o = GameObject::Create("o");
    // The object is inactive while the component is added, which leaves time to disable it before
    // Awake. On an active object AddComponent would already have run Awake and OnEnable.
    o->SetActive(false);
    auto* r = Add(o, "r");
    r->SetEnabled(false);
    o->SetActive(true);
    Frame();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r:Awake"}));
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update",
                                                 "r:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingSiblingsDuringUpdate) {
    // One component destroys its siblings mid-update: deferred destruction lets
    // every sibling finish this frame; an immediate one stops them at once.
    auto* root = GameObject::Create("root");
    auto* killer = GameObject::Create("killer", root)->AddComponent<Action>();
    GameObject* a = GameObject::Create("a", root);
    GameObject* b = GameObject::Create("b", root);
    Add(a, "a");
    Add(b, "b");
    // This frame gets Start out of the way, so the list judged below holds only what the
    // destruction frame does.
    Frame();
    Calls().clear();
    // The raw pointers dangle once the objects are gone; only the Refs can be asked afterwards.
    Ref<GameObject> ra(a), rb(b);
    killer->fn = [&] {
        Destroy(a);
        DestroyImmediate(b);
    };
    Frame();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    // The killer was created first and updates first. b therefore goes before its own Update,
    // while a still gets Update and LateUpdate and closes at the end of the frame.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"b:OnDisable", "b:OnDestroy", "a:Update",
                                                 "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(root->childCount(), 1u);
}

TEST_F(LifecycleTest, EndOfFrameDestructionKeepsCallOrderAndReachesChildren) {
    auto* x = GameObject::Create("x");
    auto* y = GameObject::Create("y");
    auto* yChild = GameObject::Create("yc", y);
    Add(x, "x");
    Add(y, "y");
    Add(yChild, "yc");
    Frame();
    Calls().clear();
    auto* actor = GameObject::Create("actor")->AddComponent<Action>();
    Ref<GameObject> rx(x), ryc(yChild);
    actor->fn = [&] {
        // y goes first although x was created first, so the expected order can only come from the
        // order of these calls.
        Destroy(y);
        Destroy(x);
        EXPECT_TRUE(rx);  // alive until the end of the frame
    };
    Frame();
    EXPECT_FALSE(rx);
    EXPECT_FALSE(ryc);
    std::vector<std::string> destroys;
    for (auto& c : Calls())
        if (c.find("OnDestroy") != std::string::npos) destroys.push_back(c);
    // A parent's OnDestroy comes before its child's, and y's whole subtree is finished before x
    // begins.
    EXPECT_EQ(destroys, (std::vector<std::string>{"y:OnDestroy", "yc:OnDestroy", "x:OnDestroy"}));
}

TEST_F(LifecycleTest, TimedDestroyWaitsGameTime) {
    auto* o = GameObject::Create("o");
    Ref<GameObject> r(o);
    // Half a second is 30 frames. The 60 frames at scale zero add nothing, 29 more give 0.483 s
    // and 31 give 0.517 s; the 30th is not tested, since rounding could decide it either way.
    Destroy(o, 0.5f);
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_TRUE(r);
    Time::SetTimeScale(1);
    Frames(29);
    EXPECT_TRUE(r);
    Frames(2);
    EXPECT_FALSE(r);
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    auto* actor = GameObject::Create("actor")->AddComponent<Action>();
    actor->fn = [] { Add(GameObject::Create("late"), "late"); };
    Frame();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
    Frame();
    // Two hooks from the creation frame plus Start, Update and LateUpdate from the next make five.
    EXPECT_EQ(Calls().size(), 5u);
    EXPECT_EQ(Calls()[2], "late:Start");
}

TEST_F(LifecycleTest, RefsReadNullAfterDestructionAndSlotsAreNotConfused) {
    auto* a = GameObject::Create("a");
    Ref<GameObject> ra(a);
    DestroyImmediate(a);
    auto* b = GameObject::Create("b");  // may reuse the slot
    // The old Ref has to stay null even if b now sits where a was, while a new Ref to b finds b.
    EXPECT_FALSE(ra);
    EXPECT_EQ(Ref<GameObject>(b).get(), b);
}

TEST_F(LifecycleTest, PauseAndQuitReachActiveComponents) {
    struct AppHooks : Component {
        std::vector<std::string>* log;
        void OnApplicationPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { log->push_back("quit"); }
    };
    std::vector<std::string> log;
    GameObject::Create("a")->AddComponent<AppHooks>()->log = &log;
    auto* hidden = GameObject::Create("hidden");
    hidden->AddComponent<AppHooks>()->log = &log;
    hidden->SetActive(false);
    Engine::SetPaused(true);
    Engine::SetPaused(false);
    Engine::Quit();
    Engine::Quit();
    // One entry of each kind shows that the hidden object heard nothing and that the second Quit
    // did not call the hook again.
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(Engine::quitRequested());
}

TEST_F(LifecycleTest, TimeScaleSplitsScaledAndRealTime) {
    Time::SetTimeScale(0.5f);
    Frames(60);
    // Sixty frames of 1/60 s are one real second and, at half scale, 0.5 s of game time.
    EXPECT_NEAR(Time::time(), 0.5, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 60);
    // An exact 60 needs a count that starts from zero in this test, whatever ran before it.
    EXPECT_EQ(Time::frameCount(), 60);
}
