/*
 * Wraps clip player and audio source calls so that callers can pass a null player, an empty name
 * or an empty list without checks of their own. The random pickers share RandomIndex, whose -1 for
 * an empty list goes back to the caller and is turned down by IsEntryPlaying, so a stored index
 * can be asked about at any time. The sound helpers either replace a source's clip or play beside
 * it.
 */
#include "game/ai/combat/ai_clips.h"

#include "engine/core/random.h"

namespace AiClips {

int RandomIndex(std::size_t count) {
    if (count == 0) return -1;
    return gloam::Random::Index(static_cast<int>(count));
}

bool CrossFadeTo(gloam::ClipPlayer* player, std::string_view clip, float blendTime) {
    if (!player || clip.empty()) return false;
    player->CrossFade(clip, blendTime);
    return true;
}

int CrossFadeRandom(gloam::ClipPlayer* player, const std::vector<std::string>& clips, float blendTime) {
    const int index = RandomIndex(clips.size());
    // The result is dropped, so a returned index tells which entry was drawn, not that a clip
    // started: the player may be null or the name empty.
    if (index >= 0) CrossFadeTo(player, clips[static_cast<std::size_t>(index)], blendTime);
    return index;
}

int CrossFadeRandomQueued(gloam::ClipPlayer* player, const std::vector<std::string>& clips, float blendTime) {
    const int index = RandomIndex(clips.size());
    // Repeats the checks of CrossFadeTo, because the queued call does not go through it.
    if (index >= 0 && player && !clips[static_cast<std::size_t>(index)].empty())
        player->CrossFadeQueued(clips[static_cast<std::size_t>(index)], blendTime);
    return index;
}

bool IsPlaying(const gloam::ClipPlayer* player, std::string_view clip) {
    return player && !clip.empty() && player->IsPlaying(clip);
}

bool IsEntryPlaying(const gloam::ClipPlayer* player, const std::vector<std::string>& clips, int index) {
    // The list may differ from the one the index was drawn from; with 3 entries, both -1 and 3 are
    // refused.
    if (index < 0 || static_cast<std::size_t>(index) >= clips.size()) return false;
    return IsPlaying(player, clips[static_cast<std::size_t>(index)]);
}

bool SetPlayback(gloam::ClipPlayer* player, std::string_view clip, gloam::WrapMode wrapMode, float speed) {
    gloam::ClipState* state = player && !clip.empty() ? player->State(clip) : nullptr;
    if (!state) return false;
    state->wrapMode = wrapMode;
    state->speed = speed;
    return true;
}

float ClipLength(gloam::ClipPlayer* player, std::string_view clip) {
    const gloam::ClipState* state = player && !clip.empty() ? player->State(clip) : nullptr;
    return state ? state->length : 0.0f;
}

gloam::Ref<gloam::AudioClip> RandomSound(const std::vector<gloam::Ref<gloam::AudioClip>>& sounds) {
    const int index = RandomIndex(sounds.size());
    return index < 0 ? gloam::Ref<gloam::AudioClip>() : sounds[static_cast<std::size_t>(index)];
}

void PlayAtPoint(const gloam::Ref<gloam::AudioClip>& sound, gloam::Vec3 position, float volume) {
    gloam::AudioSource::PlayClipAtPoint(sound, position, volume);
}

namespace {

void PlayAsSourceClip(gloam::AudioSource& source, const gloam::Ref<gloam::AudioClip>& sound, float volume,
                      bool loop) {
    // An empty sound leaves the source untouched, so whatever it was playing goes on.
    if (!sound) return;
    source.clip = sound;
    // Set on every call, since the source keeps the flag: a single sound after a looped one would
    // otherwise loop too.
    source.loop = loop;
    source.volume = volume;
    source.Play();
}

}  // namespace

void PlayLooped(gloam::AudioSource& source, const gloam::Ref<gloam::AudioClip>& sound, float volume) {
    PlayAsSourceClip(source, sound, volume, true);
}

void PlayAsClip(gloam::AudioSource& source, const gloam::Ref<gloam::AudioClip>& sound, float volume) {
    PlayAsSourceClip(source, sound, volume, false);
}

void PlayOnce(gloam::AudioSource& source, const gloam::Ref<gloam::AudioClip>& sound, float volume) {
    // The source's clip is not assigned here, so IsSounding is the test for this sound, not
    // IsSourceClip.
    source.PlayOneShot(sound, volume);
}

bool IsSounding(const gloam::AudioSource& source, const gloam::Ref<gloam::AudioClip>& sound) {
    const gloam::AudioClip* wanted = sound.Get();
    // Without the null test, an empty sound would match a voice that has no clip.
    if (!wanted || !source.IsPlaying()) return false;
    for (const gloam::AudioSource::Voice& voice : source.Voices())
        if (voice.clip.Get() == wanted) return true;
    return false;
}

bool IsSourceClip(const gloam::AudioSource& source, const gloam::Ref<gloam::AudioClip>& sound) {
    // Playback is not asked about, so this holds for a silent source too; two empty clips do not
    // count as a match.
    return sound && source.clip == sound;
}

}  // namespace AiClips
