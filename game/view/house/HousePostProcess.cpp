// The house's post-processing: the drop shadows of loose furniture (black shapes drawn into a
// texture of their own, blurred there, and laid over the house under the furniture itself), the
// blur of the house behind a drawer that takes the player out of it, and the outline round the
// cat the stats drawer shows (a distance search from the cat's white shape, confined to the
// screen rectangle the cat covers).
#include <algorithm>
#include <cmath>
#include <tuple>

#include "brennicswf/renderer/DisplayObject.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/house/HouseStorage.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseScene.h"
#include "game/view/house/HouseZoomer.h"
#include "game/view/house/StorageDrawers.h"
#include "game/view/menus/Menus.h"
#include "rendering/Material.h"
#include "rendering/PostProcess.h"
#include "rendering/Texture.h"

namespace brennic::house {

namespace {

// Sets up the house scene's extra cameras and screen effects once, then steers them every frame
// through fields of the scene. The late update decides whether the house should be blurred, and
// the fade moves the blur amount towards that. Just before drawing, the main camera's view is
// copied to the other cameras, the blur radius is set and the highlighted renderer, if there is
// one, is sent to the outline camera. Effects that could not be built stay null, and the per-frame
// code tests for that. The late update also trims the storage to its capacity and brings up the
// storage drawer when items overflow.
constexpr double kViewWidth = 1280.0, kViewHeight = 720.0;
constexpr uint8_t kReplaceBlend = 16, kCurrentBlend = 0;
// The texture units the shadow's and the outline's textures are read from.
constexpr int32_t kShadowUnit = 4;
// After which render layer of its camera each effect runs.
constexpr int32_t kShadowBlurSlot = 1, kDropShadowSlot = 41, kHouseBlurSlot = 34, kOutlineInitSlot = 24, kOutlineCompositeSlot = 26;
// The shadow lies this far right of and below what casts it, in world units.
constexpr double kShadowOffset = 0.2;
// The composite's rectangle reaches this far past the outlined shape, as fractions of the view.
constexpr double kCompositeMarginX = 0.003515625, kCompositeMarginY = 0.00625;

// The whole state of a camera's transform, so that a texture camera sees what the main one sees.
void take_view(Transform& to, const Transform& from) {
    // The previous values matter as much as the current ones, since drawing interpolates between
    // the two. With only the current ones copied, a texture camera would drift from the main one
    // whenever the view moves.
    to.previous_position = from.previous_position;
    to.previous_scale = from.previous_scale;
    to.previous_rotation = from.previous_rotation;
    to.previous_depth = from.previous_depth;
    to.previous_flip = from.previous_flip;
    to.position = from.position;
    to.scale = from.scale;
    to.rotation = from.rotation;
    to.depth = from.depth;
    to.flip = from.flip;
    to.fresh = from.fresh;
}

// Rectangles here are ordered left, right, bottom, top, as covered_on_view writes them. {0.4, 0.5,
// 0.2, 0.3} grown by 0.1 and 0.05 gives {0.3, 0.6, 0.15, 0.35}. Nothing is clamped, so the result
// can reach outside 0 to 1.
void grow(const double r[4], double dx, double dy, double out[4]) {
    out[0] = r[0] - dx;
    out[1] = r[1] + dx;
    out[2] = r[2] - dy;
    out[3] = r[3] + dy;
}

}  // namespace

// Finds the rectangle a renderer covers as fractions of the view, with y counted from the bottom.
// On false, `out` is left untouched.
bool covered_on_view(const Renderer& r, const Camera& camera, double t, double out[4]) {
    swf::DisplayObject* art = r.display;
    if (art == nullptr) return false;
    const swf::Rect b = art->localBounds();
    const Matrix4 placed = r.transform != nullptr ? r.transform->matrix(t) : Matrix4();
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    // All four corners are taken through the art's matrix, the transform and the camera, because a
    // rotated or flipped shape can have any of them outermost.
    for (const auto& [x, y] : {std::pair{b.xmin, b.ymin}, {b.xmax, b.ymin}, {b.xmin, b.ymax}, {b.xmax, b.ymax}}) {
        const double ax = art->matrix.map_x(x, y), ay = art->matrix.map_y(x, y);
        const Vec2D world{placed[0] * ax + placed[4] * ay + placed[12], placed[1] * ax + placed[5] * ay + placed[13]};
        const Vec2D on = camera.world_to_screen(world);
        x0 = std::min(x0, on.x / kViewWidth);
        x1 = std::max(x1, on.x / kViewWidth);
        // Screen y runs down and the result runs up, hence the subtraction: a corner at (640, 180)
        // becomes 0.5 across and 0.75 up.
        y0 = std::min(y0, 1.0 - on.y / kViewHeight);
        y1 = std::max(y1, 1.0 - on.y / kViewHeight);
    }
    // The ranges start inverted, and a NaN corner never narrows them, so a shape with no usable
    // corner fails here. Testing for the wanted order and negating it turns away NaN too.
    if (!(x0 <= x1) || !(y0 <= y1)) return false;
    out[0] = x0;
    out[1] = x1;
    out[2] = y0;
    out[3] = y1;
    return true;
}

// Scales with the render width so the blur looks equally strong at any size: at full amount it is
// 30 for a width of 1280 and 45 for 1920, and half the amount halves it.
float house_blur_radius(int32_t render_width, double amount) { return static_cast<float>(render_width * 0.0234375 * amount); }

float house_outline_radius(int32_t render_width) {
    return static_cast<float>(battlescene::TacticsTest::outline_radius(render_width, true));
}

// The steps are derived from the same radius the composite uses, so both have to be asked for with
// the same render width, as draw_outline does.
std::vector<int32_t> house_outline_offsets(int32_t render_width) {
    return battlescene::TacticsTest::jump_flood_steps(house_outline_radius(render_width));
}

// Needs the main camera, and does nothing without it. The three cameras are made before the shell
// is asked for, so they exist even when there is nothing to draw with.
void HouseTest::make_post_process() {
    if (main_camera == nullptr) return;
    if ((shadow_overlay_camera = CreateSceneComponent<Camera>()) != nullptr) {
        // This camera draws layers 41 to 46, and the shadows are laid in after its layer 41, which
        // puts them beneath layers 42 to 46.
        shadow_overlay_camera->show_only_layers(41, 46);
        shadow_overlay_camera->skip_debug = true;
    }
    if ((shadow_camera = CreateSceneComponent<Camera>()) != nullptr) {
        shadow_camera->show_only_layers(kShadowLayer, kShadowLayer);
        shadow_camera->render_to_texture(1.0, kShadowUnit, false);
        // The shadow texture keeps a fixed size whatever the render size of the screen.
        shadow_camera->target_width = int32_t(kViewWidth);
        shadow_camera->target_height = int32_t(kViewHeight);
        shadow_camera->skip_debug = true;
    }
    if ((outline_camera = CreateSceneComponent<Camera>()) != nullptr) {
        // draw_outline submits the highlighted renderer to this layer, and the outline effects are
        // conditional on this camera having drawn something.
        outline_camera->show_only_layers(kOutlineLayer, kOutlineLayer);
        outline_camera->render_to_texture(1.0, -1, false);
        outline_camera->skip_debug = true;
    }
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    // Headless there is nothing to draw with.
    if (shell == nullptr) return;
    if (shadow_camera != nullptr && shadow_overlay_camera != nullptr) {
        // The condition is tested in later frames, so it holds a handle and reads as false once
        // the camera is gone.
        const PooledHandle<Camera> shadows(shadow_camera);
        // The texture holds this frame's shadows only in frames its camera drew.
        const auto while_shadowed = [shadows] { return shadows.get() != nullptr && shadows.get()->drew_content; };
        if (Material* blur = shell->material("postprocess_blur", "postprocess_blur.shader"))
            if ((shadow_blur_effect = shadow_camera->add_post_process(blur, kShadowBlurSlot))) shadow_blur_effect->blend_mode = kReplaceBlend;
        if (Material* lay = shell->material("dropshadow", "transparent_texture.shader")) {
            // The unit has to be the one the shadow camera was given for its texture above.
            lay->set_texture("framebuf", shadow_camera->render_texture, kShadowUnit);
            if ((drop_shadow_effect = shadow_overlay_camera->add_post_process(lay, kDropShadowSlot))) {
                drop_shadow_effect->needs_source = false;
                drop_shadow_effect->blend_mode = kCurrentBlend;
                drop_shadow_effect->condition = while_shadowed;
            }
        }
    }
    // One shader under two names gives two materials, so each blur pass keeps its own axis; a
    // single shared one could hold only the last axis set.
    Material* blur_x = shell->material("pp_blur_x", "variable_piecewise_blur.shader");
    Material* blur_y = shell->material("pp_blur_y", "variable_piecewise_blur.shader");
    if (blur_x != nullptr && blur_y != nullptr) {
        blur_x->set_vec2f("axis", 1.0f, 0.0f);
        blur_y->set_vec2f("axis", 0.0f, 1.0f);
        for (Material* m : {blur_x, blur_y}) m->set_float("radius", 0.0f);
        if ((blur_effect = main_camera->add_post_process_passes({blur_x, blur_y}, kHouseBlurSlot))) {
            blur_effect->blend_mode = kReplaceBlend;
            // Stays off until prerender finds a blur amount above zero.
            blur_effect->enabled = false;
        }
    }
    if (outline_camera == nullptr) return;
    const PooledHandle<Camera> mask(outline_camera);
    const auto while_outlined = [mask] { return mask.get() != nullptr && mask.get()->drew_content; };
    std::tie(outline_init_effect, outline_composite_effect) = battlescene::TacticsTest::add_jump_flood_outline(
        *shell, *outline_camera, *main_camera, kOutlineInitSlot, kOutlineCompositeSlot, while_outlined);
}

// The target is remembered, not drawn here: prerender submits it each frame until it is cleared,
// replaced or no longer live. Colour bytes become fractions, so 255 gives 1 and 51 gives 0.2.
// Passing null has the effect of ClearHighlight.
void HouseTest::Highlight(Renderer* renderer, HighlightColour colour) {
    outline_target = PooledHandle<Renderer>(renderer);
    outline_color = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f};
}

void HouseTest::ClearHighlight() { outline_target = {}; }

// Orders packets from the highest to the lowest, so something at y = 1 is drawn over something at
// y = 3; at equal height the larger key goes first. Heights are interpolated as the picture is, so
// the order fits what is on screen between updates. A packet without a transform counts as height
// 0.
bool house_draws_before(const RenderPacket& a, const RenderPacket& b) {
    const auto height = [](const RenderPacket& p) {
        if (p.transform == nullptr) return 0.0;
        const double t = p.transform->director != nullptr ? p.transform->director->interpolation : 1.0;
        return p.transform->interpolated_full(t)[1];
    };
    const double ya = height(a), yb = height(b);
    return ya > yb || (ya == yb && a.key > b.key);
}

void HouseTest::show_storage_frame() {
    auto* clip = background_renderer != nullptr ? dynamic_cast<swf::MovieClip*>(background_renderer->find_child("storage")) : nullptr;
    if (clip == nullptr || clip->frameCount() == 0) return;
    director::QuilDirector* d = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    const int32_t upgrades = d != nullptr && d->house_inventory != nullptr ? d->house_inventory->storage_upgrades : 0;
    // More upgrades than the clip has frames show the last one: with 4 frames, 6 upgrades give
    // frame 3.
    const int32_t frame = std::clamp(upgrades, 0, clip->frameCount() - 1);
    // Called every frame, so it jumps only when needed; a clip that is on the right frame but
    // still playing has to be stopped as well.
    if (clip->current_frame != frame || clip->playing()) clip->gotoAndStop(frame);
}

// Trims the items to what the current number of storage upgrades holds. Overflow raises
// trash_pending, which makes late_update bring up the storage drawer; broken items alone only
// refresh the drawers.
void HouseTest::keep_storage() {
    director::QuilDirector* d = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    if (d == nullptr || d->inventory == nullptr) return;
    const int32_t upgrades = d->house_inventory != nullptr ? d->house_inventory->storage_upgrades : 0;
    // The progression grants no extra cells in this build (as the storage drawer counts).
    const StorageTrimmed trimmed = keep_storage_within(d->inventory->items, items::Inventory::storage_capacity_for(upgrades, 0));
    if (trimmed.broken.empty() && trimmed.overflow.empty()) return;
    if (!trimmed.overflow.empty()) trash_pending = true;
    // The drawers lay out what they last saw: they follow the items to the trash.
    if (auto* drawers = FindSceneComponent<InventoryTrashDrawers>()) drawers->refresh_items();
}

void HouseTest::late_update() {
    Scene* s = owning_scene();
    show_storage_frame();
    // Only the drawers that take the player out of the house (storage, trash, the NPC map) blur it.
    HouseDrawerUI* ui = FindSceneComponent<HouseDrawerUI>();
    const HouseDrawerPanel* open = ui != nullptr ? ui->open() : nullptr;
    blur_wanted = open != nullptr && open->house_picking_off && open->cats_locked;
    // Comes before the test of trash_pending, so an overflow found in this frame can open the
    // drawer in the same frame.
    keep_storage();
    if (!trash_pending || s == nullptr || director == nullptr || ui == nullptr) return;
    director::QuilDirector* d = director::QuilDirector::live(*director);
    Scene* layer = director->GetLiveScene("Transition");
    const bool transition = menus::screen_transition_busy(*director) ||
                            (layer != nullptr && layer->first_of_type(Transition::kTypeId) != nullptr);
    const bool message = d != nullptr && d->progression != nullptr && !d->progression->pending_popups.empty();
    // Anything that holds the player's attention puts the drawer off. The request stays pending
    // and is tried again next frame, because the flag is cleared only at the end.
    if (FindSceneComponent<HouseZoomer>() != nullptr || transition || message || s->paused) return;
    auto* drawers = FindSceneComponent<InventoryTrashDrawers>();
    HouseDrawerPanel* storage = drawers != nullptr ? drawers->storage_panel : nullptr;
    if (storage == nullptr) return;
    // Open refuses while another drawer is recorded, so that one is closed first. If the storage
    // is already open it is left alone and the request counts as met.
    if (ui->open() != storage) {
        ui->CloseOpenDrawer();
        ui->Open(storage);
    }
    trash_pending = false;
}

void HouseTest::unlocked_update() {
    const double step = kBlurFadePerSecond * scaled_dt();
    blur_amount = std::clamp(blur_amount + (blur_wanted ? step : -step), 0.0, 1.0);
}

void HouseTest::prerender() {
    if (main_camera == nullptr || main_camera->transform == nullptr) return;
    // The copy overwrites last frame's shadow shift as well, so the shift below starts afresh each
    // time and does not add up.
    for (Camera* c : {shadow_overlay_camera, shadow_camera, outline_camera})
        if (c != nullptr && c->transform != nullptr) take_view(*c->transform, *main_camera->transform);
    if (shadow_camera != nullptr && shadow_camera->transform != nullptr) {
        Transform& t = *shadow_camera->transform;
        // Moving the camera left and up makes the shadows appear to the right and below. Both the
        // previous and the current position are shifted, which keeps the offset constant while the
        // view is interpolated.
        for (Vec3D* p : {&t.position, &t.previous_position}) {
            p->x -= kShadowOffset;
            p->y += kShadowOffset;
        }
    }
    const Shell* shell = director != nullptr ? director->context.shell : nullptr;
    const int32_t width = std::max(shell != nullptr ? shell->render_width() : int32_t(kViewWidth), 1);
    if (blur_effect != nullptr) {
        // At zero the effect is switched off altogether; otherwise both passes get the same radius
        // for an even blur.
        blur_effect->enabled = blur_amount > 0.0;
        if (blur_effect->enabled)
            for (const PostProcessEffect::Pass& p : blur_effect->passes) p.material->set_float("radius", house_blur_radius(width, blur_amount));
    }
    if (Renderer* target = outline_target.get(); target != nullptr && target->is_live()) draw_outline(*target);
}

// Relies on prerender having just copied the main view to the outline camera, since the covered
// rectangle is measured through that camera. The packet is submitted on top of the renderer's
// ordinary drawing, and only the areas near the shape are processed.
void HouseTest::draw_outline(Renderer& target) {
    if (target.core == nullptr || outline_camera == nullptr) return;
    target.core->submit_packet(&target, target.transform, kOutlineLayer, target.tag);
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    // Both sizes are at least 1 because they divide the search reach below.
    const int32_t width = std::max(shell != nullptr ? shell->render_width() : int32_t(kViewWidth), 1);
    const int32_t height = std::max(shell != nullptr ? shell->render_height() : int32_t(kViewHeight), 1);
    double shape[4];
    if (!covered_on_view(target, *outline_camera, director != nullptr ? director->interpolation : 1.0, shape)) return;
    const std::vector<int32_t> offsets = house_outline_offsets(width);
    if (outline_composite_effect != nullptr) {
        // The margins come to 4.5 pixels each way on a view of 1280 by 720, so the rim is equally
        // wide on both axes.
        grow(shape, kCompositeMarginX, kCompositeMarginY, outline_composite_effect->output_area);
        if (!outline_composite_effect->passes.empty()) {
            Material* composite = outline_composite_effect->passes.front().material;
            composite->set_float("radius", house_outline_radius(width));
            composite->set_vec4f("outline_color", outline_color[0], outline_color[1], outline_color[2], outline_color[3]);
        }
    }
    if (outline_init_effect == nullptr || shell == nullptr) return;
    // The first offset is the largest, and halving steps add up to less than twice it, so four
    // times leaves room around the search. With a first step of 8 the reach is 32 pixels, 0.025 of
    // a width of 1280. At least one step has to exist.
    const double reach = 4.0 * offsets.front();
    double around[4];
    grow(shape, reach / width, reach / height, around);
    std::copy(around, around + 4, outline_init_effect->copy_area);
    std::copy(around, around + 4, outline_init_effect->output_area);
    // The first pass marks the shape; the search steps follow it, halving.
    outline_init_effect->passes.resize(std::min<size_t>(outline_init_effect->passes.size(), 1));
    // The steps are rebuilt each frame, as the render width may have changed; without cutting the
    // list back first, it would grow every frame. Each offset has a material of its own, since all
    // the passes are queued before any of them is drawn.
    for (const int32_t offset : offsets)
        if (Material* step = shell->material("jumpflood_loop" + std::to_string(offset), "jump_flood_loop.shader")) {
            step->set_int("offset", offset);
            outline_init_effect->passes.push_back({step, 1});
        }
}

}  // namespace brennic::house
