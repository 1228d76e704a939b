// The display objects that put pixels on screen (tessellated shapes, static and dynamic texts)
// and the hooks that make them from their characters.
#pragma once

#include <cstdint>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/TextLayout.h"

namespace brennic {
class Material;
}  // namespace brennic

namespace brennic::swf {

class DefineText;
class Tesselator;

// While above 0 nothing is culled: a container whose descendants must all draw raises it.
extern int32_t cull_suppression;
// While above 0 the silhouette pass uses no stencil: a mask then shows as a silhouette and
// hides what it masks. Raised around objects whose render flags ask for it.
extern int32_t silhouette_stencil_off;

// A leaf that draws one shape's mesh; every sprite of a shape shares the shape's mesh.
class Sprite : public DisplayObject {
public:
    QUILL_DISPLAY_POOLED(Sprite)

    Tesselator* tesselator = nullptr; // shared, not owned

    int kind() const override { return 3; }
    bool cullEnabled() const override { return true; }
    void draw() override;
    void drawLayered() override;
    void appendToBatch(DynamicBatch& batch, RenderStateStack& stack) override;
    void countGeometry(int& vertices, int& indices) override;
    DisplayObject* clone() override;
};

// Text placed by the authoring tool: one mesh per text character, built at the first draw.
class StaticTextBox : public DisplayObject {
public:
    QUILL_DISPLAY_POOLED(StaticTextBox)

    DefineText* text = nullptr; // not owned

    int kind() const override { return 4; }
    bool cullEnabled() const override { return true; }
    void draw() override;
    DisplayObject* clone() override;
};

// A text field: the layout's outline mesh, then its glyph mesh, under the reveal limit.
class DynamicTextBox : public DisplayObject, public TextBoxLayout {
public:
    QUILL_DISPLAY_POOLED(DynamicTextBox)

    // The instance name becomes the display object's name, the one placement would give, so a box
    // made by the game with a strings key as its name localises like a placed one.
    explicit DynamicTextBox(const DefineEditText& text_field, std::string_view instance_name = {});
    // Releases the instances of the inline images it shows one by one.
    ~DynamicTextBox() override;

    int kind() const override { return 5; }
    bool cullEnabled() const override { return true; }
    // Once, at the first frame the parent applies: a box whose instance name is a strings key
    // shows that key's text, unless the game set a text before.
    void onParentFrame() override;
    // Moves the animated glyphs and advances the inline images drawn one by one.
    void advance(double frames) override { advance_animations(frames); }
    // The outlines, the glyphs, then the animated glyphs and live images, under the reveal limit.
    void draw() override;
    // The same parts front to back.
    void drawLayered() override;
    // Its text may change, and its animated glyphs move, at any frame.
    bool isStill() const override { return false; }
    DisplayObject* clone() override;
    // The rectangle the laid-out text covers, not the field's.
    Rect visibleBounds() override { return text_bounds(); }

protected:
    void place_image(const ImagePlacement& placement) override;
    void release_object(DisplayObject* object) override;
    void advance_object(DisplayObject* object, double frames) override;

private:
    // Draws the first `count` animated glyphs, in order or from the last to the first.
    void draw_animated_glyphs(size_t count, bool layered);
};

// The width an inline image takes in text: the right edge of an instance's visible bounds at
// the frame (or as made for -1), in pixels; not a number when the symbol makes no instance.
double measure_inline_image(SWFTag& symbol, int32_t frame);

// Uploads the gradient atlas's texture when a gradient was added (and the first time), and
// gives it to the gradient and full materials; release frees it with the GL context.
void load_gradient_texture();
void release_gradient_texture();
// Gives the gradient atlas's texture (uploaded first when needed) to another material that
// draws gradient fills.
void bind_gradient_texture(Material& material);

// Fills the loader's instantiation hooks for shapes and texts.
void install_drawing_display_hooks();

} // namespace brennic::swf
