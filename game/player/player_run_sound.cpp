#include "game/player/player_run_sound.h"

#include "game/player/movement_keys.h"

namespace {
constexpr const char* kBreathAfterRunning = "PlayerBreathAfterRunning";
constexpr const char* kNotRunning = "PlayerNotRunning";
}  // namespace

void PlayerRunSound::Describe(gloam::Schema& s) {
    s.Field("PlayerSourceSoundRun", PlayerSourceSoundRun);
    s.Field("PlayerSoundRun", PlayerSoundRun);
    s.Field("Blur", Blur);
    s.ReachesState(kBreathAfterRunning, Blur);
    s.ReachesState(kNotRunning, Blur);
}

// The checks run in this order, so a change of running direction silences a breath that the
// released direction key started in the same frame.
void PlayerRunSound::OnFrame() {
    using namespace MovementKeys;
    for (Key key : kDirections) {
        if (Held(key) && Released(Key::LeftShift) && !PlayerSourceSoundRun->IsPlaying()) {
            Breathe();
            Blur->Play(kBreathAfterRunning);
        }
    }
    for (Key key : kDirections)
        if (Released(key) && Held(Key::LeftShift) && !PlayerSourceSoundRun->IsPlaying()) Breathe();
    for (const auto& turn : kTurns) {
        if (Turned(turn)) {
            PlayerSourceSoundRun->Pause();
            Blur->Play(kNotRunning);
        }
    }
}

void PlayerRunSound::Breathe() {
    PlayerSourceSoundRun->clip = PlayerSoundRun;
    PlayerSourceSoundRun->Play();
}
