// Keeps clips placed by artists showing the current binding of an action. A frame script calls
// "ShowControlBinding" with a clip whose instance name is an action name ("ToPipe", "Inventory",
// ...); the clip is kept on the entity of the renderer that draws it and, before each draw,
// goes to its "gamepad" or "mouse" frame with its first child on the glyph's frame, to its
// "fallback" frame with the text in its box "box", or to "none".
#pragma once

#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/app/Uses.h"

namespace brennic::swf {
class MovieClip;
}  // namespace brennic::swf

namespace brennic::app {

class BindingIcon : public DeriveComponentWithBoilerplate<BindingIcon, Component, 338> {
public:
    int32_t update_priority() const override { return 0; }
    void prerender() override;

    // The icon of the clip's renderer entity, made on first use; nothing when no renderer
    // draws the clip or its entity is going away.
    static void show_control_binding(swf::MovieClip* clip);
    // Binds "ShowControlBinding" for every frame script.
    static void register_script_bindings();

    // Weak: the clips belong to their timelines.
    std::vector<swf::DisplayObjectHandle> clips;
};

}  // namespace brennic::app
