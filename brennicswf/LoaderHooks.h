// What the loader asks of the display side (display objects, tessellation, texture atlases).
// The display code fills these in; without them the loader still reads and builds every
// character, and instantiation answers null.
#pragma once

#include <cstdint>

namespace brennic {
struct FillStyle;
}

namespace brennic::swf {

class DisplayObject;
class DefineShape;
class DefineSprite;
class DefineText;
class DefineEditText;
class DefineBits;
class Dictionary;
class Timeline;
class Tesselator;

struct LoaderHooks {
    DisplayObject* (*make_sprite)(DefineShape& shape) = nullptr;
    DisplayObject* (*make_movie_clip)(DefineSprite& sprite, Timeline& timeline) = nullptr;
    DisplayObject* (*make_static_text)(DefineText& text) = nullptr;
    DisplayObject* (*make_dynamic_text)(DefineEditText& text) = nullptr;
    DisplayObject* (*make_plain)() = nullptr;

    // Makes the mesh holder for the shape's mesh input (triangulated at its first draw); owned by the shape.
    Tesselator* (*tesselate_shape)(DefineShape& shape) = nullptr;
    void (*release_tesselator)(Tesselator* tesselator) = nullptr;

    // Gradient-atlas row of a gradient fill style.
    int32_t (*add_gradient)(const FillStyle& style) = nullptr;
    // Bitmap-atlas slot of a bitmap tag, and its release.
    int32_t (*register_bitmap)(DefineBits& bitmap) = nullptr;
    void (*release_bitmap)(int32_t slot) = nullptr;
};

// Process-wide; set during start-up, before any file is loaded.
LoaderHooks& loader_hooks();

} // namespace brennic::swf
