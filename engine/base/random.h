#pragma once
// Seeded random streams. Game logic draws from Random::Logic(); purely visual
// jitter draws from Random::Cosmetic(), so that a cosmetic draw never moves a
// logic result. Numbers are made from raw bits here, identically everywhere.
#include <cstdint>

namespace engine {

class RandomStream {
  public:
    explicit RandomStream(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform in [0, 1): 1 never comes out.
    float ValueBelowOne();
    // Uniform in [a, b], both ends included.
    float Range(float a, float b);
    // Uniform in [a, b): b is excluded; gives a when b <= a.
    int Range(int a, int b);

  private:
    uint64_t s_[4];
};

class Random {
  public:
    static RandomStream& Logic();
    static RandomStream& Cosmetic();
    // Seeds both streams (the cosmetic one from a derived seed).
    static void Seed(uint64_t seed);
    static float Value() { return Logic().Value(); }
    static float Range(float a, float b) { return Logic().Range(a, b); }
    static int Range(int a, int b) { return Logic().Range(a, b); }
};

}  // namespace engine
