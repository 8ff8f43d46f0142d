#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace gloam {

// The game's one random generator (xoshiro256**). The same seed gives the same sequence on every
// compiler and machine, because the mapping to ranges is ours, not the standard library's.
class Random {
public:
    static void Seed(std::uint64_t seed);
    // A float in [a, b], both ends included; a > b is allowed and swaps nothing (the result lies between).
    static float Range(float a, float b);
    // An integer in [a, b) ; returns a when b <= a.
    static int Range(int a, int b);
    // An index in [0, n); returns 0 when n <= 0.
    static int Index(int n);
    // A float in [0, 1].
    static float Value();
    static std::uint64_t Next();
    // A point inside (or on) the sphere or circle of radius 1, uniformly distributed.
    static Vec3 InsideUnitSphere();
    static Vec2 InsideUnitCircle();
    // A direction of length 1, uniformly distributed.
    static Vec3 OnUnitSphere();
};

}  // namespace gloam
