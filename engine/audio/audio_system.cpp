/*
 * Keeps the registered audio sources and listeners, moves the live sources on by unscaled time
 * each frame and, if the backend asks for it, flattens their voices into one list for the backend
 * to follow. Voice state stays in the sources, so the mix is rebuilt from nothing every time. A
 * component's registered_ flag mirrors its place in the list: Add sets it and Prune clears it.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace gloam {

namespace {

class SilentAudio : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
};

// The flag has to be cleared along with the entry, or Add would turn the component away when it
// goes live again.
template <class T>
void Prune(std::vector<Ref<T>>& list, bool T::*registered) {
    std::erase_if(list, [&](const Ref<T>& r) {
        T* t = r.Get();
        if (t && t->IsLive()) return false;
        if (t) t->*registered = false;
        return true;
    });
}

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudio() { return std::make_unique<SilentAudio>(); }

std::unique_ptr<AudioBackend> MakeAudioBackend(bool useDevice) {
    return useDevice ? MakeDeviceAudio() : MakeSilentAudio();
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : MakeSilentAudio()) {}

void AudioSystem::Add(AudioSource& source) {
    if (source.registered_) return;
    source.registered_ = true;
    sources_.emplace_back(source);
}

void AudioSystem::Add(AudioListener& listener) {
    if (listener.registered_) return;
    listener.registered_ = true;
    listeners_.emplace_back(listener);
}

Transform* AudioSystem::Listener() {
    for (const auto& l : listeners_)
        if (AudioListener* listener = l.Get(); listener && listener->IsLive()) return &listener->GetTransform();
    SceneObject* camera = World::Current().FindWithTag("MainCamera");
    return camera ? &camera->GetTransform() : nullptr;
}

void AudioSystem::Advance(float, float unscaledDt) {
    Prune(sources_, &AudioSource::registered_);
    Prune(listeners_, &AudioListener::registered_);
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        AudioSource* s = sources_[i].Get();
        if (!s || !s->IsLive()) continue;
        s->Advance(unscaledDt, paused_);
        // Clearing the flag first keeps the destruction from being requested again while the
        // source is still listed.
        if (s->destroyWhenDone_ && s->voices_.empty()) {
            s->destroyWhenDone_ = false;
            World::Current().Destroy(s->Owner());
        }
    }
    if (backend_->WantsMix()) Mix();
}

void AudioSystem::Mix() {
    mix_.clear();
    const Transform* listener = Listener();
    const Vec3 at = listener ? listener->Position() : Vec3(0.0f);
    const Quat facing = listener ? listener->Rotation() : kIdentity;
    for (const auto& ref : sources_) {
        const AudioSource* s = ref.Get();
        if (!s || !s->IsLive()) continue;
        const Vec3 position = s->GetTransform().Position();
        const float gain = listener ? s->GainAt(at) : std::clamp(s->volume, 0.0f, 1.0f);
        // Turns the world offset into the listener's frame: with the listener given a quarter turn
        // about +Y, so that its +Z points along world +X, a source 5 units away along world +X
        // ends up at (0, 0, 5), straight ahead.
        const Vec3 offset = glm::inverse(facing) * (position - at);
        const bool positional = listener && s->spatialBlend > 0.0f && glm::length(offset) > 1e-4f;
        for (const AudioSource::Voice& v : s->voices_) {
            VoiceMix m;
            m.id = v.id;
            m.clip = v.clip.Get();
            m.time = v.time;
            m.gain = std::clamp(gain * v.volumeScale, 0.0f, 1.0f);
            m.loop = v.main && s->loop;
            // Held voices stay in the list, because the OpenAL backend deletes the device source
            // of an id it is not given.
            m.held = s->HeldBy(paused_);
            m.positional = positional;
            m.direction = positional ? glm::normalize(offset) : Vec3(0.0f);
            // The OpenAL backend dereferences the clip unchecked, so a voice without one must not
            // reach it.
            if (m.clip) mix_.push_back(m);
        }
    }
    backend_->Update(mix_);
}

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.AddFileAsset<AudioClip>("AudioClip", "sounds", {".wav", ".ogg"});
    registry.AddComponent<AudioSource>("AudioSource");
    registry.AddComponent<AudioListener>("AudioListener");
}

}  // namespace gloam
