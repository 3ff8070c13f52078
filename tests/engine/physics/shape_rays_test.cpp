// The ray tests made for one kind of ray (along z; in the x-y plane against a box
// turned about z) must answer exactly as the general test does, to the bit: the
// nearest hit and its normal are chosen from their answers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/base/math.h"
#include "engine/physics/shapes.h"

using namespace engine;
using detail::RayEntry;
using detail::WorldShape;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Comparing bit patterns tells -0 from 0 and lets equal NaNs match, neither of which == would do.
// On a miss the entries are not compared. A failed ASSERT leaves only this helper, so the caller's
// loops go on and one run can report several differing cases.
void ExpectSameEntry(bool want, const RayEntry& expected, bool got, const RayEntry& entry) {
    ASSERT_EQ(got, want);
    if (!want) return;
    EXPECT_EQ(std::bit_cast<uint32_t>(entry.distance), std::bit_cast<uint32_t>(expected.distance));
    EXPECT_EQ(std::bit_cast<uint32_t>(entry.normal.x), std::bit_cast<uint32_t>(expected.normal.x));
    EXPECT_EQ(std::bit_cast<uint32_t>(entry.normal.y), std::bit_cast<uint32_t>(expected.normal.y));
    EXPECT_EQ(std::bit_cast<uint32_t>(entry.normal.z), std::bit_cast<uint32_t>(expected.normal.z));
}

}  // namespace

TEST(ShapeRays, ColumnTestAgreesWithTheGeneralOne) {
    // Half depths of 0, of an endless box and NaN, faces met exactly, origins on a
    // face, inside, past the box, at -0 and far away.
    const Vec3 sizes[] = {{1, 1, 1},       {2, 0.5f, 0}, {1, 1, kInf},
                          {kInf, kInf, 2}, {1, 1, kNaN}, {0, 0, 0}};
    // At 1e30 a half depth of 0.5 is lost to float rounding, so the front and back faces fall on
    // the same z.
    const Vec3 centres[] = {{0, 0, 0}, {0.5f, -0.25f, 3}, {0, 0, -1e30f}, {0, 0, 1e30f}};
    // For the unit box at the origin, z -0.5 and 0.5 are its faces and (0.5, 0.5, -0.5) is a
    // corner. 1e-40 is a subnormal float.
    const Vec3 origins[] = {{0, 0, -5},    {-0.f, -0.f, -0.5f}, {0.5f, 0.5f, -0.5f},
                            {0, 0, 0},     {0, 0, 0.5f},        {1, 0.25f, 2},
                            {0, 0, 3e38f}, {0, 0, -3e38f},      {0.75f, 0, 1e-40f}};
    const float lengths[] = {kInf, 0, 0.5f, 4.5f, 1e30f};
    int hits = 0;
    for (const Vec3& size : sizes)
        for (const Vec3& centre : centres)
            for (const Vec3& origin : origins)
                for (const float length : lengths)
                    for (const float dz : {1.f, -1.f}) {
                        // No rotation and unit scale give an aligned box, the only kind handed to
                        // the column test here. The assert stops the test if the shape is not
                        // marked so.
                        const WorldShape box = detail::BoxShape(centre, Quat{}, {1, 1, 1}, size);
                        ASSERT_TRUE(box.aligned);
                        const Vec3 dir{0, 0, dz};
                        RayEntry expected, entry;
                        // The general test supplies the expected answer; both calls get identical
                        // arguments and separate entries, so neither can see the other's result.
                        const bool want = detail::RayEnters(box, origin, dir, length, expected);
                        const bool got = detail::ColumnEnters(box, origin, dir, length, entry);
                        SCOPED_TRACE(testing::Message()
                                     << "size " << size.z << " centre " << centre.z << " origin "
                                     << origin.x << "," << origin.z << " length " << length
                                     << " dz " << dz);
                        ExpectSameEntry(want, expected, got, entry);
                        hits += want;
                    }
    // Agreement on misses alone would prove little, so a minimum number of the 2160 combinations
    // must be real hits.
    EXPECT_GT(hits, 50);
}

TEST(ShapeRays, PlaneTestOfATurnedBoxAgreesWithTheGeneralOne) {
    const float angles[] = {0, 30, 45, 90, 137.5f, 180, 270, 359.9f};
    // In turn: a deep box, one without thickness in y, one endless in z, and one whose z size is
    // NaN.
    const Vec3 sizes[] = {{0.3f, 0.3f, 100}, {1, 0, 1}, {2, 1, kInf}, {1, 1, kNaN}};
    // The last origin is at z 60. Every direction has z 0, so such a ray stays outside the 100
    // deep box, which ends at z 50, but within the endless one.
    const Vec3 origins[] = {{-3, 0.1f, 0}, {0, 0, 0}, {0.15f, 0, 0}, {2, 2, 0}, {0, -3, 60}};
    // Along x and along y too, parallel to the faces of the unturned box.
    const Vec3 dirs[] = {{1, 0.25f, 0},  {-0.6f, 0.8f, 0}, {0.70710677f, 0.70710677f, 0},
                         {1e-3f, -1, 0}, {1, 0, 0},        {0, -1, 0}};
    int hits = 0;
    for (const float angle : angles)
        for (const Vec3& size : sizes)
            for (const Vec3& origin : origins)
                for (const Vec3& d : dirs)
                    for (const float length : {kInf, 2.5f}) {
                        const WorldShape box = detail::BoxShape(
                            {0.25f, -0.5f, 0}, Quat::Euler({0, 0, angle}), {1, 1, 1}, size);
                        // The flag must be set for every angle in the list, 0 included, since a
                        // box that is not turned also goes through the plane test here.
                        ASSERT_TRUE(box.zTurned);
                        // Normalising once, before both calls, gives them the same rounded
                        // direction; otherwise the results could differ in their last bits.
                        const Vec3 dir = d.Normalized();
                        RayEntry expected, entry;
                        const bool want = detail::RayEnters(box, origin, dir, length, expected);
                        int axis = -1;
                        // This test yields only the distance and the axis of the face that was
                        // met. The normal is worked out afterwards from that axis, and only for a
                        // hit, because a miss has no face to name.
                        const bool got = detail::PlaneEntersTurnedBox(box, {origin, dir}, length,
                                                                      entry.distance, axis);
                        if (got) entry.normal = detail::PlaneTurnedBoxNormal(box, dir, axis);
                        SCOPED_TRACE(testing::Message() << "angle " << angle << " size " << size.x
                                                        << " origin " << origin.x);
                        ExpectSameEntry(want, expected, got, entry);
                        hits += want;
                    }
    EXPECT_GT(hits, 50);
}
