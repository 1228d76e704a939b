// The builder's view of a grid of cells.
#include "game/view/house/FurnitureGridIcons.h"

#include <map>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Canvas.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/House.h"
#include "util/diagnostics/Logger.h"

namespace brennic::house {

namespace {

// These names also serve as the record of what a cell shows: ensure_icon and icon_layer_of_clip
// compare them with a renderer's clip name.
constexpr const char* kScrewClip = "BuilderUI_Screw";
constexpr const char* kHoleClip = "BuilderUI_Hole";
constexpr const char* kBlockedClip = "BuilderUI_Blocked";
// Each name is both a child of the palette art and the key its colour is stored under, so a
// renamed child falls back to black.
constexpr const char* kPaletteColours[] = {"solid",        "hole",           "screw_out",     "screw_in", "screw_linked",
                                         "poop",         "blocked",        "outline_room", "outline_invalid",
                                         "outline_valid"};

struct BuilderPalette {
    bool read = false;
    std::map<std::string, std::array<float, 4>> colours;
};
// One palette is shared by all grids and built on first use.
BuilderPalette& builder_palette() {
    static BuilderPalette p;
    return p;
}

// The colours are kept in the art itself, as the colour transforms of named children. The art is
// put into the scene just long enough to read them, and later calls return at once.
void read_builder_palette(Component& c) {
    BuilderPalette& p = builder_palette();
    if (p.read) return;
    // Opaque black goes in first, so each name has a colour even if the art or one of its children
    // is missing.
    for (const char* name : kPaletteColours) p.colours[name] = {0, 0, 0, 1};
    Scene* s = c.owning_scene();
    Shell* shell = c.director != nullptr ? c.director->context.shell : nullptr;
    if (s == nullptr || s->shutting_down || shell == nullptr || !shell->has_symbol("BuilderUI_Palette")) {
        Logger::warning("the builder's view has no art named \"BuilderUI_Palette\" in the loaded files; its colours are black", "House");
        return;
    }
    // Set only after the art has been found. A call that fails above leaves it false, so the next
    // grid's init tries again.
    p.read = true;
    Entity* e = s->create_entity();
    Renderer* r = e != nullptr ? s->AddComponent<Renderer>(e, std::string("BuilderUI_Palette")) : nullptr;
    for (const char* name : kPaletteColours) {
        swf::DisplayObject* child = r != nullptr ? r->find_child(name) : nullptr;
        if (child == nullptr) continue;
        const swf::ColorTransform& ct = child->color_transform;
        std::array<float, 4> colour{};
        // Multiplier plus offset is what the transform makes of pure white; the clamp keeps it a
        // valid channel. For example 0.2 + 0.9 = 1.1 becomes 1.
        for (size_t i = 0; i < 4; ++i) colour[i] = std::min(1.0f, std::max(0.0f, ct.mult[i] + ct.add[i]));
        p.colours[name] = colour;
    }
    if (r != nullptr) r->destroy_entity();
}

CanvasColor palette_canvas_colour(const std::string& name) {
    const std::array<float, 4> c = builder_colour(name);
    return {c[0], c[1], c[2], c[3]};
}

// Null means that the cell gets no fill, which update_fills relies on to skip it. Kinds 1, 7 and 8
// look the same here.
const char* fill_colour_of_kind(uint8_t kind) {
    switch (kind) {
        case 1: case 7: case 8: return "solid";
        case 2: return "hole";
        case 3: return "screw_out";
        case 5: return "poop";
        case 9: return "screw_in";
        case 10: return "screw_linked";
        case 11: return "blocked";
        default: return nullptr;
    }
}

// Screw kinds 3, 9 and 10 and the blocked kind 11 are left out, so in a grid that holds them a
// solid cell gets a line on the side facing them.
bool outlined_kind(uint8_t kind) { return kind == 1 || kind == 2 || kind == 5 || kind == 7 || kind == 8; }

// Stacks the icons above the canvases, which lie on `layer` itself: holes, then screws, then
// blocked marks. The offsets must match those in update_icons, since late_update applies these
// again in each frame.
int32_t icon_layer_of_clip(const std::string& clip, int32_t layer) {
    if (clip == kScrewClip) return layer + 2;
    if (clip == kHoleClip) return layer + 1;
    if (clip == kBlockedClip) return layer + 3;
    return layer;
}

// A canvas that has already started needs start() run again after the change; one that has not
// only takes the new number. The early return keeps the per-frame calls from restarting it for
// nothing.
void put_canvas_on_layer(Canvas* c, int32_t layer) {
    if (c == nullptr || c->layer == layer) return;
    c->layer = layer;
    if (c->started) c->start();
}

}  // namespace

// An unknown name, or a call before the palette has been filled, gives opaque black.
std::array<float, 4> builder_colour(const std::string& name) {
    const auto it = builder_palette().colours.find(name);
    return it != builder_palette().colours.end() ? it->second : std::array<float, 4>{0, 0, 0, 1};
}

// May be called again to resize. Icons whose cell exists in both sizes are kept, and the rest are
// destroyed. The index is worked out anew because it depends on the width: going from 3 columns to
// 2, column 1 of row 1 moves from index 4 to index 3. The copy must finish before `width` and
// `height` change, as it reads the old array with them.
void FurnitureGridIcons::init(uint32_t grid_width, uint32_t grid_height, double ox, double oy, int32_t render_layer) {
    std::vector<Renderer*> resized(size_t(grid_width) * grid_height, nullptr);
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c) {
            Renderer* old = icons[size_t(c + r * width)];
            if (uint32_t(c) < grid_width && uint32_t(r) < grid_height)
                resized[size_t(c) + size_t(r) * grid_width] = old;
            else if (old != nullptr && old->entity != nullptr)
                old->destroy_entity();
        }
    icons = std::move(resized);
    width = int32_t(grid_width);
    height = int32_t(grid_height);
    origin_x = ox;
    origin_y = oy;
    transform = GetOrAddComponent<Transform>();
    layer = render_layer;
    Scene* s = owning_scene();
    // The canvases are made once and outlive a resize. They start hidden, and late_update shows
    // them along with the grid.
    if (s != nullptr && entity != nullptr && fill_canvas == nullptr) {
        fill_canvas = s->AddComponent<Canvas>(entity);
        outline_canvas = s->AddComponent<Canvas>(entity);
        for (Canvas* c : {fill_canvas, outline_canvas})
            if (c != nullptr) {
                put_canvas_on_layer(c, layer);
                c->visible = false;
            }
    }
    read_builder_palette(*this);
}

// Cells outside the grid give null, the same answer as an empty cell.
Renderer* FurnitureGridIcons::icon(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= width || row >= height) return nullptr;
    return icons[size_t(column + row * width)];
}

std::string FurnitureGridIcons::icon_clip(int32_t column, int32_t row) const {
    Renderer* r = icon(column, row);
    return r != nullptr ? r->clip_name : std::string();
}

// The slot is cleared even if the renderer has no entity left, so no pointer to a destroyed icon
// stays behind.
void FurnitureGridIcons::drop_icon(size_t index) {
    if (Renderer* r = icons[index]; r != nullptr && r->entity != nullptr) r->destroy_entity();
    icons[index] = nullptr;
}

// A renderer that already shows the right clip is kept, which preserves its place in the
// animation; rebuilding a screw in each update would restart it. Any other icon is dropped first.
// Null comes back when the scene is shutting down or the art is missing, and the slot then stays
// empty, so the next update tries again.
Renderer* FurnitureGridIcons::ensure_icon(size_t index, const char* clip, int32_t icon_layer) {
    if (Renderer* r = icons[index]; r != nullptr && r->clip_name == clip) {
        r->set_layer(icon_layer);
        return r;
    }
    drop_icon(index);
    Scene* s = owning_scene();
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (s == nullptr || s->shutting_down || shell == nullptr || !shell->has_symbol(clip)) return nullptr;
    Entity* e = s->create_entity();
    Renderer* r = e != nullptr ? s->AddComponent<Renderer>(e, std::string(clip)) : nullptr;
    if (r != nullptr) {
        r->set_layer(icon_layer);
        r->visible = visible;
    }
    icons[index] = r;
    return r;
}

// The event is also noted in the house's list, whether or not an audio source could be had.
void FurnitureGridIcons::play_sound(const std::string& event) {
    if (auto* audio = GetOrAddComponent<AudioSource>()) audio->play_sound_event(event);
    if (auto* house = FindSceneComponent<House>()) house->played_sounds.push_back(event);
}

// Brings the icons into line with the cell kinds. Screws are animated clips, so a change of kind
// starts a movement and its sound, while holes and blocked cells are merely present or absent.
void FurnitureGridIcons::update_icons(const CellGrid& grid) {
    if (!(grid.width == width && grid.height == height))
        log_assert(false, "grid_info.width() == grid_icons.width() && grid_info.height() == grid_icons.height()", "Assert");
    // A grid that has not been visible both now and in the last frame puts its screws straight
    // into place, silently. Once it has been, `animate` is set and later changes move, even if the
    // grid is hidden in between.
    const bool snap = !(visible && visible_last_frame) && !animate;
    if (!snap) animate = true;
    bool screw_out = false, screw_went_in = false;
    // If the sizes differ, cells beyond the given grid count as kind 0 and lose their icons.
    const int32_t w = std::min(width, grid.width), h = std::min(height, grid.height);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t col = 0; col < width; ++col) {
            const size_t index = size_t(col + row * width);
            const uint8_t kind = col < w && row < h ? grid.at(col, row) : 0;
            // Kind 3 is a screw that is out; 9 and 10 are both screwed in and differ only in their
            // fill colour.
            if (kind == 3 || kind == 9 || kind == 10) {
                Renderer* r = ensure_icon(index, kScrewClip, layer + 2);
                swf::MovieClip* clip = r != nullptr ? r->get_movieclip() : nullptr;
                if (clip == nullptr) continue;
                const int32_t in_frame = clip->labelFrame("in");
                if (kind == 3) {
                    // Noted even when snapping or already out: it says that a loose screw remains,
                    // not that one has just moved.
                    screw_out = true;
                    if (snap) {
                        clip->gotoAndStopLabel("out");
                    } else if (clip->currentLabel() == "out") {
                    } else if (clip->current_frame < in_frame) {
                        clip->gotoAndPlayLabel("in");
                        play_sound("ScrewOut");
                    } else if (!clip->playing()) {
                        play_sound("ScrewOut");
                        clip->setPlaying(true);
                    }
                } else {
                    if (snap) {
                        clip->gotoAndStopLabel("in");
                    } else if (clip->currentLabel() == "in") {
                    } else if (clip->current_frame > in_frame) {
                        clip->gotoAndPlayLabel("out");
                        play_sound("ScrewIn");
                        screw_went_in = true;
                    } else if (!clip->playing()) {
                        play_sound("ScrewIn");
                        screw_went_in = true;
                        clip->setPlaying(true);
                    }
                }
            } else if (kind == 2) {
                ensure_icon(index, kHoleClip, layer + 1);
            } else if (kind == 11) {
                ensure_icon(index, kBlockedClip, layer + 3);
            } else {
                // Kinds without an icon clear the slot, so a screw or hole that leaves a cell does
                // not linger.
                drop_icon(index);
            }
        }
    // The menu hears only of updates in which a screw started to go in. With one screw going in
    // and another still out both flags are set; when the last one goes in only `screw_in` is. The
    // flags are only ever raised here, never lowered.
    if (screw_went_in)
        if (auto* ui = FindSceneComponent<FurnitureBuildingUI>()) {
            ui->screw_in = true;
            if (screw_out) ui->screw_out = true;
        }
}

void FurnitureGridIcons::update_fills(const CellGrid& grid) {
    // Redraws only when the cells differ from those last drawn. The origin is not part of the
    // comparison, so a change of origin alone does not redraw.
    if (fill_grid == grid) return;
    fill_grid = grid;
    ++fill_draws;
    if (fill_canvas == nullptr) return;
    fill_canvas->Clear();
    fill_canvas->NewShape();
    for (int32_t y = 0; y < grid.height; ++y)
        for (int32_t x = 0; x < grid.width; ++x)
            if (const char* colour = fill_colour_of_kind(grid.at(x, y))) {
                // Each cell is a shape of its own because the fill colour can change from cell to
                // cell.
                fill_canvas->NewShape();
                fill_canvas->BeginFill(palette_canvas_colour(colour));
                // Canvas coordinates are cells measured from the origin: with an origin of (1.5,
                // 0.5), cell (3, 1) covers 1.5 to 2.5 across and 0.5 to 1.5 along y.
                fill_canvas->DrawRect(x - origin_x, x + 1 - origin_x, y - origin_y, y + 1 - origin_y);
                fill_canvas->EndFill();
            }
}

void FurnitureGridIcons::update_outlines(const CellGrid& grid) {
    if (outline_grid == grid) return;
    outline_grid = grid;
    ++outline_draws;
    if (outline_canvas == nullptr) return;
    outline_canvas->Clear();
    outline_canvas->NewShape();
    LineStyle style;
    // Drawn in white so that the tint late_update multiplies in comes out as the line's colour;
    // the tint can then change without a redraw.
    style.color = {1, 1, 1, 1};
    style.width = 0.1;
    style.join = LineStyle::kJoinMiter;
    style.cap = LineStyle::kCapSquare;
    style.miter_limit = 2.0;
    outline_canvas->SetLineStyle(style);
    auto filled = [&grid](int32_t x, int32_t y) { return outlined_kind(grid.at(x, y)) && x >= 0 && y >= 0 && x < grid.width && y < grid.height; };
    // Each side is a separate path, so sides that do not touch are not joined up.
    auto stroke = [this](double x0, double y0, double x1, double y1) {
        outline_canvas->NewPath();
        outline_canvas->MoveTo(x0 - origin_x, y0 - origin_y);
        outline_canvas->LineTo(x1 - origin_x, y1 - origin_y);
        outline_canvas->ClosePath();
    };
    for (int32_t y = 0; y < grid.height; ++y)
        for (int32_t x = 0; x < grid.width; ++x) {
            if (!filled(x, y)) continue;
            // A side is drawn only where the neighbour is not filled, which leaves the outer
            // contour: a lone cell gets four lines, two cells side by side get six and none
            // between them.
            if (!filled(x, y + 1)) stroke(x, y + 1, x + 1, y + 1);
            if (!filled(x, y - 1)) stroke(x, y, x + 1, y);
            if (!filled(x - 1, y)) stroke(x, y, x, y + 1);
            if (!filled(x + 1, y)) stroke(x + 1, y, x + 1, y + 1);
        }
}

// Carries the transform, visibility, layer and tint over to the icons and canvases, so other code
// need only set the fields. The icons stand on entities of their own and would not follow the grid
// otherwise.
void FurnitureGridIcons::late_update() {
    if (transform == nullptr) return;
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c) {
            Renderer* icon_renderer = icons[size_t(c + r * width)];
            if (icon_renderer == nullptr) continue;
            double x = transform->position.x + (c - origin_x) * transform->scale.x;
            // Under a mirrored scale a cell extends to the left of its point, so the icon moves
            // one unit to reach the cell's low edge. With position 10, origin 0 and scale -1,
            // column 2 gives 10 - 2 = 8, and its cell spans 7 to 8, so x becomes 7.
            if (transform->scale.x < 0) x -= 1.0;
            const double y = transform->position.y + (r - origin_y) * transform->scale.y;
            if (Transform* t = icon_renderer->GetOrAddComponent<Transform>()) t->position = {x, y, 0.0};
            icon_renderer->visible = visible;
            icon_renderer->set_layer(icon_layer_of_clip(icon_renderer->clip_name, layer));
        }
    for (Canvas* canvas : {fill_canvas, outline_canvas})
        if (canvas != nullptr) canvas->visible = visible;
    if (outline_canvas != nullptr)
        for (size_t i = 0; i < 4; ++i) outline_canvas->color_transform.mult[i] = outline_tint[i];
    // Stored at the end of the frame for update_icons, which compares it with `visible` to decide
    // whether screws snap or move.
    visible_last_frame = visible;
    put_canvas_on_layer(fill_canvas, layer);
    put_canvas_on_layer(outline_canvas, layer);
}

// The icons' entities belong to the scene, not to this one's entity, so they must be destroyed
// here. When the scene itself is shutting down they are left to it.
void FurnitureGridIcons::end() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    for (size_t i = 0; i < icons.size(); ++i) drop_icon(i);
}

}  // namespace brennic::house
