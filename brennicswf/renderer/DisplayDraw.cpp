// How display objects reach the screen: the placement of each object on the global render
// state, containers drawing their children through stencil masks, and the leaves that draw
// meshes (shapes, static texts, text fields). Also the gradient atlas's texture.
#include "brennicswf/renderer/DisplayDraw.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/DynamicBatch.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/GradientAtlas.h"
#include "brennicswf/renderer/StaticText.h"
#include "brennicswf/renderer/Tesselator.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/DefineText.h"
#include "rendering/GLState.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"
#include "rendering/StencilStack.h"
#include "rendering/Texture.h"
#include "util/text/StringsDatabase.h"

namespace brennic::swf {

int32_t cull_suppression = 0;
int32_t silhouette_stencil_off = 0;

namespace {

Matrix4 to_matrix4(const Matrix3x2& m) {
    Matrix4 r;
    r[0] = m.a;
    r[1] = m.b;
    r[4] = m.c;
    r[5] = m.d;
    r[12] = m.tx;
    r[13] = m.ty;
    return r;
}

// The bounds through the x/y part of the top transform, in device coordinates.
Rect transformed(const Rect& b, const Matrix4& m) {
    Rect r{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
           std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    const float xs[2] = {b.xmin, b.xmax};
    const float ys[2] = {b.ymin, b.ymax};
    for (float x : xs) {
        for (float y : ys) {
            const float tx = m[0] * x + m[4] * y + m[12];
            const float ty = m[1] * x + m[5] * y + m[13];
            r.xmin = std::min(r.xmin, tx);
            r.xmax = std::max(r.xmax, tx);
            r.ymin = std::min(r.ymin, ty);
            r.ymax = std::max(r.ymax, ty);
        }
    }
    return r;
}

bool outside(const Rect& r, double x0, double x1, double y0, double y1) {
    return r.xmin > x1 || r.xmax < x0 || r.ymin > y1 || r.ymax < y0;
}

constexpr BlendState kDefaultBlend{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                   GL_FUNC_ADD, GL_FUNC_ADD};

// The blend state of a SWF blend mode; modes without an entry blend normally.
BlendState blend_of(uint8_t mode) {
    switch (mode) {
    case 3: return {GL_DST_COLOR, GL_ZERO, GL_DST_COLOR, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD};
    case 4: return {GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_FUNC_ADD, GL_FUNC_ADD};
    case 8: return {GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE, GL_FUNC_ADD, GL_FUNC_ADD};
    case 9: return {GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE, GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD};
    case 10: return {GL_ONE_MINUS_DST_COLOR, GL_ZERO, GL_ONE_MINUS_DST_COLOR, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD};
    case 15: return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, GL_FUNC_ADD};
    default: return kDefaultBlend;
    }
}

// Multiplying blends darken by the colour: a transparent pixel must multiply by white, so
// the colour is faded towards white by the alpha instead of towards black.
bool multiplying() { return blend_state_top().src_rgb == GL_DST_COLOR; }

struct GradientTexture {
    std::unique_ptr<Texture2D> texture;
};

GradientTexture& gradient_texture() {
    static GradientTexture* t = new GradientTexture();
    return *t;
}

// Places the object on the stack; false (with the stack popped) when it is culled.
bool place(DisplayObject& o, RenderStateStack& stack, bool device_square) {
    stack.push();
    stack.multiply_transform(to_matrix4(o.matrix));
    if (o.render_flags & kKeepMirroring) {
        const bool mirrored = stack.transform().is_mirrored();
        if (mirrored != stack.is_mirrored()) {
            Matrix4& m = stack.transform();
            for (int i = 0; i < 4; ++i)
                m[i] = -m[i];
        }
    }
    if (o.cullEnabled() && cull_suppression == 0) {
        const Rect r = transformed(o.bounds, stack.transform());
        const bool culled = device_square ? outside(r, -1.0, 1.0, -1.0, 1.0)
                                          : outside(r, stack.cull_rect[0], stack.cull_rect[1], stack.cull_rect[2],
                                                    stack.cull_rect[3]);
        if (culled) {
            stack.pop();
            return false;
        }
    }
    return true;
}

// A drawing counter raised for the life of the scope, when asked to.
template <void (*Raise)(), void (*Lower)()>
class RaisedCounter {
public:
    explicit RaisedCounter(bool raise) : raised_(raise) {
        if (raised_)
            Raise();
    }
    ~RaisedCounter() {
        if (raised_)
            Lower();
    }
    RaisedCounter(const RaisedCounter&) = delete;
    RaisedCounter& operator=(const RaisedCounter&) = delete;

private:
    bool raised_;
};

void raise_silhouette_stencil_off() { ++silhouette_stencil_off; }
void lower_silhouette_stencil_off() { --silhouette_stencil_off; }

// The stencil stack's skip counter: raised around a clip that may ignore masks (its stencil-skip
// flag) and an object of blend mode 13.
using StencilSkipScope = RaisedCounter<&StencilStack::RaiseSkipCounter, &StencilStack::LowerSkipCounter>;
using SilhouetteStencilOffScope = RaisedCounter<&raise_silhouette_stencil_off, &lower_silhouette_stencil_off>;

bool may_ignore_masks(const DisplayObject& o) { return (o.clip_flags & kStencilSkip) != 0 || o.blend_mode == 13; }

// The flow every display object is drawn by: nothing for one not drawn or not placed; else the
// colour transform `colour()` gives is applied and `draw()` runs with the masks it may ignore
// skipped, and the placement is undone.
template <class Colour, class Draw>
void render_placed(DisplayObject& o, bool device_square, Colour colour, Draw draw) {
    if (!o.drawn())
        return;
    RenderStateStack& stack = render_state_stack();
    if (!place(o, stack, device_square))
        return;
    stack.concat_color_transform(colour());
    {
        const StencilSkipScope skip(may_ignore_masks(o));
        draw();
    }
    stack.pop();
}

// Blend mode 2 composes the object's art as one layer: drawn front to back under the depth
// test, each pixel keeps only its front-most fragment, so children that overlap under a fading
// alpha do not show through each other. Then the depth level moves nearer, as after a
// front-to-back render layer, so that a later layer covers this one.
void draw_as_layer(DisplayObject& o) {
    const uint8_t depth_test = pending_gl_state.flags & glstate::kDepthTest;
    pending_gl_state.flags |= glstate::kDepthTest;
    o.drawLayered();
    // Inside a front-to-back render layer the test stays on for the rest of that layer, and the
    // level stays too: what that layer draws next lies behind, and a nearer level would put it
    // in front.
    pending_gl_state.flags = static_cast<uint8_t>((pending_gl_state.flags & ~glstate::kDepthTest) | depth_test);
    if (depth_test == 0)
        next_depth_level();
}

void begin_mask(DisplayObject& mask) {
    StencilStack::PushMask(false);
    StencilStack::BeginStencilRender();
    mask.render();
    StencilStack::EndStencilRender();
}

void end_mask(DisplayObject& mask) {
    StencilStack::BeginStencilUndo();
    mask.render();
    StencilStack::EndStencilUndo();
    StencilStack::PopMask(false);
}

// Material override and cull suppression around a container's children.
class ContainerDrawScope {
public:
    explicit ContainerDrawScope(DisplayObjectContainer& c)
        : previous_(current_material), material_(c.material_override != nullptr),
          suppress_((c.display_flags & kCullChildren) == 0) {
        if (material_)
            set_current_material(c.material_override);
        if (suppress_)
            ++cull_suppression;
    }
    ~ContainerDrawScope() {
        if (suppress_)
            --cull_suppression;
        if (material_)
            set_current_material(previous_);
    }
    ContainerDrawScope(const ContainerDrawScope&) = delete;
    ContainerDrawScope& operator=(const ContainerDrawScope&) = delete;

private:
    Material* previous_;
    bool material_;
    bool suppress_;
};

void draw_mesh(Tesselator& t, bool reversed, int32_t count) {
    if (!t.tesselated)
        t.tesselate();
    if (t.has_bitmap_fills && !t.bitmap_slots.empty())
        bitmap_fill_atlas().mark_needed(t.bitmap_slots.data(), t.bitmap_slots.count);
    if (t.has_gradient_fills)
        load_gradient_texture();
    RenderStateStack& stack = render_state_stack();
    const bool multiply = multiplying();
    if (multiply) {
        stack.push();
        RenderColorTransform& c = stack.color_transform();
        const float m = c.mult[3];
        for (int i = 0; i < 3; ++i) {
            c.mult[i] *= m;
            c.add[i] = c.add[i] * m + (1.0f - m);
        }
    }
    Material* previous = current_material;
    Material* chosen = previous;
    if (previous != nullptr && previous->standard) {
        if (t.has_bitmap_fills && DefaultFullMaterial != nullptr)
            chosen = DefaultFullMaterial;
        else if (t.has_gradient_fills && DefaultGradientMaterial != nullptr)
            chosen = DefaultGradientMaterial;
    }
    if (chosen != previous)
        set_current_material(chosen);
    if (reversed)
        t.mesh.draw_reversed(count);
    else
        t.mesh.draw(count);
    if (chosen != previous)
        set_current_material(previous);
    if (multiply)
        stack.pop();
}

// The children in slot order, each mask (a clip depth of 1 or more) clipping the slots up to
// its depth through the stencil; masks are drawn with `render`, the other children by `plain`.
template <class DrawPlain>
void draw_children_masked(DisplayObjectContainer& c, DrawPlain plain) {
    // Open masks, innermost last.
    std::vector<DisplayObject*> open;
    const uint32_t n = c.children.size();
    for (uint32_t i = 0; i < n; ++i) {
        DisplayObject* child = c.children[i];
        if (child == nullptr)
            continue;
        while (!open.empty() && open.back()->clip_depth < i) {
            end_mask(*open.back());
            open.pop_back();
        }
        if (child->clip_depth < 1) {
            plain(*child);
        } else {
            open.push_back(child);
            begin_mask(*child);
        }
    }
    while (!open.empty()) {
        end_mask(*open.back());
        open.pop_back();
    }
}

} // namespace

void load_gradient_texture() {
    GradientAtlas& atlas = gradient_atlas();
    GradientTexture& t = gradient_texture();
    // Others rebuild the ramps too (start-up does once the files are parsed), so a rebuild that
    // finds nothing new does not mean the texture has every row: its height tells.
    const bool rebuilt = atlas.rebuild();
    const int32_t rows = std::max(atlas.row_count(), 1);
    if (!rebuilt && t.texture && t.texture->height == 2 * rows)
        return;
    if (atlas.pixels().size() < static_cast<size_t>(GradientAtlas::kRampWidth) * 2 * static_cast<size_t>(rows))
        return;
    if (!t.texture)
        t.texture = std::make_unique<Texture2D>();
    t.texture->upload(GradientAtlas::kRampWidth, 2 * rows, atlas.pixels().data(), 1);
    t.texture->set_filter(true);
    for (Material* m : {DefaultGradientMaterial, DefaultFullMaterial})
        if (m != nullptr)
            m->set_texture("gradient_atlas", t.texture.get(), 0);
}

void bind_gradient_texture(Material& material) {
    load_gradient_texture();
    if (Texture2D* texture = gradient_texture().texture.get())
        material.set_texture("gradient_atlas", texture, 0);
}

void release_gradient_texture() {
    gradient_texture().texture.reset();
}

void Tesselator::draw() { draw_mesh(*this, false, -1); }

void Tesselator::drawReversed() { draw_mesh(*this, true, -1); }

// ---- the drawing flow of every display object ----

void DisplayObject::render() {
    render_placed(*this, false, [this] { return RenderColorTransform::from(color_transform); }, [this] {
        if (blend_mode == 0) {
            draw();
        } else if (blend_mode == 2) {
            draw_as_layer(*this);
        } else {
            push_blend_state(blend_of(blend_mode));
            draw();
            pop_blend_state();
        }
    });
}

void DisplayObject::renderLayered() {
    render_placed(*this, true, [this] { return RenderColorTransform::from(color_transform); }, [this] { drawLayered(); });
}

void DisplayObject::renderSilhouette(Color colour) {
    const auto silhouette = [this, colour] {
        RenderColorTransform c;
        c.mult[0] = c.mult[1] = c.mult[2] = 0.0f;
        c.mult[3] = color_transform.mult[3];
        c.add[0] = colour.r;
        c.add[1] = colour.g;
        c.add[2] = colour.b;
        c.add[3] = color_transform.add[3];
        return c;
    };
    render_placed(*this, true, silhouette, [this, colour] {
        const SilhouetteStencilOffScope off((render_flags & kSilhouetteNoStencil) != 0);
        drawSilhouette(colour);
    });
}

// ---- references ----

namespace {

DisplayObject* drawn_target(const ReferenceRenderer& r) {
    DisplayObject* live = r.liveTarget();
    return live != nullptr && live->drawn() ? live : nullptr;
}

} // namespace

void ReferenceRenderer::draw() {
    if (DisplayObject* live = drawn_target(*this))
        draw_with_target_placement ? live->render() : live->draw();
}

void ReferenceRenderer::drawLayered() {
    if (DisplayObject* live = drawn_target(*this))
        draw_with_target_placement ? live->renderLayered() : live->drawLayered();
}

void ReferenceRenderer::drawSilhouette(Color colour) {
    DisplayObject* live = drawn_target(*this);
    if (live == nullptr)
        return;
    if (draw_with_target_placement) {
        live->renderSilhouette(colour);
        return;
    }
    // The target's own entry point, which would raise the counter, is bypassed here.
    const SilhouetteStencilOffScope off((live->render_flags & kSilhouetteNoStencil) != 0);
    live->drawSilhouette(colour);
}

// ---- containers ----

void DisplayObjectContainer::draw() {
    ContainerDrawScope scope(*this);
    if (display_flags & kHasMasks) {
        draw_children_masked(*this, [](DisplayObject& child) { child.render(); });
        return;
    }
    const uint32_t n = children.size();
    for (uint32_t i = 0; i < n; ++i)
        if (DisplayObject* child = children[i])
            child->render();
}

void DisplayObjectContainer::drawLayered() {
    ContainerDrawScope scope(*this);
    const uint32_t n = children.size();
    if (!(display_flags & kHasMasks)) {
        for (uint32_t i = n; i-- > 0;)
            if (DisplayObject* child = children[i])
                child->renderLayered();
        return;
    }
    std::vector<DisplayObject*> masks;
    for (uint32_t i = n; i-- > 0;)
        if (DisplayObject* child = children[i]; child != nullptr && child->clip_depth >= 1)
            masks.push_back(child);
    std::stable_sort(masks.begin(), masks.end(),
                     [](const DisplayObject* a, const DisplayObject* b) { return a->clip_depth < b->clip_depth; });
    std::vector<DisplayObject*> open;
    for (uint32_t i = n; i-- > 0;) {
        DisplayObject* child = children[i];
        if (child == nullptr)
            continue;
        if (!open.empty() && open.back() == child) {
            end_mask(*child);
            open.pop_back();
        }
        while (!masks.empty() && masks.back()->clip_depth >= i) {
            open.push_back(masks.back());
            masks.pop_back();
            begin_mask(*open.back());
        }
        if (child->clip_depth == 0)
            child->renderLayered();
    }
    while (!open.empty()) {
        end_mask(*open.back());
        open.pop_back();
    }
}

void DisplayObjectContainer::drawSilhouette(Color colour) {
    if (material_override != nullptr && material_override->no_silhouette) {
        // Out of the silhouette pass: the silhouette colour goes with the dropped level, and the
        // container is placed and drawn again as in the normal pass.
        RenderStateStack& stack = render_state_stack();
        stack.pop();
        stack.push();
        render();
        return;
    }
    ContainerDrawScope scope(*this);
    const SilhouetteStencilOffScope off((render_flags & kSilhouetteNoStencil) != 0);
    const uint32_t n = children.size();
    if (!(display_flags & kHasMasks)) {
        for (uint32_t i = 0; i < n; ++i)
            if (DisplayObject* child = children[i])
                child->renderSilhouette(colour);
        return;
    }
    if (!(render_flags & kSilhouetteNoStencil) && silhouette_stencil_off < 1) {
        draw_children_masked(*this, [colour](DisplayObject& child) { child.renderSilhouette(colour); });
        return;
    }
    // Without the stencil a mask shows as silhouette and hides what it covers.
    std::vector<uint32_t> open;
    for (uint32_t i = 0; i < n; ++i) {
        DisplayObject* child = children[i];
        if (child == nullptr)
            continue;
        while (!open.empty() && open.back() < i)
            open.pop_back();
        if (open.empty())
            child->renderSilhouette(colour);
        if (child->clip_depth >= 1)
            open.push_back(child->clip_depth);
    }
}

// ---- leaves ----

void Sprite::draw() {
    if (tesselator != nullptr)
        tesselator->draw();
}

void Sprite::drawLayered() {
    if (tesselator != nullptr)
        tesselator->drawReversed();
}

void Sprite::countGeometry(int& vertices, int& indices) {
    if (tesselator == nullptr)
        return;
    vertices += static_cast<int>(tesselator->vertex_count());
    indices += static_cast<int>(tesselator->index_count());
}

DisplayObject* Sprite::clone() {
    auto* copy = new Sprite();
    copy->tesselator = tesselator;
    copy->bounds = bounds;
    copy->copyPlacement(*this);
    return copy;
}

void StaticTextBox::draw() {
    if (text == nullptr)
        return;
    build_static_text_mesh(*text);
    // An empty text has infinite mesh bounds: nothing to draw or shift.
    if (text->mesh == nullptr || text->mesh->index_count() == 0)
        return;
    RenderStateStack& stack = render_state_stack();
    stack.push();
    Matrix4 shift;
    shift[12] = static_cast<float>(static_text_shift(*text));
    stack.multiply_transform(shift);
    text->mesh->draw();
    stack.pop();
}

DisplayObject* StaticTextBox::clone() {
    auto* copy = new StaticTextBox();
    copy->text = text;
    copy->bounds = bounds;
    copy->copyPlacement(*this);
    return copy;
}

namespace {

// Names given in code have no file to live in; kept for the process, they outlive every object and
// every copy of the pointer that placement and cloning pass on, as a file's names outlive its
// instances.
const char* kept_instance_name(std::string_view name) {
    static std::mutex lock;
    static std::unordered_set<std::string> names;
    std::lock_guard hold(lock);
    return names.emplace(name).first->c_str();
}

} // namespace

DynamicTextBox::DynamicTextBox(const DefineEditText& text_field, std::string_view instance_name)
    : TextBoxLayout(text_field) {
    if (!instance_name.empty())
        DisplayObject::name = kept_instance_name(instance_name);
    bounds = text_field.bounds;
    step_flags |= kFollowsParentFrames | kAdvances;
}

DynamicTextBox::~DynamicTextBox() { release_animated_glyphs(); }

void DynamicTextBox::release_object(DisplayObject* object) { DisplayObject::release(object); }

void DynamicTextBox::advance_object(DisplayObject* object, double frames) { object->advance(frames); }

void DynamicTextBox::place_image(const ImagePlacement& placement) {
    const FancyTextBoxChunk& chunk = *placement.chunk;
    DisplayObject* image = chunk.symbol != nullptr ? chunk.symbol->instantiate() : nullptr;
    if (image == nullptr)
        return;
    if (chunk.frame >= 0 && image->kind() == 2)
        static_cast<MovieClip*>(image)->gotoAndStop(chunk.frame);
    image->onParentFrame();
    if (!image->isStill() || placement.animation != 0) {
        AnimatedGlyph a;
        a.object = image;
        a.animation = placement.animation;
        a.base_x = placement.pen_x;
        a.base_y = placement.pen_y + placement.line_descent;
        a.base_size = placement.size;
        a.color = chunk.tint ? placement.text_color : 0xFFFFFFFFu;
        a.reveal_index = static_cast<int32_t>(reveal_marks.count);
        start_animated_glyph(a);
        animated_glyphs.push_back(a);
        return;
    }
    // A still image is baked into the meshes like a glyph, in its own colours or the text's.
    RenderStateStack stack;
    stack.top = 0;
    stack.transform() = Matrix4();
    stack.color_transform() = RenderColorTransform();
    stack.push();
    stack.multiply_transform(glyph_matrix(placement.pen_x, placement.pen_y, placement.size / 1024.0, false));
    const double to_em = 1024.0 / image_em;
    Matrix4 image_scale;
    image_scale[0] = image_scale[5] = static_cast<float>(to_em);
    DynamicBatch baked;
    if (placement.outlined) {
        stack.push();
        stack.concat_color_transform(RenderColorTransform::from(colour_fill(placement.outline_color)));
        const double r = outline_width * 128.0;
        for (int j = 0; j < 20; ++j) {
            stack.push();
            const double angle = j * 3.141592653589793 / 10.0;
            stack.multiply_transform(glyph_matrix(r * std::cos(angle), r * std::sin(angle), to_em, false));
            image->appendToBatch(baked, stack);
            stack.pop();
        }
        stack.pop();
        outline_mesh.appendMesh(baked.mesh, Matrix4(), ColorTransform());
        baked.clear();
    }
    stack.multiply_transform(image_scale);
    if (chunk.tint)
        stack.concat_color_transform(RenderColorTransform::from(colour_multipliers(placement.text_color)));
    image->appendToBatch(baked, stack);
    mesh.appendMesh(baked.mesh, Matrix4(), ColorTransform());
    stack.pop();
    DisplayObject::release(image);
}

double measure_inline_image(SWFTag& symbol, int32_t frame) {
    DisplayObject* image = symbol.instantiate();
    if (image == nullptr)
        return std::numeric_limits<double>::quiet_NaN();
    if (frame >= 0 && image->kind() == 2)
        static_cast<MovieClip*>(image)->gotoAndStop(frame);
    image->onParentFrame();
    Rect r = image->visibleBounds();
    rect_transform_2d(r, image->matrix);
    DisplayObject::release(image);
    return r.xmax;
}

void DynamicTextBox::draw_animated_glyphs(size_t count, bool layered) {
    RenderStateStack& stack = render_state_stack();
    for (size_t k = 0; k < count; ++k) {
        AnimatedGlyph& g = animated_glyphs[layered ? count - 1 - k : k];
        stack.push();
        stack.multiply_transform(glyph_matrix(g.x, g.y, g.size / 1024.0, g.skew != 0.0));
        stack.concat_color_transform(RenderColorTransform::from(colour_multipliers(g.draw_color)));
        if (g.object != nullptr) {
            Matrix4 image_scale;
            image_scale[0] = image_scale[5] = static_cast<float>(1024.0 / image_em);
            stack.multiply_transform(image_scale);
            layered ? g.object->drawLayered() : g.object->draw();
        } else if (g.glyph != nullptr && g.glyph->shape != nullptr) {
            g.glyph->shape->ensure_built();
            if (Tesselator* t = g.glyph->shape->tesselator)
                layered ? t->drawReversed() : t->draw();
        }
        stack.pop();
    }
}

void DynamicTextBox::onParentFrame() {
    if (!localize_pending)
        return;
    localize_pending = false;
    // Only one parent frame ever asks: the parent's loop then skips the box.
    step_flags &= static_cast<uint8_t>(~kFollowsParentFrames);
    StringsDatabase& strings = strings_database();
    if (DisplayObject::name[0] != '\0' && strings.has_key(DisplayObject::name))
        set_text(strings.get_text(DisplayObject::name), false, true);
}

void DynamicTextBox::draw() {
    build_if_dirty();
    // Markup draws outlines by tag, whatever the field's own border says.
    if (outline || markup)
        draw_mesh(outline_mesh, false, visible_outline_indices());
    draw_mesh(mesh, false, visible_indices());
    draw_animated_glyphs(visible_animated_glyphs(), false);
}

void DynamicTextBox::drawLayered() {
    build_if_dirty();
    draw_animated_glyphs(visible_animated_glyphs(), true);
    draw_mesh(mesh, true, visible_indices());
    if (outline || markup)
        draw_mesh(outline_mesh, true, visible_outline_indices());
}

DisplayObject* DynamicTextBox::clone() {
    auto* copy = new DynamicTextBox(*definition);
    copy->copyPlacement(*this);
    return copy;
}

void install_drawing_display_hooks() {
    LoaderHooks& hooks = loader_hooks();
    hooks.make_sprite = [](DefineShape& shape) -> DisplayObject* {
        auto* sprite = new Sprite();
        sprite->tesselator = shape.tesselator;
        sprite->bounds = shape.bounds;
        return sprite;
    };
    hooks.make_static_text = [](DefineText& text) -> DisplayObject* {
        auto* box = new StaticTextBox();
        box->text = &text;
        box->bounds = text.bounds;
        return box;
    };
    hooks.make_dynamic_text = [](DefineEditText& text) -> DisplayObject* {
        auto* box = new DynamicTextBox(text);
        box->dirty = true;
        return box;
    };
}

} // namespace brennic::swf
