// The view's side of the statuses' art beyond the character's own picture (StatusArtLook): the
// prop a disguise shows and the rings around a hovering rock.
#pragma once

namespace brennic {
class Director;
class Renderer;
}  // namespace brennic

namespace brennic::characters {

// The battle's reflection camera draws what is on this layer, upside down below its ground point.
inline constexpr int kReflectionLayer = 21;

// Takes the renderer out of the reflections: each entry of the reflection layer among its extra
// layers gives way to the last entry, so the order of the others may change.
void drop_reflection_layer(Renderer& r);

// Installs the drawn answers on the director; the rules' headless default stays until then.
void install_status_art_look(Director& d);

}  // namespace brennic::characters
