// The shortcuts for boxes turned about z only must answer as the general tests do,
// to the bit: random boxes and spheres, dense with touching, degenerate, endless,
// NaN and overflowing values, tested both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/random.h"
#include "engine/physics/shapes.h"

using namespace engine;
using detail::WorldShape;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ShapeMaker {
    RandomStream rng{2718};

    bool OneIn(int n) { return rng.Range(0, n) == 0; }
    // Mostly on a grid of eighths, where shapes touch exactly; now and then a value
    // that breaks the arithmetic.
    float Coordinate() {
        static const float odd[] = {INFINITY, -INFINITY, kNaN, 3e38f, -3e38f, 1e30f, -0.f};
        if (OneIn(40)) return odd[rng.Range(0, 7)];
        if (OneIn(4)) return rng.Range(-2.f, 2.f);
        return static_cast<float>(rng.Range(-16, 17)) / 8;
    }
    float Half() {
        static const float usual[] = {0, 0.125f, 0.25f, 0.5f, 1};
        if (OneIn(40)) return OneIn(2) ? INFINITY : kNaN;
        if (OneIn(4)) return rng.Range(0.f, 2.f);
        return usual[rng.Range(0, 5)];
    }
    Vec3 InPlane() {
        switch (rng.Range(0, 6)) {
            case 0: {  // a quarter turn, exactly, a zero's sign included
                static const Vec3 quarter[] = {
                    {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {-0.f, 1, -0.f}};
                return quarter[rng.Range(0, 5)];
            }
            case 1: {
                const float angle = static_cast<float>(rng.Range(0, 8)) * 0.7853982f;
                return {std::cos(angle), std::sin(angle), 0};
            }
            case 2: {
                const float angle = rng.Range(0.f, 6.2831853f);
                return {std::cos(angle), std::sin(angle), 0};
            }
            case 3:  // too large for the products to stay finite
                return {OneIn(2) ? 1e20f : 0.f, rng.Range(-1e20f, 1e20f), 0};
            default:  // neither unit nor square to the other: every axis differs
                return {rng.Range(-1.5f, 1.5f), rng.Range(-1.5f, 1.5f), OneIn(8) ? -0.f : 0.f};
        }
    }
    WorldShape ZTurnedBox() {
        WorldShape s;
        s.zTurned = true;
        s.centre = {Coordinate(), Coordinate(), OneIn(3) ? Coordinate() : 0};
        s.axis[0] = InPlane();
        s.axis[1] = OneIn(2) ? Vec3{-s.axis[0].y, s.axis[0].x, 0} : InPlane();
        s.axis[2] = {OneIn(8) ? -0.f : 0.f, 0, 1};
        s.half = {Half(), Half(), OneIn(4) ? 50.f : Half()};
        s.aligned = s.axis[0] == Vec3{1, 0, 0} && s.axis[1] == Vec3{0, 1, 0};
        return s;
    }
    WorldShape Sphere() {
        WorldShape s;
        s.sphere = true;
        s.centre = {Coordinate(), Coordinate(), OneIn(3) ? Coordinate() : 0};
        s.half.x = Half();
        return s;
    }
};

// The same box, to be tested the general way.
WorldShape General(WorldShape s) {
    s.zTurned = s.aligned = false;
    return s;
}

TEST(ShapeTests, BoxesTurnedAboutZAnswerAsTheGeneralTests) {
    ShapeMaker make;
    int boxesMet = 0, spheresMet = 0;
    for (int k = 0; k < 50000; ++k) {
        // Four pairs together, each also alone, against the general tests.
        WorldShape a[4], b[4];
        const WorldShape* as[4];
        const WorldShape* bs[4];
        for (int m = 0; m < 4; ++m) {
            a[m] = make.ZTurnedBox();
            b[m] = make.ZTurnedBox();
            as[m] = &a[m];
            bs[m] = &b[m];
        }
        const unsigned together = detail::TurnedBoxesOverlap4(as, bs);
        for (int m = 0; m < 4; ++m) {
            const bool general = detail::ShapesOverlap(General(a[m]), General(b[m]));
            ASSERT_EQ((together >> m) & 1, general) << "case " << k << " pair " << m;
            ASSERT_EQ(detail::ShapesOverlap(a[m], b[m]), general) << "case " << k << " pair " << m;
            boxesMet += general;
        }
        for (const WorldShape& box : a) {
            const WorldShape s = make.Sphere();
            const bool sphere = detail::ShapesOverlap(s, box);
            ASSERT_EQ(sphere, detail::ShapesOverlap(s, General(box))) << "case " << k;
            ASSERT_EQ(sphere, detail::SphereTouches(box, s.centre, s.radius())) << "case " << k;
            spheresMet += sphere;
        }
    }
    // Both answers common: the table decides near the boundaries.
    EXPECT_GT(boxesMet, 20000);
    EXPECT_LT(boxesMet, 180000);
    EXPECT_GT(spheresMet, 20000);
    EXPECT_LT(spheresMet, 180000);
}

}  // namespace
