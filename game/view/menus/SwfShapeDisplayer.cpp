/*
 * Viewer that steps through the shapes of the loaded art files and compares each reduced mesh with
 * an unreduced one. init() gathers the shapes the game has loaded, turns point reduction off, and
 * has read_unreduced_forms() load the same files a second time to pair each shape with its full
 * form. SortBy, step_to and ShowEntry then pick and place the current shape, and update() drives
 * them from the keyboard and sends the overlay text. The entries point into files owned elsewhere:
 * the game's for the reduced shape, this component's for the unreduced one.
 */
#include "game/view/menus/SwfShapeDisplayer.h"

#include <algorithm>
#include <map>
#include <set>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/Tesselator.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/util/Matrix3x2.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/app/QuilControls.h"
#include "game/view/menus/ProgramServices.h"
#include "util/diagnostics/Logger.h"

namespace brennic::menus {
namespace {

// Keyboard scancodes (USB HID usage numbers, as the platform layer reports them).
constexpr int32_t kScancodeRight = 79, kScancodeLeft = 80, kScancodeTab = 43;
// The digit keys are consecutive, 1 to 9 and then 0 as 30 to 39, and update() counts on it: key 4
// is 30 + 3 = 33.
constexpr int32_t kScancode1 = 30, kScancode0 = 39, kScancodeEquals = 46, kScancodeMinus = 45;
constexpr int32_t kViewerLayers = 48, kViewerDefaultLayer = 30;

// Zero for a missing shape or one without a tesselator, so the sorts and totals need no checks of
// their own.
uint32_t index_count(const swf::DefineShape* s) { return s != nullptr && s->tesselator != nullptr ? s->tesselator->index_count() : 0; }
uint32_t vertex_count(const swf::DefineShape* s) { return s != nullptr && s->tesselator != nullptr ? s->tesselator->vertex_count() : 0; }

// How much of the unreduced mesh the reduction kept; a shape without an unreduced form (or
// with an empty one) counts as not reduced at all.
double reduction_ratio(const ShapeEntry& e) {
    const uint32_t unreduced = index_count(e.unoptimized_shape);
    // 300 indices left of 1200 give 0.25, so a smaller value means a stronger reduction. Testing
    // for zero first also avoids the division.
    return unreduced != 0 ? double(index_count(e.shape)) / double(unreduced) : 1.0;
}

uint32_t unreduced_index_count(const ShapeEntry& e) {
    return e.unoptimized_shape != nullptr ? index_count(e.unoptimized_shape) : index_count(e.shape);
}

void build_and_tessellate(swf::DefineShape& shape) {
    // Built first, because the tesselator is examined only afterwards. The flag keeps a mesh that
    // already exists from being made again.
    shape.ensure_built();
    if (shape.tesselator != nullptr && !shape.tesselator->tesselated) shape.tesselator->tesselate();
}

}  // namespace

SwfShapeDisplayer::~SwfShapeDisplayer() {
    // The shown object may be made from an unreduced shape: it goes before the file that holds it.
    if (renderer_live()) renderer->set_display_object(nullptr);
}

void SwfShapeDisplayer::init() {
    Scene* s = scene;
    if (s == nullptr || s->shutting_down) return;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), kViewerLayers)) core->default_layer = kViewerDefaultLayer;
    s->AddComponent<Camera>(s->create_entity());
    renderer = GetComponent<Renderer>();
    // A renderer already on the entity is reused. The handle taken on the next line lets
    // renderer_live() notice when the renderer has been destroyed elsewhere.
    if (renderer == nullptr && entity != nullptr && !entity->being_destroyed) renderer = AddComponent<Renderer>(std::string("none"));
    renderer_handle_ = PooledHandle<Renderer>(renderer);
    ProgramServices* program = director != nullptr ? program_services(*director) : nullptr;
    if (program != nullptr) program->set_clear_colour({1.0f, 0.8f, 1.0f, 1.0f});

    const std::vector<swf::SWF*> files = program != nullptr ? program->loaded_art_files() : std::vector<swf::SWF*>{};
    for (swf::SWF* file : files) {
        if (file == nullptr) continue;
        for (swf::SWFTag* tag : file->dictionary.tags)
            if (auto* shape = dynamic_cast<swf::DefineShape*>(tag)) {
                // Done for each shape now, while reduction is still on: a shape first built after
                // the switch below would keep all its points and have nothing to compare.
                build_and_tessellate(*shape);
                entries.push_back({shape, nullptr});
            }
    }
    // Everything built from here on keeps every point: the unreduced forms, and any art the
    // rest of the run loads.
    swf::shape_build_settings().simplify = false;
    // Has to follow the switch above, since the second copies are built during this call, and has
    // to come before any sort that compares the two forms.
    read_unreduced_forms();
    if (entries.empty()) Logger::warning("problem art finder: no loaded art file holds a shape", "swf");
    // Also shows the first entry, as SortBy ends with step_to(0).
    SortBy(0);
}

// Works in three passes: collect the distinct files behind the entries, load each of them once
// more, then match shapes between the two copies by character id. An entry without a match keeps a
// null unreduced form, which the rest of the viewer accepts.
void SwfShapeDisplayer::read_unreduced_forms() {
    std::vector<swf::SWF*> files;
    for (const ShapeEntry& e : entries) {
        swf::SWF* owner = e.shape->dictionary != nullptr ? e.shape->dictionary->owner : nullptr;
        if (owner != nullptr && std::find(files.begin(), files.end(), owner) == files.end()) files.push_back(owner);
    }
    std::map<const swf::SWF*, swf::SWF*> second_of;
    for (swf::SWF* file : files) {
        auto again = std::make_unique<swf::SWF>();
        // A fault in the file now is only this viewer's business: the game already runs on it.
        again->options.data_faults_fatal = false;
        // The copy uses the same curve resolution as the original, so that the meshes differ by
        // the point reduction and not by how finely curves are cut.
        if (!again->load(file->filename, false, file->curve_resolution) || !again->error.empty()) {
            Logger::warning("problem art finder: " + file->filename + " cannot be read again (" + again->error +
                                "): its shapes are shown only as the game draws them",
                            "swf");
            continue;
        }
        // The map keeps a plain pointer while the ownership moves to unreduced_files_ on the next
        // line. Moving a unique_ptr does not move the file itself, so the pointer stays valid.
        second_of[file] = again.get();
        unreduced_files_.push_back(std::move(again));
    }
    for (ShapeEntry& e : entries) {
        const swf::SWF* owner = e.shape->dictionary != nullptr ? e.shape->dictionary->owner : nullptr;
        const auto found = second_of.find(owner);
        if (found == second_of.end()) continue;
        auto* twin = dynamic_cast<swf::DefineShape*>(found->second->dictionary.character_at(e.shape->character_id));
        if (twin == nullptr) continue;
        // The twin has not been through init()'s loop, so it is built here; until then its index
        // count would be missing from the comparison.
        build_and_tessellate(*twin);
        e.unoptimized_shape = twin;
    }
}

// Reorders the entries and goes back to the first one, since current_index would otherwise point
// at a different shape. std::sort is not stable, so entries that compare equal may change places
// between sorts.
void SwfShapeDisplayer::SortBy(int32_t mode) {
    auto by = [this](auto less) { std::sort(entries.begin(), entries.end(), less); };
    switch (mode) {
        case 0:
            by([](const ShapeEntry& a, const ShapeEntry& b) {
                // Shapes with the most merged points come first, and equal counts are decided by
                // the larger mesh: 40 merged points go before 12, whatever their sizes.
                const int32_t sa = int32_t(a.shape->merged_points), sb = int32_t(b.shape->merged_points);
                return sa != sb ? sa > sb : index_count(a.shape) > index_count(b.shape);
            });
            break;
        case 1:
            by([](const ShapeEntry& a, const ShapeEntry& b) {
                // Ascending, so the strongest reduction leads: 0.25 comes before 0.9, and shapes
                // without an unreduced form, counted as 1.0, come after both.
                const double ra = reduction_ratio(a), rb = reduction_ratio(b);
                return ra != rb ? ra < rb : index_count(a.shape) > index_count(b.shape);
            });
            break;
        case 2:
            by([](const ShapeEntry& a, const ShapeEntry& b) { return index_count(a.shape) > index_count(b.shape); });
            break;
        case 3:
            by([](const ShapeEntry& a, const ShapeEntry& b) { return unreduced_index_count(a) > unreduced_index_count(b); });
            break;
        default:
            break;
    }
    if (mode >= 0 && mode < 4) sort_label = kSortLabels[mode];
    step_to(0);
}

void SwfShapeDisplayer::step_to(int32_t index) {
    // Stops at either end without wrapping round. With no entries the upper limit would be -1, so
    // it is raised to 0 to keep the clamp's range valid; the check for an empty list below
    // protects the access.
    current_index = std::clamp(index, 0, std::max(int32_t(entries.size()) - 1, 0));
    show_optimized = true;
    if (!entries.empty()) ShowEntry(entries[size_t(current_index)]);
    // A new shape starts unzoomed. The tab key calls ShowEntry directly instead, so the zoom is
    // kept while the two forms are compared.
    reset_zoom();
}

void SwfShapeDisplayer::ShowEntry(const ShapeEntry& entry) {
    if (!renderer_live()) return;
    // Without an unreduced form the shape stands in for it; the overlay says so.
    swf::DefineShape* shown = !show_optimized && entry.unoptimized_shape != nullptr ? entry.unoptimized_shape : entry.shape;
    swf::DisplayObject* object = shown != nullptr ? shown->instantiate() : nullptr;
    // Set even when it is null, so that the previous shape does not stay on screen under the new
    // entry's overlay.
    renderer->set_display_object(object);
    if (object == nullptr) return;
    renderer->start();
    // The offset of the previous shape is cleared and synced first, as it would otherwise be part
    // of the matrix used for measuring.
    renderer->display_offset = {0, 0};
    renderer->sync_display_object();
    swf::Rect box = object->localBounds();
    swf::rect_transform_2d(box, object->matrix);
    // Moves the middle of the box to the origin: edges at 20 and 120 give an offset of -70. The
    // second sync then puts the offset into effect.
    renderer->display_offset = {-(double(box.xmin) + box.xmax) / 2, -(double(box.ymin) + box.ymax) / 2};
    renderer->sync_display_object();
    // The new placement is not blended with the last one.
    if (Transform* t = renderer->transform) {
        t->previous_position = t->position;
        t->previous_scale = t->scale;
        t->previous_rotation = t->rotation;
        t->previous_depth = t->depth;
        t->previous_flip = t->flip;
        t->fresh = 1;
    }
}

void SwfShapeDisplayer::reset_zoom() {
    if (renderer_live() && renderer->transform != nullptr) renderer->transform->scale = {1.0, 1.0};
}

// Multiplies the current scale, equally on both axes, so steps add up and keep the proportions.
// One step in and one step out cancel apart from rounding.
void SwfShapeDisplayer::zoom(double factor) {
    if (!renderer_live() || renderer->transform == nullptr) return;
    renderer->transform->scale.x *= factor;
    renderer->transform->scale.y *= factor;
}

void SwfShapeDisplayer::update() {
    if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>()) {
        auto pressed = [controls](int32_t scancode) { return controls->get_raw_control(scancode).just_pressed(); };
        if (pressed(kScancodeRight)) step_to(current_index + 1);
        if (pressed(kScancodeLeft)) step_to(current_index - 1);
        if (pressed(kScancodeTab)) {
            show_optimized = !show_optimized;
            if (!entries.empty()) ShowEntry(entries[size_t(current_index)]);
        }
        // Modes 0 to 3 sit on keys 1 to 4. Pressing the key of the current order sorts again and
        // returns to the first shape.
        for (int32_t mode = 0; mode < 4; ++mode)
            if (pressed(kScancode1 + mode)) SortBy(mode);
        // 5 to 9, then 0: back to the first shape, the order kept.
        for (int32_t key = kScancode1 + 4; key <= kScancode0; ++key)
            if (pressed(key)) step_to(0);
        if (pressed(kScancodeEquals)) zoom(kZoomStep);
        if (pressed(kScancodeMinus)) zoom(1.0 / kZoomStep);
    }
    // Built and sent anew on each update, so the text follows the keys handled just above.
    const std::vector<std::string> lines = overlay_lines();
    for (const std::string& line : lines)
        if (director != nullptr) director->DispatchEvent(events::OnDebugDisplayEvent, line);
}

std::vector<std::string> SwfShapeDisplayer::overlay_lines() const {
    std::vector<std::string> lines;
    auto add = [&lines](const std::string& label, const std::string& value) { lines.push_back(label + ": " + value); };
    if (entries.empty()) {
        lines.push_back("No shape is loaded");
        return lines;
    }
    const ShapeEntry& e = entries[size_t(current_index)];
    add("VERTICES", std::to_string(vertex_count(e.shape)));
    // Three indices make a triangle: 300 indices are shown as 100.
    add("TRIANGLES", std::to_string(index_count(e.shape) / 3));
    add("SKIPPED POINTS", std::to_string(int32_t(e.shape->merged_points)));
    add("FILENAME", e.shape->file_name());
    // The last text appears when the unreduced form was asked for but none was found, the case in
    // which ShowEntry draws the reduced shape in its place.
    add("DISPLAYING", show_optimized          ? "Optimized Shape (tab to change)"
                      : e.unoptimized_shape ? "Unoptimized Shape (tab to change)"
                                            : "Optimized Shape: its file could not be read again (tab to change)");
    add("SORT BY", sort_label + " (numbers to change)");
    lines.push_back("(Press F2 to view wireframes, +/- to zoom)");
    // These totals cover the meshes as the game draws them, over all entries and not just the one
    // on screen.
    int32_t verts = 0, indices = 0;
    for (const ShapeEntry& each : entries) {
        verts += int32_t(vertex_count(each.shape));
        indices += int32_t(index_count(each.shape));
    }
    add("TOTAL VERTS", std::to_string(verts));
    add("TOTAL INDICES", std::to_string(indices));
    add("TOTAL VERTS(o)", "0");
    add("TOTAL INDICES(o)", "0");
    return lines;
}

void open_swf_shape_displayer(Director& director) {
    // Does nothing when the scene cannot be created or is already shutting down. The component's
    // own init() sets up the camera and the rest.
    if (Scene* s = director.CreateScene("ArtTests"))
        if (!s->shutting_down) s->AddComponent<SwfShapeDisplayer>(s->create_entity());
}

}  // namespace brennic::menus
