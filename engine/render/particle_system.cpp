/*
 * Moves a pool of short-lived particles forward in time and refills it from a burst and a steady
 * rate. Play and Stop only switch emission on and off; Simulate does the work, ageing and moving
 * what exists before calling Emit, so new particles first move on the next call. After Stop the
 * remaining particles still fly until their lifetime ends, while OnDisable drops them too.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace gloam {

void ParticleSystem::Describe(Schema& s) {
    s.Field("looping", looping);
    s.Field("duration", duration);
    s.Field("playOnAwake", playOnAwake);
    s.Field("emissionRate", emissionRate);
    s.Field("burstCount", burstCount);
    s.Field("startLifetime", startLifetime);
    s.Field("startSpeed", startSpeed);
    s.Field("startSize", startSize);
    s.Field("startColor", startColor);
    s.Field("gravityModifier", gravityModifier);
    s.Field("coneAngle", coneAngle);
    s.Field("maxParticles", maxParticles);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // A switched-off effect disappears at once, as players expect of a hidden object.
    playing_ = false;
    Clear();
}

void ParticleSystem::Play() {
    // A one-shot past its duration still has playing_ set but no longer emits, so it restarts
    // here.
    if (playing_ && IsEmitting()) return;
    playing_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
    burstDone_ = false;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

bool ParticleSystem::IsEmitting() const { return playing_ && (looping || time_ < duration); }

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (IsEmitting() || !particles_.empty()) return true;
    if (!withChildren) return false;
    for (const ParticleSystem* child : Owner().GetComponentsInChildren<ParticleSystem>())
        if (child != this && child->IsLive() && child->IsAlive(false)) return true;
    return false;
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    const Vec3 gravity{0.0f, -9.81f * gravityModifier, 0.0f};
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removing expired particles before emitting frees their places under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!IsEmitting()) return;
    // The floor keeps the fmod divisor below above zero.
    const float cycle = std::max(duration, 1e-3f);
    if (!burstDone_) {
        Emit(burstCount);
        burstDone_ = true;
    }
    float emitTime = dt;
    // A one-shot emits only for what is left: at 0.95 of 1 s, a 0.1 s step counts as 0.05 s.
    if (!looping) emitTime = std::min(dt, cycle - time_);
    emitCarry_ += std::max(emissionRate, 0.0f) * std::max(emitTime, 0.0f);
    // The fraction is carried over: 0.8 emits none, then 1.6 emits one and keeps 0.6.
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
    time_ += dt;
    if (looping && time_ >= cycle) {
        // Keeps the overshoot, 1.05 becoming 0.05 for a 1 s cycle; the next burst waits for the
        // next call.
        time_ = std::fmod(time_, cycle);
        burstDone_ = false;
    }
}

void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float maxAngle = glm::radians(std::clamp(coneAngle, 0.0f, 90.0f));
    // Particles over the cap are dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(maxParticles, 0); ++i) {
        // The square root stops directions bunching around the axis: a draw of 0.25 gives half of
        // maxAngle.
        const float angle = maxAngle * std::sqrt(unit(random_));
        const float around = 6.2831853f * unit(random_);
        const Vec3 local{std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle)};
        particles_.push_back({t.Position(), t.TransformDirection(local) * startSpeed, 0.0f,
                              std::max(startLifetime, 1e-3f), startSize});
    }
}

}  // namespace gloam
