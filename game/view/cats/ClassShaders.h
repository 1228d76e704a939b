// The interface material of a cat class: the class-coloured art of portraits and class panels
// draws with a copy of the "paletted" material set to the class's palette, kept per director and
// class; the Jester draws with its rainbow material.
#pragma once

#include <cstdint>
#include <string>

namespace brennic {
class Director;
class Material;
class RukObject;
}  // namespace brennic

namespace brennic::cats {

// The palette a class's interface art takes: "graphics" "hud_palette" when it is a number, else
// "graphics" "palette" when that is one, else 8.
int32_t class_interface_palette(const RukObject& class_definition);

// The material of the class for this director's interface; null for "None" and without a shell.
// The same class gives the same material for the director's life. The Jester's is made the
// renderer's current material with the atlas textures bound to it again on every request.
Material* GetClassShader(Director& director, const std::string& class_name);

}  // namespace brennic::cats
