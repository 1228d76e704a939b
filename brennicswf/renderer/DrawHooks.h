// Fills the loader's hooks for what the drawing side owns: triangulating shapes (and the glyph
// shapes of fonts), registering gradients with the gradient atlas and bitmaps with the bitmap
// atlas. Called once at start-up, before any file is loaded.
#pragma once

namespace brennic::swf {

void install_draw_hooks();

} // namespace brennic::swf
