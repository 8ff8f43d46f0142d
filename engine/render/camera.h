#pragma once

#include <glm/mat4x4.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace gloam {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };
std::span<const EnumMember> EnumMembers(CameraClear);

// A point of view. Every live camera draws each frame in order of `depth`; the camera tagged
// "MainCamera" draws last whatever its depth, so the player's view is always on top.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees, (0, 180)
    float nearClipPlane = 0.3f;  ///< metres, > 0
    float farClipPlane = 1000.0f;  ///< metres, > nearClipPlane
    float depth = 0.0f;  ///< drawing order among cameras, lower first
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};  ///< for CameraClear::SolidColor

    void Describe(Schema& s) override;

    // The ray from the camera through a screen point in pixels from the bottom left of the current
    // screen (the Display's size).
    Ray ScreenPointToRay(Vec2 pixelsFromBottomLeft) const;
    Ray ScreenPointToRay(Vec2 pixelsFromBottomLeft, int screenWidth, int screenHeight) const;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // The field of view and planes clamped into a range the projection can use.
    float SafeFieldOfView() const;
    float SafeNear() const;
    float SafeFar() const;

    // The camera that draws last: the live camera tagged "MainCamera", or nullptr.
    static Camera* Main();
};

// Full-screen effects on a camera's picture, switched by enabling and disabling the component.
// They change only what is drawn; headless they are plain state.
class Blur : public Component {
public:
    float radius = 4.0f;  ///< pixels of the screen at 1280 x 720; scaled with the screen
    void Describe(Schema& s) override;
};

class DepthOfField : public Component {
public:
    float focalDistance = 3.0f;  ///< metres from the camera that stay sharp
    float focalRange = 4.0f;     ///< metres over which the blur reaches full strength
    float maxBlur = 5.0f;        ///< pixels of the screen at 1280 x 720
    void Describe(Schema& s) override;
};

// The world matrix of a transform: position, rotation and the lossy scale.
glm::mat4 WorldMatrix(const Transform& t);

}  // namespace gloam
