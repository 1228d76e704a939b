/*
 * Turns per-frame requests for battlefield marks into renderers that live on between frames.
 * early_update empties the request list and restarts the counters, the Draw calls then add
 * requests through DrawMark, and late_update pairs each request by id with a kept mark, makes a
 * renderer where one is missing, applies the look and destroys what was not asked for again. An id
 * joins key, clip and a running number, so asking in the same order every frame keeps the same
 * renderers. Draw calls therefore belong between early_update and late_update of one frame.
 */
#include "game/view/battleui/ImmediateModeGameUI.h"

#include <charconv>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TacticsGrid.h"

namespace brennic::battleui {

// The kind is an index into the table: area cells (kind 3) go to layer 14 and their outlines (kind
// 4) to layer 15.
int32_t ImmediateModeGameUI::render_layer_of(int32_t layer_kind) {
    static constexpr int32_t kLayers[] = {25, 35, 41, 14, 15, 16, 17, 22, 20};
    return layer_kind >= 0 && layer_kind < 9 ? kLayers[layer_kind] : -1;
}

void ImmediateModeGameUI::early_update() {
    // The ids' buffers are kept for the next frame's requests: the same marks are asked for
    // frame after frame, a range preview some hundreds of them.
    for (Mark& m : requests)
        if (m.id.capacity() > std::string().capacity()) spare_ids_.push_back(std::move(m.id));
    // Clearing comes after the loop above, which moves the id buffers out. Only ids that outgrew
    // the string's built-in buffer are worth keeping.
    requests.clear();
    if (requests.capacity() < kRequestRoom) requests.reserve(kRequestRoom);
    // The two cached pointers below point into this map's nodes, so they must be reset whenever it
    // is cleared.
    key_counters.clear();
    last_key_ = nullptr;
    last_counter_ = nullptr;
    serial = 0;
}

ImmediateModeGameUI::Mark* ImmediateModeGameUI::DrawMark(int32_t layer_kind, const std::string& key,
                                                         const std::string& clip, Vec3D position,
                                                         std::array<float, 4> color, int32_t frame, Vec3D scale,
                                                         bool snap) {
    // Callers get null while marks are disabled and must check before touching the result. With no
    // new requests coming in, late_update then removes the marks still kept.
    if (disabled) return nullptr;
    // Callers ask for runs of marks under one key (a range's cells, an outline's quarters).
    if (last_key_ == nullptr || *last_key_ != key) {
        auto it = key_counters.try_emplace(key, 0).first;
        last_key_ = &it->first;
        last_counter_ = &it->second;
    }
    int32_t& counter = *last_counter_;
    // Growing past the reserved room moves the requests, so a pointer from an earlier DrawMark
    // call may go stale here.
    Mark& m = requests.emplace_back();
    m.serial = serial++;
    if (!spare_ids_.empty()) {
        m.id = std::move(spare_ids_.back());
        spare_ids_.pop_back();
    }
    char digits[12];
    // The number counts per key, not per clip. Key "olmove" asking first for QuarterOutlineH and
    // then for QuarterOutlineV gives "olmoveQuarterOutlineH0" and "olmoveQuarterOutlineV1". Twelve
    // characters hold any int32_t.
    const auto written = std::to_chars(digits, digits + sizeof digits, counter++);
    m.id.clear();
    m.id.reserve(key.size() + clip.size() + size_t(written.ptr - digits));
    m.id.append(key).append(clip).append(digits, written.ptr);
    m.clip = clip;
    m.position = position;
    m.scale = scale;
    m.color = color;
    m.layer_kind = layer_kind;
    m.frame = frame;
    m.snap = snap;
    m.touched = true;
    // Rotation, material and callback keep their defaults unless the caller sets them through this
    // pointer before late_update moves the request away.
    return &m;
}

ImmediateModeGameUI::Mark* ImmediateModeGameUI::DrawMarkAt(const std::string& key, const std::string& clip,
                                                           Vec3D position, std::array<float, 4> color, Vec3D scale) {
    return DrawMark(2, key, clip, position, color, -1, scale, false);
}

ImmediateModeGameUI::Mark* ImmediateModeGameUI::DrawCellMark(const std::string& key, int32_t layer_kind,
                                                             const std::string& clip, iVec2D cell,
                                                             std::array<float, 4> color, int32_t frame, Vec3D scale) {
    // The mark sits in the middle of its cell: cell (3, 5) gives position (3.5, 0, 5.5). Cell
    // marks snap.
    return DrawMark(layer_kind, key, clip, {cell.x + 0.5, 0.0, cell.y + 0.5}, color, frame, scale, true);
}

void ImmediateModeGameUI::DrawAreaIndicator(std::vector<iVec2D> cells, const std::string& key) {
    const TacticsGrid* grid = FindSceneComponent<TacticsGrid>();
    if (grid == nullptr) return;
    // Cells off the grid are skipped. The all-zero colour leaves the clip in its own colours, and
    // the clip is held at frame 20.
    for (iVec2D c : cells)
        if (grid->in_bounds(c)) DrawCellMark(key, 3, "AreaIndicator", c, {0, 0, 0, 0}, 20, {1, 1, 1});
    DrawQuarterOutlines(cells, key, {0, 0, 0, 0});
}

void ImmediateModeGameUI::DrawAreaCells(const std::vector<iVec2D>& cells, const std::string& key,
                                        std::array<float, 4> color, int32_t frame) {
    if (disabled) return;
    for (iVec2D c : cells) DrawCellMark(key + "area", 3, "AreaIndicator", c, color, frame, {1, 1, 1});
}

void ImmediateModeGameUI::DrawQuarterOutlines(const std::vector<iVec2D>& cells, const std::string& key,
                                              std::array<float, 4> color) {
    if (disabled) return;
    const TacticsGrid* grid = FindSceneComponent<TacticsGrid>();
    if (grid == nullptr) return;
    const int32_t w = int32_t(grid->cells.width), h = int32_t(grid->cells.height);
    // One byte per grid cell, row by row, makes each neighbour test a plain look-up however many
    // cells the area has.
    std::vector<uint8_t> mask(size_t(w) * size_t(h), 0);
    const auto inside = [w, h](int32_t x, int32_t y) { return x >= 0 && x < w && y >= 0 && y < h; };
    for (iVec2D c : cells)
        if (inside(c.x, c.y)) mask[size_t(c.y) * size_t(w) + size_t(c.x)] = 1;
    // 1 where the neighbour is not part of the area.
    const auto open = [&](int32_t x, int32_t y) -> int32_t {
        // Off the grid counts as open, so an area that touches the border is closed by an outline
        // there too.
        return inside(x, y) && mask[size_t(y) * size_t(w) + size_t(x)] ? 0 : 1;
    };
    const std::string outline_key = "ol" + key;
    // Made once: an outline asks for up to four quarters a cell.
    static const std::string kH = "QuarterOutlineH", kV = "QuarterOutlineV";
    for (iVec2D c : cells) {
        if (!inside(c.x, c.y)) continue;
        const int32_t x = c.x, y = c.y;
        const int32_t R = open(x + 1, y), L = open(x - 1, y), U = open(x, y - 1), D = open(x, y + 1);
        const int32_t UR = open(x + 1, y - 1), UL = open(x - 1, y - 1), DR = open(x + 1, y + 1), DL = open(x - 1, y + 1);
        struct Quarter {
            int32_t code;
            const std::string& clip;
            Vec3D at;
            Vec3D scale;
        };
        // Each quarter's code adds 1 for one adjoining side, 2 for the diagonal and 4 for the
        // other side, and the code is the clip frame to show. A lone cell gives 7 in all four
        // quarters; a cell missing only its upper right neighbour gives 2 in that quarter.
        // Negative scales mirror the two clips for the opposite corners.
        const Quarter quarters[] = {
            {R + 2 * UR + 4 * U, kH, {x + 0.75, 0.0, y + 0.25}, {1, 1, 1}},
            {D + 2 * DL + 4 * L, kH, {x + 0.25, 0.0, y + 0.75}, {-1, 1, 1}},
            {D + 2 * DR + 4 * R, kV, {x + 0.75, 0.0, y + 0.75}, {1, 1, 1}},
            {L + 2 * UL + 4 * U, kV, {x + 0.25, 0.0, y + 0.25}, {1, -1, 1}},
        };
        // Code 0 means that the sides and the diagonal all belong to the area, so there is no edge
        // to draw.
        for (const Quarter& q : quarters)
            if (q.code != 0) DrawMark(4, outline_key, q.clip, q.at, color, q.code, q.scale, false);
    }
}

void ImmediateModeGameUI::late_update() {
    Scene* own_scene = owning_scene();
    for (Mark& request : requests) {
        // One look-up per request; the request is not read again before the next frame clears
        // it, so it moves into the kept mark (whose id is the same).
        auto [found, added] = marks.try_emplace(request.id);
        // The handle is copied out first because the move below overwrites the whole kept mark,
        // and the request carries no renderer of its own.
        PooledHandle<RendererIso> renderer = found->second.renderer;
        if (added || renderer.get() == nullptr) {
            RendererIso* r = own_scene == nullptr || own_scene->shutting_down
                                 ? nullptr
                                 : own_scene->AddComponent<RendererIso>(own_scene->create_entity(), request.clip);
            if (r == nullptr) {
                // Without a renderer the entry is dropped, and the next request for the same id
                // tries again.
                marks.erase(found);
                continue;
            }
            // The layer is chosen only when the renderer is made; apply does not change it.
            r->set_layer(render_layer_of(request.layer_kind));
            // Kind 6 draws on its own layer 17 and also on 22, the layer of kind 7.
            if (request.layer_kind == 6) r->extra_layers.push_back(22);
            renderer = PooledHandle<RendererIso>(r);
        }
        Mark& kept = found->second;
        kept = std::move(request);
        kept.renderer = renderer;
        kept.touched = true;
    }
    // The flag set above separates this frame's marks from stale ones and is lowered again here,
    // so a mark that is not requested next frame is found untouched and removed.
    for (auto it = marks.begin(); it != marks.end();) {
        Mark& m = it->second;
        if (m.touched) {
            apply(m);
            m.touched = false;
            ++it;
            continue;
        }
        if (RendererIso* r = m.renderer.get()) r->destroy_entity();
        it = marks.erase(it);
    }
}

void ImmediateModeGameUI::apply(Mark& m) {
    RendererIso* r = m.renderer.get();
    if (r == nullptr) return;
    if (Transform* t = r->transform) {
        t->position = m.position;
        t->scale = {m.scale.x, m.scale.y};
        t->rotation = m.rotation;
        // Making the previous pose equal to the new one leaves no movement between them, so the
        // mark jumps straight to its place.
        if (m.snap) {
            t->previous_position = t->position;
            t->previous_scale = t->scale;
            t->previous_rotation = t->rotation;
        }
    }
    const float a = m.color[3];
    if (swf::DisplayObject* shown = r->display) {
        // A strength between 0 and 1 draws the clip in the flat colour at that opacity; 0 and 1
        // blend from the clip's own colours to the flat colour, opaque.
        if (a != 0.0f && a != 1.0f) {
            for (int i = 0; i < 3; ++i) {
                shown->color_transform.mult[i] = 0.0f;
                shown->color_transform.add[i] = m.color[size_t(i)];
            }
            // Red at strength 0.5 gives multipliers 0, additions (1, 0, 0) and opacity 0.5.
            r->alpha = a;
        } else {
            for (int i = 0; i < 3; ++i) {
                shown->color_transform.mult[i] = 1.0f - a;
                shown->color_transform.add[i] = m.color[size_t(i)] * a;
            }
            // The renderer is reused from frame to frame, so an opacity left by an earlier
            // fractional strength has to be put back.
            r->alpha = 1.0;
        }
    }
    r->material = m.material;
    // A frame of -1 leaves the clip's playback alone; any other is set anew each frame and held.
    if (m.frame >= 0)
        if (swf::MovieClip* clip = r->get_movieclip()) {
            clip->gotoFrame(m.frame);
            clip->setPlaying(false);
        }
    // The callback runs last, so what it changes on the renderer is not overwritten in this pass.
    if (m.callback) m.callback(m);
}

}  // namespace brennic::battleui
