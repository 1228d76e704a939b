// The loader's tessellation and atlas hooks, bound to the process-wide atlases.
#include "brennicswf/renderer/DrawHooks.h"

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/GradientAtlas.h"
#include "brennicswf/renderer/Tesselator.h"
#include "brennicswf/tags/DefineBits.h"
#include "brennicswf/tags/DefineShape.h"

namespace brennic::swf {

namespace {

Tesselator* tesselate_shape(DefineShape& shape) {
    Tesselator* t = construct_in_class_pool<Tesselator>();
    t->bounds = shape.bounds;
    t->dictionary = shape.dictionary;
    t->paths = &shape.mesh_input;
    t->has_gradient_fills = shape.has_gradient_fills;
    t->has_bitmap_fills = shape.has_bitmap_fills;
    t->shape_id = shape.character_id;
    // Triangulated at its first draw: most of a file's shapes are not on the first screens,
    // and a mesh takes several times the room of the outlines it is made from.
    return t;
}

void release_tesselator(Tesselator* t) { delete t; }

int32_t add_gradient(const FillStyle& style) {
    return gradient_atlas().add_gradient(GradientAtlas::make_key(style.gradient));
}

int32_t register_bitmap(DefineBits& bitmap) { return bitmap_fill_atlas().register_bitmap(bitmap); }

void release_bitmap(int32_t slot) { bitmap_fill_atlas().release_bitmap(slot); }

} // namespace

void install_draw_hooks() {
    LoaderHooks& hooks = loader_hooks();
    hooks.tesselate_shape = &tesselate_shape;
    hooks.release_tesselator = &release_tesselator;
    hooks.add_gradient = &add_gradient;
    hooks.register_bitmap = &register_bitmap;
    hooks.release_bitmap = &release_bitmap;
}

} // namespace brennic::swf
