/*
 * Implements the rotation, colour parsing and matrix operations that are too long for the header.
 * Quaternions and matrices share one convention: in a product the right-hand factor acts first.
 * Rotations are expected to be unit quaternions, and matrices are stored by column, with element
 * (row, column) at m[column * 4 + row].
 */
#include "engine/base/math.h"

#include <cstring>

namespace engine {

namespace {
// The axis must already be unit length, or the result is not a rotation. The half angle is used
// because a quaternion acts on a vector twice.
Quat UnitAngleAxis(float deg, Vec3 axis) {
    float h = deg * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}
}  // namespace

Quat Quat::AngleAxis(float deg, Vec3 axis) {
    return UnitAngleAxis(deg, axis.Normalized());
}

Quat Quat::Euler(Vec3 deg) {
    // Z first, then X, then Y (rotations about fixed axes): q = qy * qx * qz. A turn
    // of +0 degrees is the identity to the bit, without its sine and cosine: most
    // turns are about one axis.
    auto none = [](float angle) { return angle == 0 && !std::signbit(angle); };
    auto factor = [&](float angle, Vec3 axis) {
        return none(angle) ? Quat{} : UnitAngleAxis(angle, axis);  // already unit length
    };
    // The identity times itself is the identity, to the bit: a turn about z alone
    // needs one product.
    Quat yx =
        none(deg.y) && none(deg.x) ? Quat{} : factor(deg.y, {0, 1, 0}) * factor(deg.x, {1, 0, 0});
    return yx * factor(deg.z, {0, 0, 1});
}

// Brings -90 to 270. Adding 360 to a tiny negative angle can round to 360 itself, so values that
// close to a full turn become 0.
static float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    if (a >= 359.9999f) a = 0;
    return a;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    float sinx = 2.f * (w * x - y * z);
    // Rounding can push the sine slightly past 1, where asin returns NaN.
    sinx = std::fmax(-1.f, std::fmin(1.f, sinx));
    float ex = std::asin(sinx);
    float ey, ez;
    if (std::fabs(sinx) < 0.9999f) {
        ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y));
        ez = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z));
    } else {
        // With X close to 90 or -90 degrees, Y and Z turn about the same line and only their
        // combination can be recovered. All of it goes to Y: Euler(90, 30, 10) reads back as about
        // (90, 20, 0).
        ey = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z));
        ez = 0;
    }
    return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * q^-1 into two cross products, which holds only for a unit quaternion.
Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.f;
    return v + t * w + Vec3::Cross(u, t);
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#FF8000" gives about (1, 0.5, 0, 1), as alpha stays 1 when left out. On failure out keeps its
// old value.
bool Color::Parse(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        c[i] = (hi * 16 + lo) / 255.f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Scales, then rotates, then moves. Each of the first three columns is a rotated axis times its
// scale.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = (2 * (xy + wz)) * s.x;
    r.m[2] = (2 * (xz - wy)) * s.x;
    r.m[3] = 0;
    r.m[4] = (2 * (xy - wz)) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = (2 * (yz + wx)) * s.y;
    r.m[7] = 0;
    r.m[8] = (2 * (xz + wy)) * s.z;
    r.m[9] = (2 * (yz - wx)) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = v;
        }
    return r;
}

// Takes the point's fourth coordinate as 1 and ignores the bottom row, so it suits affine matrices
// only.
Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation, as directions and offsets need.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::InverseAffine() const {
    // Inverse of the upper 3x3 by cofactors, then the translation.
    const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6],
                i = m[10];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    Mat4 r;
    // A matrix that flattens space has no inverse; the result then sends every point to the
    // origin. For a uniform scale the limit is about 2e-7, since the determinant is its cube.
    if (std::fabs(det) < 1e-20f) {
        std::memset(r.m, 0, sizeof r.m);
        r.m[15] = 1;
        return r;
    }
    float inv = 1.f / det;
    r.m[0] = A * inv;
    r.m[4] = -(b * i - c * h) * inv;
    r.m[8] = (b * f - c * e) * inv;
    r.m[1] = B * inv;
    r.m[5] = (a * i - c * g) * inv;
    r.m[9] = -(a * f - c * d) * inv;
    r.m[2] = C * inv;
    r.m[6] = -(a * h - b * g) * inv;
    r.m[10] = (a * e - b * d) * inv;
    r.m[3] = r.m[7] = r.m[11] = 0;
    r.m[15] = 1;
    Vec3 t{m[12], m[13], m[14]};
    Vec3 it = r.MultiplyVector(t);
    // Undoing p * M + t means subtracting t after the inverse 3x3 is applied. With scale 2 and
    // translation 4, the inverse has scale 0.5 and translation -2.
    r.m[12] = -it.x;
    r.m[13] = -it.y;
    r.m[14] = -it.z;
    return r;
}

}  // namespace engine
