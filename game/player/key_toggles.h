#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/render/light.h"

// Switches bound to keys. Each flips its target when its key is pressed and keeps the state across
// frames; disabled, it neither reacts nor changes anything.

// Space pressed: flips the jump sound source (it plays when it becomes enabled).
class JumpingSound : public gloam::Component {
public:
    gloam::Ref<gloam::AudioSource> jumpingsound;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};

// Q pressed: flips the hand light.
class Fonarik : public gloam::Component {
public:
    gloam::Ref<gloam::Light> fonarik;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};

// Q pressed: flips the hand light's sound source.
class FonarikSound : public gloam::Component {
public:
    gloam::Ref<gloam::AudioSource> fonariksound;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};

// Left mouse button pressed: flips the active flag of the light object.
class FlyCameraLight : public gloam::Component {
public:
    gloam::Ref<gloam::SceneObject> Light;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};

// Every frame: keeps `Camera` active.
class CameraChange : public gloam::Component {
public:
    gloam::Ref<gloam::SceneObject> Camera;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};
