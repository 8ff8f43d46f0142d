/*
 * Turns live world state into JSON by walking scene objects depth first, each child nested inside
 * its parent. Both entry points create one id writer and pass it down the whole walk, so an
 * object's own "id" and the references to it in component fields use the same instance ids and can
 * be matched. Component and asset fields go through the field codec, which masks secret fields
 * because this writer asks for it.
 */
#include "engine/assets/dump.h"

#include "engine/assets/field_codec.h"
#include "engine/core/world.h"

namespace gloam {

namespace {

class InstanceIds : public RefWriter {
public:
    Json ObjectId(const SceneObject& object) override { return object.InstanceId(); }
    bool HidesSecrets() const override { return true; }
};

Json Vec3Json(Vec3 v) { return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}); }
// Written x, y, z, w, the order in which FieldDecoder reads a rotation; Quat's own constructor
// takes w first.
Json QuatJson(Quat q) { return Json::array({FloatJson(q.x), FloatJson(q.y), FloatJson(q.z), FloatJson(q.w)}); }

Json Dump(const SceneObject& o, RefWriter& ids) {
    Json j = Json::object();
    j["id"] = o.InstanceId();
    j["name"] = o.Name();
    j["tag"] = o.Tag();
    j["layer"] = o.Layer();
    j["active"] = o.ActiveSelf();
    j["activeInHierarchy"] = o.ActiveInHierarchy();
    // Only a root gets this key, and only when it is persistent, so a reader must look at the root
    // to learn it for a child.
    if (o.Persistent() && !o.GetTransform().Parent()) j["persistent"] = true;
    const Transform& t = o.GetTransform();
    j["localPosition"] = Vec3Json(t.LocalPosition());
    j["localRotation"] = QuatJson(t.LocalRotation());
    j["localScale"] = Vec3Json(t.LocalScale());
    j["position"] = Vec3Json(t.Position());
    j["rotation"] = QuatJson(t.Rotation());
    j["components"] = ComponentsJson(o, ids);
    Json children = Json::array();
    for (const Transform* child : t.Children()) children.push_back(Dump(child->Owner(), ids));
    j["children"] = std::move(children);
    return j;
}

}  // namespace

Json DumpObject(const SceneObject& object) {
    InstanceIds ids;
    return Dump(object, ids);
}

Json DumpWorld(const World& world) {
    InstanceIds ids;
    Json out = Json::object();
    const TimeState& clock = world.Clock();
    out["scene"] = {{"name", world.ActiveScene().name}, {"buildIndex", world.ActiveScene().buildIndex}};
    out["frame"] = clock.frameCount;
    out["time"] = clock.time;
    out["timeScale"] = FloatJson(clock.timeScale);
    Json objects = Json::array();
    for (const SceneObject* root : world.Roots()) objects.push_back(Dump(*root, ids));
    out["objects"] = std::move(objects);
    Json assets = Json::array();
    world.ForEachAsset([&](const std::string& name, DataAsset& asset) {
        assets.push_back({{"name", name},
                          {"type", asset.TypeName()},
                          {"fields", EncodeFields([&](Schema& s) { asset.Describe(s); }, ids)}});
    });
    out["assets"] = std::move(assets);
    return out;
}

}  // namespace gloam
