#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/assets/texture.h"
#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/core/math.h"
#include "engine/render/model.h"

namespace gloam {

class SceneObject;

enum class Primitive { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad };
std::span<const EnumMember> EnumMembers(Primitive);

// The built-in shapes, centred on the origin: a 1 m cube, a sphere of diameter 1, a capsule and a
// cylinder 2 m tall and 1 m across, a 10 m x 10 m plane facing up and a 1 m quad facing -Z (seen
// by a camera looking along +Z). Built once and shared. The rounded ones also come coarser, for
// drawing small on screen: `detail` 1 has a quarter of the triangles, 2 a sixteenth; the other
// shapes are the same at every detail.
const MeshData& PrimitiveMesh(Primitive primitive, int detail = 0);

// How a surface is drawn. The shader is chosen by name: "Standard" (lit, the default), "Unlit" and
// "Transparent/Diffuse" (lit, blended by its alpha). Each renderer has its own copy, so changing one
// renderer's colour changes only that renderer.
struct Material {
    std::string shader = "Standard";
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Ref<Texture> mainTexture;  ///< empty: plain colour
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};  ///< added after lighting, so it shows in the dark
    /// Metres one repeat of `mainTexture` covers, laid in world space on the plane the surface faces
    /// most (its mesh UVs are then unused), so boxes of any size and walls built of several boxes
    /// show one seamless, evenly sized pattern. 0 (the default): the mesh's own UVs. [Limit: >= 0]
    float worldTiling = 0.0f;

    void Describe(Schema& s);
    bool Transparent() const { return shader == "Transparent/Diffuse"; }
    bool Unlit() const { return shader == "Unlit"; }
};

// Draws a built-in shape or a model with a material while it is live.
class MeshRenderer : public Component {
public:
    Primitive mesh = Primitive::Cube;
    Ref<Model> model;  ///< drawn instead of `mesh` when set
    Material material;

    void Describe(Schema& s) override;
    // The triangles drawn, or nullptr for none.
    const MeshData* Mesh() const;
};

// A new scene object in the current world named after the shape ("Cube", "Plane", ...) with a
// MeshRenderer drawing it.
SceneObject& CreatePrimitive(Primitive primitive);

}  // namespace gloam
