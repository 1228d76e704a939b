// Choices of SWF art that outlive timeline rebuilds, kept on the entity of the renderer that
// draws them. Frame scripts ask for them by name:
// - "SetPersistentRandomFrame": a clip (one variant part of a character) jumps to a random frame
//   and stops; the same part in the same place gets the same frame whenever it is made again.
// - "SetPersistentMovieclip": a clip instance survives its parent's timeline re-creating it;
//   the fresh instance of the same symbol and name is replaced by the remembered one.
#pragma once

#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {

namespace swf {
class MovieClip;
class Timeline;
} // namespace swf

class PersistentRandomizedParts : public DeriveComponentWithBoilerplate<PersistentRandomizedParts, Component, 33> {
public:
    struct Entry {
        const swf::Timeline* definition = nullptr; // null in named entries
        std::string name;
        int32_t index = -1; // occurrence in the root's tree; -1 in named entries
        int32_t frame = 0;
    };
    std::vector<Entry> entries;

    // Without a renderer on the entity the entity is destroyed; otherwise the two forms of
    // "SetPersistentRandomFrame" are bound on the renderer's display container.
    void init();

    int32_t get_frame(swf::MovieClip* clip);
    int32_t get_frame_by_name(swf::MovieClip* clip, const std::string& name);

    // The global bindings of both components' script functions (the render core binds them
    // when it starts).
    static void register_script_bindings();
};

class PersistentMovieClips : public DeriveComponentWithBoilerplate<PersistentMovieClips, Component, 34> {
public:
    struct Entry {
        const swf::Timeline* definition = nullptr;
        std::string name;
        swf::DisplayObjectHandle clip;
    };
    // Replaced instances, released at the next update.
    std::vector<swf::DisplayObjectHandle> pending_releases;
    std::vector<Entry> entries;

    void set_persistent(swf::MovieClip* clip);
    void update() override;
    void end() override;
};

} // namespace brennic
