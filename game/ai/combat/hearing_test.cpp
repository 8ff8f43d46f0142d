/*
 * Decides what an AI hears from volume settings and distances, keeping no state between calls.
 * Listen tries the target's own source, then its collected sources, then the noise makers, with
 * Audible as the loudness test behind all three. The order matters: the first ends the listen,
 * while the other two can both report.
 */
#include "game/ai/combat/hearing_test.h"

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/ai/hostile/perception_markers.h"

bool HearingTest::Audible(const gloam::AudioSource& source, float volumeMin) {
    // The limit itself counts as heard: at a minimum of 0.2, a source set to 0.2 passes.
    return source.IsPlaying() && source.volume >= volumeMin;
}

HearingTest::Heard HearingTest::Listen(const gloam::Transform& ai, const gloam::Transform& target,
                                       float distToTarget, const gloam::AudioSource* ownSource,
                                       std::span<const gloam::Ref<gloam::AudioSource>> targetSources,
                                       std::span<const gloam::Ref<HearAspect>> noiseMakers,
                                       const Settings& settings) {
    Heard heard;
    const bool targetInRange = distToTarget <= settings.hearingDistance;
    if (ownSource && targetInRange && Audible(*ownSource, settings.hearVolumeMin)) {
        heard.target = target.Position();
        // Leaves noise empty, so no noise maker can override a target heard this way.
        return heard;
    }
    // Records the target's position, even when the source that was heard sits elsewhere.
    if (targetInRange && FirstAudible(targetSources, settings.hearVolumeMin)) heard.target = target.Position();
    heard.noise = ListenForNoise(ai, noiseMakers, settings);
    return heard;
}

const gloam::AudioSource* HearingTest::FirstAudible(std::span<const gloam::Ref<gloam::AudioSource>> sources,
                                                    float volumeMin) {
    for (const auto& ref : sources) {
        const gloam::AudioSource* source = ref.Get();
        if (source && Audible(*source, volumeMin)) return source;
    }
    return nullptr;
}

std::optional<gloam::Vec3> HearingTest::ListenForNoise(const gloam::Transform& ai,
                                                       std::span<const gloam::Ref<HearAspect>> noiseMakers,
                                                       const Settings& settings) {
    const gloam::Vec3 here = ai.Position();
    for (const auto& ref : noiseMakers) {
        const HearAspect* maker = ref.Get();
        if (!maker) continue;
        const gloam::AudioSource* source = maker->Owner().GetComponent<gloam::AudioSource>();
        if (!source || !Audible(*source, settings.hearVolumeMin)) continue;
        const gloam::Vec3 at = maker->GetTransform().Position();
        const float d = glm::distance(here, at);
        // With the default settings, a maker exactly 20 m away is heard and one exactly 1.5 m away
        // is passed over. List order decides, so a later maker loses even when it is nearer or
        // louder.
        if (d <= settings.hearingDistance && d > settings.arrivalDistance) return at;
    }
    return std::nullopt;
}
