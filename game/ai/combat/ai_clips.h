#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/clip_player.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"

// The clip and sound presentation every AI controller of the family shares. The controllers name
// their clips by the clip player's clip names (lists may be empty, a single clip name may be empty)
// and keep the index they last chose ("chosenChase", "chosenMelee" ...) to ask later whether that
// entry still plays. A missing clip player, clip or sound skips the step; nothing here warns twice
// about the same missing clip (the clip player does that once per name).
namespace AiClips {

// A uniform random index into a list of `count` entries, -1 for an empty list.
int RandomIndex(std::size_t count);

// Cross-fades to `clip` over `blendTime` seconds, fading every other clip out and stopping it. False
// (and nothing done) without a player or with an empty name.
bool CrossFadeTo(gloam::ClipPlayer* player, std::string_view clip, float blendTime);

// Picks an entry of `clips` at random and cross-fades to it as CrossFadeTo does; returns the index
// picked, or -1 (nothing played) for an empty list. The index is drawn even without a player, so a
// controller's choice does not depend on whether its model is built yet.
int CrossFadeRandom(gloam::ClipPlayer* player, const std::vector<std::string>& clips, float blendTime);

// Like CrossFadeRandom, but the pick starts once the clips now playing have completed.
int CrossFadeRandomQueued(gloam::ClipPlayer* player, const std::vector<std::string>& clips, float blendTime);

bool IsPlaying(const gloam::ClipPlayer* player, std::string_view clip);
// Whether entry `index` of `clips` plays; false for an index outside the list.
bool IsEntryPlaying(const gloam::ClipPlayer* player, const std::vector<std::string>& clips, int index);

// The wrap mode and playback speed of a clip of the player (speed is the player's state for that
// name). False when there is no such clip.
bool SetPlayback(gloam::ClipPlayer* player, std::string_view clip, gloam::WrapMode wrapMode, float speed);
// The length in seconds at speed 1 of a clip of the player, 0 when there is no such clip.
float ClipLength(gloam::ClipPlayer* player, std::string_view clip);

// A random entry of `sounds`, empty for an empty list.
gloam::Ref<gloam::AudioClip> RandomSound(const std::vector<gloam::Ref<gloam::AudioClip>>& sounds);

// A free-standing one-shot at a world point: not on any source of the caller, so stopping the
// caller's source does not cut it.
void PlayAtPoint(const gloam::Ref<gloam::AudioClip>& sound, gloam::Vec3 position, float volume);

// Makes `sound` the source's clip, looping at `volume`, and plays it from its start.
void PlayLooped(gloam::AudioSource& source, const gloam::Ref<gloam::AudioClip>& sound, float volume);
// Makes `sound` the source's clip, not looping, at `volume`, and plays it from its start (it
// replaces what the source played).
void PlayAsClip(gloam::AudioSource& source, const gloam::Ref<gloam::AudioClip>& sound, float volume);
// Plays `sound` once over whatever the source plays, at `volume` times the source's volume.
void PlayOnce(gloam::AudioSource& source, const gloam::Ref<gloam::AudioClip>& sound, float volume);

// Whether `sound` sounds on the source now, as its clip or as a one-shot over it.
bool IsSounding(const gloam::AudioSource& source, const gloam::Ref<gloam::AudioClip>& sound);
// Whether `sound` is set and is the source's clip.
bool IsSourceClip(const gloam::AudioSource& source, const gloam::Ref<gloam::AudioClip>& sound);

}  // namespace AiClips
