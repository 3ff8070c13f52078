/*
 * Checks coroutines that belong to a component: when they start, how each kind of wait resumes
 * them and what ends them. A routine runs inside StartRoutine up to its first wait, and later
 * frames carry it on from there. The sample routines report through references to a log or a flag,
 * so whatever they refer to must outlive them. Where a routine is cut short, a local with a
 * destructor shows the moment its coroutine frame is freed.
 */
#include "engine/scene/routine.h"

#include <string>
#include <vector>

#include "engine/base/time.h"
#include "test_support.h"

using namespace engine;

namespace {

struct Host : Component {};

struct RoutineTest : enginetest::EngineTest {
    Host* host = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
};

// The tag is taken by value because the coroutine outlives the call that made it. With n = 2 the
// log gets t0 at the start, t1 on the first frame and tend on the second.
Routine Ticker(std::vector<std::string>& log, std::string tag, int n) {
    for (int i = 0; i < n; ++i) {
        log.push_back(tag + std::to_string(i));
        co_await NextFrame{};
    }
    log.push_back(tag + "end");
}

Routine GameWait(bool& done, float s) {
    co_await WaitSeconds{s};
    done = true;
}

Routine RealWait(bool& done, float s) {
    co_await WaitRealSeconds{s};
    done = true;
}

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await NextFrame{};
    log.push_back("inner end");
}

Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    // The inner routine starts in the same step, and when it ends the outer one goes on without
    // losing a frame.
    co_await Inner(log);
    log.push_back("outer end");
}

// Its locals tell when the frame is freed.
struct Sentinel {
    bool* freed;
    ~Sentinel() { *freed = true; }
};
Routine Forever(bool& freed) {
    // This local lives in the coroutine frame, and the loop below never ends, so its destructor
    // runs only when the engine destroys the suspended routine.
    Sentinel s{&freed};
    for (;;) co_await NextFrame{};
}

}  // namespace

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
    host->StartRoutine(Ticker(log, "t", 2));
    EXPECT_EQ(log, (std::vector<std::string>{"t0"}));
    Frame();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"t0", "t1", "tend"}));
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, GameWaitsStandStillAtTimeScaleZeroWhileRealWaitsGoOn) {
    bool game = false, real = false;
    host->StartRoutine(GameWait(game, 1));
    host->StartRoutine(RealWait(real, 1));
    // At scale zero 120 frames pass two real seconds and no game time. At scale two each frame
    // adds 1/30 s, so the one-second game wait is at 0.967 s after 29 frames and 1.033 s after 31.
    Time::SetTimeScale(0);
    Frames(120);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetTimeScale(2);
    Frames(29);
    EXPECT_FALSE(game);
    Frames(2);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, ZeroWaitStillYieldsAFrame) {
    bool done = false;
    host->StartRoutine(GameWait(done, 0));
    // A wait of zero still suspends; the routine goes on in the next frame, not within
    // StartRoutine.
    EXPECT_FALSE(done);
    Frame();
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, NestedRoutineRunsInsideTheOuterOne) {
    host->StartRoutine(Outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    Frame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    bool flag = false, done = false;
    // The lambda captures nothing and takes what it needs as parameters. A coroutine keeps its
    // parameters in its own frame, whereas captures stay in the lambda object and are lost with
    // it.
    auto r = [](bool& flag, bool& done) -> Routine {
        co_await WaitUntil{[&flag] { return flag; }};
        done = true;
    };
    host->StartRoutine(r(flag, done));
    Frames(3);
    EXPECT_FALSE(done);
    flag = true;
    Frame();
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, StopByHandleNameAndAll) {
    bool f1 = false, f2 = false, f3 = false;
    auto h = host->StartRoutine(Forever(f1));
    host->StartRoutine(Forever(f2), "named");
    host->StartRoutine(Forever(f3));
    EXPECT_TRUE(host->IsRunning(h));
    host->StopRoutine(h);
    // The flag is set with no frame run in between: stopping frees the coroutine inside the call.
    EXPECT_TRUE(f1);
    EXPECT_FALSE(host->IsRunning(h));
    host->StopRoutine("named");
    EXPECT_TRUE(f2);
    // The third routine has no name, so stopping by name passes it over.
    EXPECT_FALSE(f3);
    host->StopAllRoutines();
    EXPECT_TRUE(f3);
}

TEST_F(RoutineTest, RoutineEndsWithItsObjectAndOnDeactivation) {
    bool byDestroy = false, byDeactivate = false, byDisable = false;
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    host->StartRoutine(Forever(byDestroy));
    other->StartRoutine(Forever(byDeactivate));
    auto* third = GameObject::Create("third")->AddComponent<Host>();
    third->StartRoutine(Forever(byDisable));
    Frame();
    // The three hosts part ways here: one object is destroyed, one is deactivated, and the third
    // only has its component disabled.
    Destroy(host->gameObject());
    other->gameObject()->SetActive(false);
    third->SetEnabled(false);  // a disabled component keeps its routines
    Frame();
    EXPECT_TRUE(byDestroy);
    EXPECT_TRUE(byDeactivate);
    EXPECT_FALSE(byDisable);
    // The component still exists, but StartRoutine on an inactive object gives back a handle that
    // tests false.
    EXPECT_FALSE(other->StartRoutine(Forever(byDeactivate)));  // inactive objects start none
    // Being disabled does not keep a routine alive past its object; the destruction frees it
    // without a further frame.
    Destroy(third->gameObject());
    EXPECT_TRUE(byDisable);
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnObjectEndsCleanly) {
    auto r = [](Host* h, std::vector<std::string>& log) -> Routine {
        co_await NextFrame{};
        // Called from a step, Destroy waits for the end of the frame, so the routine runs on to
        // its next wait. It is then dropped with its object and the last push is not reached.
        Destroy(h->gameObject());
        log.push_back("after destroy");
        co_await NextFrame{};
        log.push_back("never");
    };
    host->StartRoutine(r(host, log));
    // The first frame resumes the routine and removes its object; the other two give a leftover
    // routine the chance to log "never".
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"after destroy"}));
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, StartedDuringStepWaitsForNextFrame) {
    auto spawner = [](Host* h, std::vector<std::string>& log) -> Routine {
        co_await NextFrame{};
        h->StartRoutine(Ticker(log, "child", 1));
        log.push_back("spawned");
    };
    host->StartRoutine(spawner(host, log));
    Frame();
    // child0 comes before "spawned" because the new routine runs to its first wait inside
    // StartRoutine. "childend" is missing because a routine started during a step is not stepped
    // again in that frame.
    EXPECT_EQ(log, (std::vector<std::string>{"child0", "spawned"}));
    Frame();
    EXPECT_EQ(log.back(), "childend");
}

TEST_F(RoutineTest, ARoutineThatEndsAtOnceGivesAHandleThatIsNotRunning) {
    auto done = [](std::vector<std::string>& log) -> Routine {
        log.push_back("done");
        co_return;
    };
    RoutineHandle h = host->StartRoutine(done(log));
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
    // The handle is valid although nothing is left to run, unlike the false one from an inactive
    // object. Stopping it afterwards must do nothing.
    EXPECT_TRUE(h);
    EXPECT_FALSE(host->IsRunning(h));
    host->StopRoutine(h);
    EXPECT_EQ(Routines::Count(), 0u);
}
