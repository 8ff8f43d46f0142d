#pragma once

#include <string>

#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace gloam {

class TypeInfo;

// An object that lives for the whole run and is shared by every scene that refers to it; its name is
// its identity. Loaded by name from content/assets/NAME.json on first reference.
class DataAsset : public Object {
public:
    virtual void Describe(Schema&) {}
    // After the asset's fields are read, once per run.
    virtual void OnEnable() {}
    // When the run ends.
    virtual void OnDisable() {}

    const TypeInfo* Type() const { return type_; }
    const std::string& TypeName() const;

private:
    friend class World;
    const TypeInfo* type_ = nullptr;
};

}  // namespace gloam
