// A talking character's clip can show, in the place of one of its own children, a display object
// that lives elsewhere under the clip's parent: the clip asks for it from its frame script
// ("ReplaceWithParentReferenceRenderer"). Before every drawing the stand-in is made again when the
// clip's frames released it, and pointed at the object the path finds, which is looked up again
// while it is missing.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::swf {
class DisplayObject;
class MovieClip;
class ReferenceRenderer;
}  // namespace brennic::swf

namespace brennic::dialogue {

class ReplaceWithParentReferenceRenderer
    : public DeriveComponentWithBoilerplate<ReplaceWithParentReferenceRenderer, Component, 1626> {
public:
    // `path` is dotted, followed from the clip's parent; `child_name` is found under the clip.
    void init(swf::MovieClip* clip, std::string path, std::string child_name);
    void prerender() override;

    PooledHandle<swf::ReferenceRenderer> reference;
    PooledHandle<swf::DisplayObject> target;
    PooledHandle<swf::MovieClip> clip;
    std::string path;
    std::string child_name;
};

}  // namespace brennic::dialogue
