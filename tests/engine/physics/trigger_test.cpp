// The trigger pass: enter once per contact start, both sides told, pending
// destruction still reached, removal taking effect at once, the layer-pair table.
#include <nlohmann/json.hpp>

#include <limits>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/scene_loader.h"
#include "physics_test_support.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

// One log shared by all touchers, in the order they are told. It outlives a single test, so SetUp
// has to empty it.
std::vector<std::string>& Contacts() {
    static std::vector<std::string> log;
    return log;
}

// Writes "self<other" for every contact its object is told of.
struct Toucher : Component {
    void OnTriggerEnter(Collider& other) override {
        std::string line = gameObject()->name;
        line += '<';
        line += other.gameObject()->name;
        Contacts().push_back(line);
    }
};

enum class Removal { None, Destroy, DestroyImmediate, DisableCollider, Deactivate };

// A ball that reacts to its first contact of a pass by leaving in one of the ways.
struct Ball : Toucher {
    Removal removal = Removal::None;
    bool spawnCopy = false;
    // Counts contacts over the ball's whole life and is not reset between passes, so the reaction
    // below happens once.
    int touched = 0;
    void OnTriggerEnter(Collider& other) override {
        // Logging comes before the reaction, so the first contact is recorded even when the ball
        // then destroys itself. Nothing of the ball is used after the switch, as it may no longer
        // exist.
        Toucher::OnTriggerEnter(other);
        if (++touched > 1) return;
        if (spawnCopy) Instantiate(gameObject())->name = "copy";
        switch (removal) {
            case Removal::None:
                break;
            case Removal::Destroy:
                engine::Destroy(gameObject());
                break;
            case Removal::DestroyImmediate:
                engine::DestroyImmediate(gameObject());
                break;
            case Removal::DisableCollider:
                gameObject()->GetComponent<Collider>()->SetEnabled(false);
                break;
            case Removal::Deactivate:
                gameObject()->SetActive(false);
                break;
        }
    }
};

struct Mover : Component {
    Vec3 step;
    void Update() override { transform().Translate(step); }
    // Notes how many contacts were logged by LateUpdate, which shows whether the trigger pass had
    // already run in that frame.
    void LateUpdate() override { seenInLate = Contacts().size(); }
    size_t seenInLate = 0;
};

struct TriggerTest : PhysicsTest {
    void SetUp() override {
        PhysicsTest::SetUp();
        Contacts().clear();
    }
    // Three monsters in a row, then a trigger ball overlapping all three.
    Ball* MonstersAndBall() {
        // The monsters stand at x 0.5, 1 and 1.5, each 0.2 to either side. The ball covers x
        // 0.2..1.8 and so meets all three. Only the ball is a trigger, so the monsters make no
        // contacts among themselves.
        for (int i = 1; i <= 3; ++i)
            Box(std::string(1, 'm') += std::to_string(i), {i * 0.5f, 0, 0}, {0.4f, 0.4f, 1})
                ->gameObject()
                ->AddComponent<Toucher>();
        auto* ball = Sphere("ball", {1, 0, 0}, 0.8f, 0, true)->gameObject()->AddComponent<Ball>();
        return ball;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(TriggerTest, EnterOncePerContactAndAgainAfterLeaving) {
    Box("monster", {0, 0, 0}, {1, 1, 1})->gameObject()->AddComponent<Toucher>();
    auto* ball = Sphere("ball", {5, 0, 0}, 0.5f, 0, true);
    ball->gameObject()->AddComponent<Toucher>();
    Frame();
    EXPECT_TRUE(Contacts().empty());
    ball->transform().SetPosition({1, 0, 0});  // touching the monster's face
    Frame();
    // Touching counts as contact: the ball's edge is at 1 - 0.5 = 0.5, exactly the monster's face.
    // The collider created first is told first.
    EXPECT_EQ(Contacts(), (Names{"monster<ball", "ball<monster"}));
    Frames(3);
    EXPECT_EQ(Contacts().size(), 2u);
    // A gap of 0.01 ends the contact. A frame must run here for the pass to notice it; the next
    // overlap then counts as new and adds two lines.
    ball->transform().SetPosition({1.01f, 0, 0});
    Frame();
    ball->transform().SetPosition({0.5f, 0, 0});
    Frame();
    EXPECT_EQ(Contacts().size(), 4u);
}

TEST_F(TriggerTest, OnlyPairsWithATriggerOnDifferentObjects) {
    Box("a", {0, 0, 0}, {1, 1, 1})->gameObject()->AddComponent<Toucher>();
    auto* b = Box("b", {0.5f, 0, 0}, {1, 1, 1});
    b->gameObject()->AddComponent<Toucher>();
    // A trigger on b's own object overlaps b but is not a contact of b with itself.
    auto* own = b->gameObject()->AddComponent<SphereCollider>();
    // With all three colliders solid, the overlap of a and b yields nothing, as a contact needs at
    // least one trigger.
    own->isTrigger = false;
    Frame();
    EXPECT_TRUE(Contacts().empty());
    own->isTrigger = true;
    Frame();
    // The single contact is between a's box and b's sphere. The two boxes are still both solid,
    // and b's sphere and box share an object.
    EXPECT_EQ(Contacts(), (Names{"a<b", "b<a"}));
}

TEST_F(TriggerTest, EveryComponentOfBothObjectsIsTold) {
    auto* monster = Box("monster", {0, 0, 0}, {1, 1, 1})->gameObject();
    monster->AddComponent<Toucher>();
    monster->AddComponent<Toucher>()->SetEnabled(false);  // told even while disabled
    Sphere("ball", {0, 0, 0}, 0.5f, 0, true)->gameObject()->AddComponent<Toucher>();
    Frame();
    EXPECT_EQ(Contacts(), (Names{"monster<ball", "monster<ball", "ball<monster"}));
}

TEST_F(TriggerTest, PassRunsAfterUpdateMovementInTheSameFrame) {
    Box("monster", {0, 0, 0}, {1, 1, 1})->gameObject()->AddComponent<Toucher>();
    auto* ball = Sphere("ball", {2, 0, 0}, 0.4f, 0, true)->gameObject();
    auto* mover = ball->AddComponent<Mover>();
    // One step takes the ball from x 2, clear of the monster, to 0.5, where it spans 0.1..0.9 and
    // overlaps the monster's edge at 0.5.
    mover->step = {-1.5f, 0, 0};
    Frame();  // Start runs first; the first Update moves the ball onto the monster
    // The ball carries no Toucher, so one contact writes one line.
    EXPECT_EQ(Contacts(), (Names{"monster<ball"}));
    EXPECT_EQ(mover->seenInLate, 1u);
}

TEST_F(TriggerTest, BallDestroyedAtFirstContactStillReachesTheOthers) {
    Ball* ball = MonstersAndBall();
    ball->removal = Removal::Destroy;
    // The raw pointer must not be used once the frame has destroyed the ball; the handle can still
    // be asked and then tests false.
    Ref<GameObject> handle(ball->gameObject());
    Frame();
    EXPECT_EQ(Contacts(),
              (Names{"m1<ball", "ball<m1", "m2<ball", "ball<m2", "m3<ball", "ball<m3"}));
    EXPECT_FALSE(handle);  // gone at the end of the frame
}

TEST_F(TriggerTest, ImmediateRemovalEndsTheBallsPassAtOnce) {
    for (Removal r : {Removal::DestroyImmediate, Removal::DisableCollider, Removal::Deactivate}) {
        SCOPED_TRACE(static_cast<int>(r));
        // SetUp runs once for the whole test, so each round has to drop the last round's objects
        // and log itself.
        Engine::Shutdown();
        Contacts().clear();
        Ball* ball = MonstersAndBall();
        ball->removal = r;
        Frame();
        // The monster is told first and the ball second. The ball leaves during its own call, so
        // m2 and m3 hear nothing.
        EXPECT_EQ(Contacts(), (Names{"m1<ball", "ball<m1"}));
        // After DestroyImmediate the ball pointer is dead, so this round must end before the lines
        // below use it.
        if (r == Removal::DestroyImmediate) continue;
        // Back in play, the contacts are new again.
        Contacts().clear();
        ball->removal = Removal::None;
        // Each of the two remaining removals needs one of these calls; the other leaves things as
        // they are.
        ball->gameObject()->SetActive(true);
        ball->gameObject()->GetComponent<Collider>()->SetEnabled(true);
        Frame();
        // All three contacts start afresh, m1's included, and each writes two lines.
        EXPECT_EQ(Contacts().size(), 6u);
    }
}

TEST_F(TriggerTest, DisablingBetweenPassesRenewsTheContact) {
    Box("monster", {0, 0, 0}, {1, 1, 1})->gameObject()->AddComponent<Toucher>();
    auto* ball = Sphere("ball", {0, 0, 0}, 0.5f, 0, true);
    Frame();
    ASSERT_EQ(Contacts().size(), 1u);
    // No frame runs between off and on, so no pass ever sees the collider disabled. The contact is
    // forgotten all the same and is reported again.
    ball->SetEnabled(false);
    ball->SetEnabled(true);
    Frame();
    EXPECT_EQ(Contacts().size(), 2u);
}

TEST_F(TriggerTest, ColliderMadeDuringThePassJoinsTheNextOne) {
    Ball* ball = MonstersAndBall();
    ball->spawnCopy = true;
    Frame();
    EXPECT_EQ(Contacts().size(), 6u);  // the copy is not in this pass
    Contacts().clear();
    // The copy stands where the ball does and meets four colliders, each contact writing two
    // lines. The ball's three older contacts add nothing.
    Frame();
    // The copy meets the three monsters and the ball; the ball's own contacts carry on
    // quietly.
    EXPECT_EQ(Contacts(), (Names{"m1<copy", "copy<m1", "m2<copy", "copy<m2", "m3<copy", "copy<m3",
                                 "ball<copy", "copy<ball"}));
}

TEST_F(TriggerTest, CollidersOfNoSizeOrPlaceMeetNothingAndHideNothing) {
    Box("monster", {0, 0, 0}, {1, 1, 1})->gameObject()->AddComponent<Toucher>();
    Sphere("ball", {0.5f, 0, 0}, 0.5f, 0, true)->gameObject()->AddComponent<Toucher>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 3; ++i) {
        // These centres, x 0, 0.2 and 0.4, lie inside the monster, so only the NaN width keeps the
        // boxes from touching it. Comparisons with NaN are false, which could upset any ordering
        // by position; the one real contact must still be found.
        Box("no size", {0.2f * i, 0, 0}, {nan, 1, 1}, 0, true)
            ->gameObject()
            ->AddComponent<Toucher>();
        Box("no place", {nan, 0, 0}, {1, 1, 1}, 0, true)->gameObject()->AddComponent<Toucher>();
    }
    Frame();
    EXPECT_EQ(Contacts(), (Names{"monster<ball", "ball<monster"}));
}

TEST_F(TriggerTest, LayerPairTableFromCodeAndSceneData) {
    constexpr int kProjectile = 8, kWall = 9;
    Box("wall", {0, 0, 0}, {1, 1, 1}, kWall)->gameObject()->AddComponent<Toucher>();
    Box("shot", {0, 0, 0}, {0.3f, 0.3f, 100}, kProjectile, true)
        ->gameObject()
        ->AddComponent<Toucher>();
    // Has no Toucher, so its contact with the wall shows up only as the wall's line.
    Box("other", {0.1f, 0, 0}, {0.3f, 0.3f, 100}, kProjectile, true);
    Physics::IgnoreLayerCollision(kProjectile, kProjectile);
    Physics::IgnoreLayerCollision(kWall, kProjectile);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kProjectile, kWall));
    Frame();
    EXPECT_TRUE(Contacts().empty());
    // Queries do not look at the table.
    EXPECT_EQ(HitName({0, 0, -5}, {0, 0, 1}, 100, 1 << kWall), "wall");
    // The pair was set as (wall, projectile) and is cleared as (projectile, wall), so both orders
    // name one entry. The suppressed overlap did not count as begun, so enter is still reported
    // now.
    Physics::IgnoreLayerCollision(kProjectile, kWall, false);
    Frame();
    // Both shots meet the wall, never one another.
    EXPECT_EQ(Contacts(), (Names{"wall<shot", "shot<wall", "wall<other"}));

    // A scene file's section replaces the whole table.
    SceneLoader::RunSections(nlohmann::json::parse(R"({"physics": {"ignore": [[8, 9], [9, 9]]}})"),
                             "battle.json");
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 9));
    // This pair was ignored from code above and is not listed in the section, so the old entry is
    // gone.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 31));
}

TEST_F(TriggerTest, MalformedPhysicsSectionIsReportedAndChangesNothing) {
    Physics::IgnoreLayerCollision(3, 4);
    // In turn: not an object, a layer out of range, half a pair, a string as layer, an object in
    // place of the list, a misspelt key, and 4294967305, which is 2^32 + 9 and would pass as layer
    // 9 if cut to 32 bits.
    const char* bad[] = {R"([])",
                         R"({"ignore": [[8, 40]]})",
                         R"({"ignore": [[8]]})",
                         R"({"ignore": [["8", 9]]})",
                         R"({"ignore": {"8": 9}})",
                         R"({"ignor": []})",
                         R"({"ignore": [[8, 4294967305]]})"};
    for (const char* section : bad) {
        SCOPED_TRACE(section);
        // Emptied for each section, so the count below is that section's own single message.
        Log::Clear();
        nlohmann::json doc = {{"physics", nlohmann::json::parse(section)}};
        SceneLoader::RunSections(doc, "broken.json");
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_NE(Log::Lines()[0].text.find("broken.json: physics:"), std::string::npos);
        // A refused section neither clears the entry made earlier nor applies part of its own.
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    }
    Log::Clear();
    // From code, too, a layer out of range is reported with one log line.
    Physics::IgnoreLayerCollision(3, 40);
    EXPECT_EQ(Log::Lines().size(), 1u);
}

TEST_F(TriggerTest, ContactsWaitWhileGameTimeStandsStill) {
    Box("monster", {0, 0, 0}, {1, 1, 1})->gameObject()->AddComponent<Toucher>();
    Frame();
    auto* ball = Sphere("ball", {0.5f, 0, 0}, 0.5f, 0, true);
    ball->gameObject()->AddComponent<Toucher>();
    Time::SetTimeScale(0);
    Frames(3);
    // The shapes overlap during these frames, yet no contact is reported at time scale 0.
    EXPECT_TRUE(Contacts().empty());
    Time::SetTimeScale(1);
    Frame();
    // The contact was only put off: the first frame with time running reports it once to each
    // side.
    EXPECT_EQ(Contacts().size(), 2u);
}
