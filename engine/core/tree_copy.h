#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/world.h"

namespace gloam {

// Copies a tree of scene objects into a batch as new objects: names, tags, layers, active flags,
// local transforms, children in order, and every component with its enabled flag and every
// described field. A Ref that points at an object, transform or component inside the copied tree
// points at its counterpart in the copy; any other Ref (a data asset, an object elsewhere, an empty
// or stale one) is kept as it is. Templates are instantiated this way from a prototype built once,
// so that making a creature builds only the creature.
//
// The copier keeps its working lists between copies, so a copy allocates only what the new objects
// are made of. A copy runs no callbacks, so one copier serves any number of copies in turn.
class TreeCopier {
public:
    SceneObject& Copy(SceneObject& source, ObjectBatch& batch);

private:
    struct HandlePair {
        Handle from;
        Handle to;
    };

    void CopyObject(SceneObject& from, SceneObject* parentCopy, ObjectBatch& batch);
    // Copies what `describeFrom` lists into what `describeTo` lists, field by field; both describe
    // the same type. `depth` is the nesting of records, each level with its own pair of lists.
    template <class From, class To>
    void CopyDescribed(From&& describeFrom, To&& describeTo, std::size_t depth);
    void CopyValue(const FieldRef& from, const FieldRef& to, std::size_t depth);
    Handle Remap(Handle h) const;

    std::vector<HandlePair> handles_;  ///< sorted by `from` once the objects are made
    std::vector<std::pair<Component*, Component*>> components_;
    std::vector<std::unique_ptr<FieldList>> lists_;  ///< two per level of record nesting, boxed to stay put
};

}  // namespace gloam
