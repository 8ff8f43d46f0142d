#include <AL/al.h>
#include <AL/alc.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace gloam {

namespace {

// Follows the engine's voices on an OpenAL device: a device source per voice, started at the
// voice's time, paused while the voice is held and deleted once the voice is gone. The engine
// computes the roll-off itself (so the silent backend agrees with it); OpenAL only pans.
class OpenAlAudio : public AudioBackend {
public:
    OpenAlAudio(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        alDistanceModel(AL_NONE);
    }
    ~OpenAlAudio() override {
        for (auto& [id, source] : sources_) {
            alSourceStop(source.name);
            alDeleteSources(1, &source.name);
        }
        for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    const char* Name() const override { return "openal"; }
    bool WantsMix() const override { return true; }

    void Update(const std::vector<VoiceMix>& voices) override {
        ++frame_;
        for (const VoiceMix& v : voices) Follow(v);
        for (auto it = sources_.begin(); it != sources_.end();) {
            if (it->second.seen == frame_) {
                ++it;
                continue;
            }
            alSourceStop(it->second.name);
            alDeleteSources(1, &it->second.name);
            it = sources_.erase(it);
        }
    }

private:
    struct Source {
        ALuint name = 0;
        std::uint64_t seen = 0;
    };

    ALuint BufferFor(const AudioClip& clip) {
        if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
        ALuint buffer = 0;
        const auto& samples = clip.Samples();
        if (!samples.empty()) {
            alGenBuffers(1, &buffer);
            alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                         static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip.Frequency());
            if (alGetError() != AL_NO_ERROR) {
                Log::Error("audio: the device refused the sound \"" + clip.Name() + "\"");
                alDeleteBuffers(1, &buffer);
                buffer = 0;
            }
        }
        buffers_[&clip] = buffer;
        return buffer;
    }

    void Follow(const VoiceMix& v) {
        auto it = sources_.find(v.id);
        if (it == sources_.end()) {
            const ALuint buffer = BufferFor(*v.clip);
            if (buffer == 0) return;
            Source s;
            alGenSources(1, &s.name);
            alSourcei(s.name, AL_BUFFER, static_cast<ALint>(buffer));
            alSourcei(s.name, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(s.name, AL_SEC_OFFSET, v.time);
            it = sources_.emplace(v.id, s).first;
        }
        Source& s = it->second;
        s.seen = frame_;
        alSourcef(s.name, AL_GAIN, v.gain);
        alSourcei(s.name, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
        // OpenAL looks down -Z; the game looks down +Z.
        alSource3f(s.name, AL_POSITION, v.direction.x, v.direction.y, -v.direction.z);
        ALint state = AL_INITIAL;
        alGetSourcei(s.name, AL_SOURCE_STATE, &state);
        if (v.held && state == AL_PLAYING) alSourcePause(s.name);
        else if (!v.held && (state == AL_INITIAL || state == AL_PAUSED)) alSourcePlay(s.name);
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::uint64_t frame_ = 0;
    std::unordered_map<const AudioClip*, ALuint> buffers_;
    std::unordered_map<std::uint64_t, Source> sources_;
};

// Opening a device makes the sound libraries probe every output they know and print what failed:
// OpenAL Soft through its own log, ALSA through an error handler that writes to stderr and cannot
// be turned off from outside. Unless the user asked for OpenAL's log (ALSOFT_LOGLEVEL or
// ALSOFT_LOGFILE set before the game started), the probe runs with OpenAL's log off and stderr held
// in a temporary file; what it wrote goes to the game's log as debug lines, not to the terminal.
class ProbeOutput {
public:
    ProbeOutput() {
        static const bool userAsked = std::getenv("ALSOFT_LOGLEVEL") || std::getenv("ALSOFT_LOGFILE");
        if (userAsked) return;
        // Read when OpenAL first starts, which is at the first device opened.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        held_ = std::tmpfile();
        if (!held_) return;
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        if (saved_ < 0 || dup2(fileno(held_), STDERR_FILENO) < 0) Restore();
    }
    ~ProbeOutput() { Release(); }
    ProbeOutput(const ProbeOutput&) = delete;
    ProbeOutput& operator=(const ProbeOutput&) = delete;

    // Gives stderr back and passes what the probe wrote to the log, a debug line each.
    void Release() {
        if (!held_) return;
        Restore();
        std::rewind(held_);
        std::string line;
        for (int c = std::fgetc(held_); c != EOF; c = std::fgetc(held_)) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            if (!line.empty()) Log::Debug("audio: " + line);
            line.clear();
        }
        if (!line.empty()) Log::Debug("audio: " + line);
        std::fclose(held_);
        held_ = nullptr;
    }

private:
    void Restore() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }

    std::FILE* held_ = nullptr;
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeDeviceAudio() {
    ProbeOutput probe;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        probe.Release();
        Log::Warning("audio: no sound device opened; the game plays without sound");
        return MakeSilentAudio();
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        probe.Release();
        Log::Warning("audio: the sound device could not be used; the game plays without sound");
        return MakeSilentAudio();
    }
    probe.Release();
    return std::make_unique<OpenAlAudio>(device, context);
}

}  // namespace gloam
