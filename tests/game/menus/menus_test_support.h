#pragma once

// What the menu tests share: menu entries pressed with the pointer through a camera at the origin
// looking down +Z at the entry 5 m away, in the middle of the screen; a click source and sound for
// the entries that play one; and what a run did beyond its objects (quality level, quit, links).

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/display.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/game/story/cut_test_support.h"

namespace game_test {

// Every camera move of the main menu, and where the menu camera rests.
inline constexpr const char* kMenuCameraController = R"({"defaultState": "Idle", "states": {
    "Idle": {}, "Start": {}, "SettingS": {}, "SettingSBack": {}, "DeveloperS": {}, "DeveloperSBack": {},
    "InputInfo": {}, "InputInfoBack": {}}})";

class MenuTest : public CutTest {
public:
    MenuTest() {
        content.Write("controllers/Cut.json", kMenuCameraController);
        content.Write("sounds/Click.wav", audio_test::Wav({}));
        Scene("ChapterSelect", R"({"objects": [{"id": "m", "name": "ChapterSelectMarker"}]})");
        Restart();
        Quiet();
    }

    // Links are only recorded, never handed to a browser.
    void Quiet() { App().linkOpener.clear(); }
    gloam::AppServices& App() { return *World().GetSystem<gloam::AppServices>(); }

    // An entry object with a collider and a renderer, the pointer's target.
    template <class T>
    T& Entry(gloam::Vec3 at = {0, 0, 5}) {
        Object("Camera", true, "MainCamera").AddComponent<gloam::Camera>();
        gloam::SceneObject& o = Object("Entry");
        o.GetTransform().SetPosition(at);
        o.AddComponent<gloam::BoxCollider>().size = {1, 1, 0.2f};
        o.AddComponent<gloam::MeshRenderer>();
        return o.AddComponent<T>();
    }
    void Hover(bool over) {
        runtime->GetInput().FeedPointerMove(over ? gloam::Vec2{640, 360} : gloam::Vec2{10, 10});
        Step();
    }
    void Click() {
        Hover(true);
        runtime->GetInput().FeedPointerButton(true);
        Step();
        runtime->GetInput().FeedPointerButton(false);
        Step();
    }

    // Points the script's audio-source fields at a silent speaker and its clip fields at "Click".
    void WireClick(gloam::Component& script) {
        gloam::SceneObject& speaker = Object("Speaker");
        auto& source = speaker.AddComponent<gloam::AudioSource>();
        source.playOnAwake = false;
        speaker_ = source;
        gloam::FieldList fields;
        script.Describe(fields);
        for (const auto& [name, field] : fields.entries) {
            if (field.kind != gloam::FieldKind::Ref || !field.ops->refType) continue;
            if (*field.ops->refType == typeid(gloam::AudioSource)) field.SetRef(source.GetHandle());
            if (*field.ops->refType == typeid(gloam::AudioClip)) field.SetRef(Load<gloam::AudioClip>("Click").GetHandle());
        }
    }
    // One-shots of "Click" playing on the speaker now.
    int Clicks() const {
        int n = 0;
        if (const gloam::AudioSource* s = speaker_.Get())
            for (const auto& voice : s->Voices()) n += !voice.main && voice.clip && voice.clip->Name() == "Click";
        return n;
    }

private:
    gloam::Ref<gloam::AudioSource> speaker_;
};

}  // namespace game_test
