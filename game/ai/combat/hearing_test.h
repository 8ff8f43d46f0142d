#pragma once

#include <optional>
#include <span>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace gloam {
class AudioSource;
class Transform;
}  // namespace gloam
class HearAspect;

// The hearing rules of the AI controllers, as one pure test over the sources the AI collected at
// set-up. Volumes compared are the sources' own volume settings, not what reaches the AI; the only
// distance rule is the hearing distance.
class HearingTest {
public:
    struct Settings {
        float hearingDistance = 20.0f;  ///< metres
        float hearVolumeMin = 0.2f;     ///< [0, 1]: quieter sources are not heard
        float arrivalDistance = 1.5f;   ///< metres: a noise maker this close is not worth walking to
    };

    // Where something was heard during one listen. Both may be set: a target heard through one of
    // its sources does not end the listen, so a noise maker heard after it is acted on last and wins.
    struct Heard {
        std::optional<gloam::Vec3> target;  ///< the target's position, when the target was heard
        std::optional<gloam::Vec3> noise;   ///< the noise maker's position, when one was heard
        explicit operator bool() const { return target || noise; }
    };

    // One listen. `distToTarget` is the AI's distance to the target as last measured (the AI's
    // `dist`). In order:
    //  1. the target's own source, playing, the target within hearing distance, loud enough: the
    //     target is heard and the listen ends;
    //  2. else, the target within hearing distance: the first of its sources in order that is
    //     playing loud enough makes the target heard;
    //  3. the first noise maker in order that has a source playing loud enough, within hearing
    //     distance of the AI and farther than the arrival distance, is heard.
    // Empty or destroyed sources and noise makers are skipped; `ownSource` may be null.
    static Heard Listen(const gloam::Transform& ai, const gloam::Transform& target, float distToTarget,
                        const gloam::AudioSource* ownSource,
                        std::span<const gloam::Ref<gloam::AudioSource>> targetSources,
                        std::span<const gloam::Ref<HearAspect>> noiseMakers, const Settings& settings);

    // Step 3 of a listen on its own: the position of the first noise maker heard, if any.
    static std::optional<gloam::Vec3> ListenForNoise(const gloam::Transform& ai,
                                                     std::span<const gloam::Ref<HearAspect>> noiseMakers,
                                                     const Settings& settings);

    // A source is heard when it plays at a volume setting of at least `volumeMin`.
    static bool Audible(const gloam::AudioSource& source, float volumeMin);
    // The first of `sources` in order that is heard; null when none is.
    static const gloam::AudioSource* FirstAudible(std::span<const gloam::Ref<gloam::AudioSource>> sources,
                                                  float volumeMin);
};
