#include "engine/core/random.h"

namespace gloam {

namespace {

std::uint64_t state[4];

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct DefaultSeed {
    DefaultSeed() { Random::Seed(0x6C6F616D); }
} defaultSeed;

}  // namespace

void Random::Seed(std::uint64_t seed) {
    for (auto& s : state) s = SplitMix(seed);
}

std::uint64_t Random::Next() {
    const std::uint64_t result = Rotl(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 are reachable.
    return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Multiply-shift keeps the mapping exact enough for game ranges and identical everywhere.
    const std::uint64_t r = (Next() >> 32) * span >> 32;
    return a + static_cast<int>(r);
}

Vec3 Random::InsideUnitSphere() {
    // Rejection sampling: uniform in the cube, kept when inside the sphere (about half the time).
    for (;;) {
        const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        const Vec3 p = InsideUnitSphere();
        const float len = glm::length(p);
        if (len > 1e-4f) return p / len;
    }
}

int Random::Index(int n) { return n <= 0 ? 0 : Range(0, n); }

}  // namespace gloam
