#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace gloam {

// A particle effect: while playing it emits particles that fly out of a cone along the object's
// forward axis and live for `startLifetime` seconds. A looping system emits for ever; otherwise it
// stops emitting after `duration` seconds of playing. The simulation runs on scaled time, headless
// as well, so a game that waits for an effect to die sees the same thing with or without a window.
class ParticleSystem : public Component {
public:
    bool looping = true;
    float duration = 5.0f;        ///< seconds of one emission cycle, > 0
    bool playOnAwake = true;      ///< starts playing when enabled
    float emissionRate = 10.0f;   ///< particles per second while emitting, >= 0
    int burstCount = 0;           ///< particles emitted at once at the start of each cycle
    float startLifetime = 2.0f;   ///< seconds
    float startSpeed = 2.0f;      ///< metres per second
    float startSize = 0.2f;       ///< metres across
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    float gravityModifier = 0.0f;  ///< 1 is the world's gravity (9.81 m/s^2 down)
    float coneAngle = 25.0f;      ///< degrees from the forward axis, [0, 90]
    int maxParticles = 1000;

    struct Particle {
        Vec3 position;  ///< world space
        Vec3 velocity;
        float age;
        float lifetime;
        float size;
    };

    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

    void Play();
    // Stops emitting; the particles already out live their lifetime.
    void Stop();
    // Removes every particle.
    void Clear();
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const;
    // Emitting or with particles still out; with `withChildren`, the same holds for any particle
    // system on the object's active descendants.
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Seconds into the current cycle.
    float Time() const { return time_; }

    // Advances the simulation by `dt` seconds of scaled time (the render environment calls it).
    void Simulate(float dt);

private:
    void Emit(int count);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0.0f;
    float emitCarry_ = 0.0f;
    bool burstDone_ = false;
    // Its own generator, so effects never change the game's random sequence.
    std::minstd_rand random_{12345u};
};

}  // namespace gloam
