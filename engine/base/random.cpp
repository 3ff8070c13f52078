/*
 * Expands a 64-bit seed into four words of state, then cuts floats and whole numbers from the top
 * bits of each step's output. The same seed and the same order of draws give the same numbers.
 */
#include "engine/base/random.h"

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void RandomStream::Seed(uint64_t seed) {
    // SplitMix moves the local seed on at each pass, so the four words differ and cannot all be
    // zero, a state Next() would never leave.
    for (auto& s : s_) s = SplitMix(seed);
}

// xoshiro256**
uint64_t RandomStream::Next() {
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

float RandomStream::Value() {
    // 24 bits over 2^24 - 1, so that 1 can come out exactly.
    return static_cast<float>(Next() >> 40) / 16777215.0f;
}

float RandomStream::ValueBelowOne() {
    return static_cast<float>(Next() >> 40) / 16777216.0f;
}

float RandomStream::Range(float a, float b) {
    return a + (b - a) * Value();
}

int RandomStream::Range(int a, int b) {
    // An empty range returns before Next(), so it leaves the stream where it was.
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Scales the top 32 bits by the span: for Range(10, 14), 0x80000000 * 4 >> 32 is 2, giving 12.
    uint64_t r = ((Next() >> 32) * span) >> 32;
    return static_cast<int>(a + static_cast<int64_t>(r));
}

RandomStream& Random::Logic() {
    static RandomStream s(1);
    return s;
}
RandomStream& Random::Cosmetic() {
    static RandomStream s(0x5EED);
    return s;
}
void Random::Seed(uint64_t seed) {
    Logic().Seed(seed);
    Cosmetic().Seed(seed ^ 0xC05E71C5ull);
}

}  // namespace engine
