#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

// The camera wiggle while running, on the main camera: the wiggle controller on `CameraObject` runs
// and the pause button hides while a direction key is held with left Shift.
class CameraWiggleRun : public gloam::Component {
public:
    gloam::Ref<gloam::SceneObject> CameraObject;  ///< carries the wiggle animation controller and a depth-of-field effect
    gloam::Ref<gloam::SceneObject> PauseMenu;     ///< the pause button, hidden while running

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;

private:
    void StartWiggle();
    void StopWiggle();

    template <class T>
    T* CameraComponent() const {
        gloam::SceneObject* camera = CameraObject.Get();
        return camera ? camera->GetComponent<T>() : nullptr;
    }
};
