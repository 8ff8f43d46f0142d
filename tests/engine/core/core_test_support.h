#pragma once

// What the engine/core tests share: a runtime over an empty content folder stepped with a fixed
// frame time, a journal of callbacks, and a component that writes every callback into it.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"

namespace gloam::test {

// The callbacks seen so far, in order, as "Label.Callback". One journal for the whole test binary;
// every fixture clears it when it starts.
class Journal {
public:
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Add(std::string line) { Lines().push_back(std::move(line)); }
    static void Clear() { Lines().clear(); }
    // Returns the lines written since the last Take (or Clear) and forgets them.
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Lines());
        return out;
    }
    static bool Has(std::string_view line) {
        for (const auto& l : Lines())
            if (l == line) return true;
        return false;
    }
    static int Count(std::string_view line) {
        int n = 0;
        for (const auto& l : Lines()) n += l == line ? 1 : 0;
        return n;
    }
};

// Writes its lifecycle callbacks and OnFrame into the journal under its label (the object's name
// unless set; set it while the object is inactive to tell several recorders of one object apart).
class Recorder : public Component {
public:
    std::string label;

    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnStart() override { Note("OnStart"); }
    void OnFrame() override { Note("OnFrame"); }
    void OnDestroy() override { Note("OnDestroy"); }

protected:
    void Note(std::string_view what) const {
        Journal::Add((label.empty() ? Owner().Name() : label) + "." + std::string(what));
    }
};

// A recorder that also writes its physics steps and GUI passes.
class FrameRecorder : public Recorder {
public:
    void OnPhysicsStep() override { Note("OnPhysicsStep"); }
    void OnGui(Gui&) override { Note("OnGui"); }
};

inline RuntimeOptions EmptyContent() {
    RuntimeOptions options;
    options.contentDir = std::filesystem::path(::testing::TempDir()) / "gloam-core-tests-content";
    std::filesystem::create_directories(options.contentDir);
    options.fixedDeltaTime = 0.02f;
    // An engine run: the game's start-up hooks stay out of it.
    options.bootHooks = false;
    return options;
}

// A fresh runtime per test: objects are built in the test, frames stepped with kDt unless told.
class CoreTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    CoreTest() : runtime(EmptyContent()), world(runtime.GetWorld()) {
        Journal::Clear();
    }

    void Step(int frames = 1, float dt = kDt) { runtime.RunFrames(frames, dt); }

    SceneObject& Make(std::string name, SceneObject* parent = nullptr) {
        return world.CreateObject(std::move(name), parent ? &parent->GetTransform() : nullptr);
    }
    // An object that has never been active, so components added to it wait for its activation.
    SceneObject& MakeInactive(std::string name, SceneObject* parent = nullptr) {
        SceneObject& o = Make(std::move(name), parent);
        o.SetActive(false);
        return o;
    }

    LogCapture log;
    Runtime runtime;
    World& world;
};

}  // namespace gloam::test
