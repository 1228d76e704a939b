// A piece of furniture on screen: standing, carried, lifted or loose.
#include "game/view/house/FurniturePiece.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/House.h"
#include "game/view/house/PlacementAreas.h"
#include "resource_manager/FurnitureInfo.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::house {

namespace {

// The caller keeps the address of the result for the piece's lifetime, so a kind without an entry,
// or missing metadata, still gives a real footprint: the one footprint_tiles makes from null.
const FootprintTiles& footprint_of_kind(const std::string& kind) {
    std::shared_ptr<FurnitureMetaResource> meta = FurnitureMetaResource::Get();
    if (meta == nullptr) return footprint_tiles(nullptr);
    const auto it = meta->footprints.find(kind);
    return footprint_tiles(it != meta->footprints.end() ? &it->second : nullptr);
}

// Zero counts as positive, so a facing is -1 or 1 and multiplying by it cannot flatten an offset.
int32_t facing_sign(double v) { return v < 0 ? -1 : 1; }

}  // namespace

FurnitureGrid* room_at(const Component& any, Vec2D point) {
    ComponentListRef<FurnitureGrid> rooms = any.GetSceneComponents<FurnitureGrid>();
    for (uint32_t i = 0; i < rooms.size(); ++i) {
        FurnitureGrid* r = rooms[i];
        if (r == nullptr) continue;
        const Vec2D p = r->position();
        // Floor, not a plain cast, keeps points just left of or below the origin outside: -0.3
        // becomes cell -1, where a cast would give cell 0 and count it as a hit.
        const iVec2D c{int32_t(std::floor(point.x - p.x)), int32_t(std::floor(point.y - p.y))};
        if (r->cells.contains(c)) return r;
    }
    return nullptr;
}

// Binds the view to its inventory entry, picks the picture and footprint for the entry's kind, and
// stands the piece in its recorded room if that room exists. Without an entry the kind is empty
// and the piece stays loose. The rooms must already be in the scene, since FindRoom looks for them
// there.
void FurniturePiece::init(int64_t piece_id) {
    furniture_id = piece_id;
    transform = GetOrAddComponent<Transform>();
    renderer = GetComponent<Renderer>();
    Scene* s = owning_scene();
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (renderer == nullptr && s != nullptr && entity != nullptr && !entity->being_destroyed && shell != nullptr &&
        shell->has_symbol("Furniture"))
        renderer = s->AddComponent<Renderer>(entity, std::string("Furniture"));
    HouseInventory* inventory = scene_inventory(*this);
    entry = inventory != nullptr ? inventory->FindPiece(piece_id) : nullptr;
    const std::string kind = entry != nullptr ? entry->name : std::string();
    footprint = &footprint_of_kind(kind);
    if (renderer != nullptr && entry != nullptr) {
        if (swf::MovieClip* clip = renderer->get_movieclip(); clip != nullptr && clip->hasLabel(kind)) {
            clip->gotoAndStopLabel(kind);
            // Frames count from zero, so a rare piece shows the second frame of the clip nested
            // inside its kind's frame.
            if ((entry->flags & kFurnitureRare) != 0)
                if (auto* first = dynamic_cast<swf::MovieClip*>(clip->first_child())) first->gotoAndStop(1);
        } else {
            Logger::warning("furniture piece " + std::to_string(piece_id) + ": the art has no frame named \"" + kind + "\" in \"Furniture\"",
                            "House");
        }
    }
    preview = {kFootprintSide, kFootprintSide, std::vector<uint8_t>(footprint->begin(), footprint->end())};
    icons = GetComponent<FurnitureGridIcons>();
    if (icons == nullptr && s != nullptr && entity != nullptr && !entity->being_destroyed)
        if ((icons = s->AddComponent<FurnitureGridIcons>(entity)) != nullptr)
            icons->init(kFootprintSide, kFootprintSide, kFootprintCentre, kFootprintCentre, kCarriedIconLayer);
    if (icons != nullptr) {
        icons->update_icons(preview);
        icons->update_outlines(preview);
    }
    linked_supports.fill(0);
    room = nullptr;
    held = false;
    const FootprintShape shape = footprint_shape(*footprint, kind);
    bounds = shape.bounds;
    layer = shape.layer;
    if (renderer != nullptr) renderer->set_layer(int32_t(layer));
    if (entry != nullptr && !entry->room.empty()) {
        House* house = FindSceneComponent<House>();
        FurnitureGrid* r = house != nullptr ? house->FindRoom(entry->room) : nullptr;
        if (r != nullptr) {
            // The saved draw order is taken up only together with the room; a loose piece starts
            // from 0.
            depth = entry->depth;
            const PiecePlacement at = placement_of(*entry);
            // Facing and position have to be set before Stamp, because placed_in reads both back
            // from the transform to find the cells.
            transform->scale = {double(at.facing.x), double(at.facing.y)};
            const Vec2D local = position_of(at);
            transform->position = {r->position().x + local.x, r->position().y + local.y, 0.0};
            transform->previous_position = transform->position;
            room = r;
            Stamp(*r);
        } else {
            Logger::warning("furniture piece " + std::to_string(piece_id) + " (" + kind + "): no room named \"" + entry->room +
                                "\" in the house; it lies loose",
                            "House");
            // Forgetting the unknown room keeps the entry in step with the view, where room is
            // null.
            entry->room.clear();
        }
    }
    // A kind the catalogue has taken out of the game leaves the house with its entry.
    if (entry != nullptr && content::spawn_content().furniture_effects.child(kind).child("removed").get_bool_or(false)) {
        // The cells stamped a moment ago are freed first, while the entry still exists: Unstamp
        // writes to it, and the inventory drops it on the next line.
        Unstamp();
        if (inventory != nullptr) inventory->RemoveFurniturePiece(furniture_id);
        entry = nullptr;
        destroy_entity();
    }
}

Vec2D FurniturePiece::position() const { return transform != nullptr ? Vec2D{transform->position.x, transform->position.y} : Vec2D{}; }

iVec2D FurniturePiece::facing() const {
    return transform != nullptr ? iVec2D{facing_sign(transform->scale.x), facing_sign(transform->scale.y)} : iVec2D{1, 1};
}

// Coordinates are the footprint's own, before any mirroring; CellOf is where facing comes in.
uint8_t FurniturePiece::tile(int32_t x, int32_t y) const {
    if (footprint == nullptr || x < 0 || y < 0 || x >= kFootprintSide || y >= kFootprintSide) return 0;
    return (*footprint)[size_t(y * kFootprintSide + x)];
}

// Measures from the tile's centre, so the sample falls inside a cell and not on its border,
// mirrored or not. With the piece at x 4, the room at x 1 and facing -1, a tile centre 1.5 right
// of the footprint's centre lands at world 2.5, which is 1.5 in the room and so cell 1.
iVec2D FurniturePiece::CellOf(int32_t tile_x, int32_t tile_y, const FurnitureGrid& in_room) const {
    const iVec2D f = facing();
    const Vec2D p = position(), r = in_room.position();
    const double wx = p.x + f.x * (tile_x + 0.5 - kFootprintCentre), wy = p.y + f.y * (tile_y + 0.5 - kFootprintCentre);
    return {int32_t(std::floor(wx - r.x)), int32_t(std::floor(wy - r.y))};
}

// Worked out afresh from the transform at each call. Whoever unstamps a piece must therefore do so
// before moving or flipping it, or other cells than the stamped ones would be cleared.
PlacedPiece FurniturePiece::placed_in(const FurnitureGrid& in_room) const {
    PlacedPiece piece;
    piece.tiles = footprint;
    piece.at.facing = facing();
    piece.at.cell = CellOf(0, 0, in_room);
    return piece;
}

// Answers whether the piece fits and, as a side effect, overwrites preview with the outcome for
// each tile. A null room gives false and leaves the plain footprint there.
bool FurniturePiece::TestFit(FurnitureGrid* in_room, bool supports_only) {
    preview.cells.assign(footprint->begin(), footprint->end());
    if (in_room == nullptr) return false;
    return test_fit(in_room->cells, placed_in(*in_room), supports_only, preview.cells.data());
}

// Writes the cells but leaves the room pointer alone; init and PlaceInRoom set that themselves.
void FurniturePiece::Stamp(FurnitureGrid& in_room) {
    stamp(in_room.cells, placed_in(in_room));
    in_room.rebuild_needed = true;
}

// Takes the piece out of its room in the view and in the inventory entry. It also works on a piece
// with no room, where only the entry and the draw order change.
void FurniturePiece::Unstamp() {
    if (room != nullptr) {
        unstamp(room->cells, placed_in(*room));
        room->rebuild_needed = true;
    }
    room = nullptr;
    if (entry != nullptr) entry->room.clear();
    // Lifts the piece above the others until House::late_update renumbers them densely. With six
    // pieces at 0 to 5, piece 2 becomes 100002, sorts last and ends up as 5.
    depth += kRaise;
}

// Commits the piece at its present position without testing it, so callers run TestFit first. The
// held flag tells the player's own placing from a random one or that of a stacked piece, which is
// why drop clears it only afterwards.
void FurniturePiece::PlaceInRoom(FurnitureGrid& in_room) {
    // The player's own first furnishing brings Jack round to taking cats, until he does.
    if (QuilDirector* d = held ? campaign_of(*this) : nullptr; d != nullptr && d->progression != nullptr) {
        const director::GlobalProgressionData::NpcProgress& jack = d->progression->npcs[director::NPC::Jack];
        if (!(jack.unlocked && jack.accepting_cats))
            d->progression->RunUnlockEntry(d->progression->progression_unlocks.child("trigger_jack_begin_accepting_cats"), false);
    }
    room = &in_room;
    Stamp(in_room);
    if (entry != nullptr) place_entry(*entry, in_room.area_name, placed_in(in_room).at);
    depth += kRaise;
}

// The event is recorded with the house before the entity is checked, so it is listed even when
// there is nothing left to play it on.
void FurniturePiece::play_sound(const std::string& event) {
    if (auto* house = FindSceneComponent<House>()) house->played_sounds.push_back(event);
    if (entity == nullptr || entity->being_destroyed) return;
    if (auto* audio = GetOrAddComponent<AudioSource>()) audio->play_sound_event(event);
}

void FurniturePiece::PickUp(Vec2D point) {
    const iVec2D f = facing();
    const Vec2D p = position();
    const Vec2D local{(point.x - p.x) * f.x, (point.y - p.y) * f.y};
    if (room != nullptr) {
        // The offset is kept in the piece's own unmirrored frame, so a flip turns the piece about
        // the pointer. Facing -1 at x 5 and grabbed at 6.5, it stores 1.5; carry gives 6.5 - 1.5 =
        // 5, and after a flip 6.5 + 1.5 = 8.
        grab_offset = {-local.x, -local.y};
        held = true;
        // The piece's cells must be gone before the stacked pieces are tested, or they would still
        // find their support.
        Unstamp();
        LiftStackedPieces();
        if (IsPoop()) {
            CleanUpPoop();
            return;
        }
        play_sound("FurniturePiece_PickedUpFromRoom");
        return;
    }
    linked_supports.fill(0);
    grab_offset = {-local.x, -local.y};
    held = true;
    depth += kRaise;
    play_sound("FurniturePiece_PickedUpFromAir");
}

// Collects the pieces that lose their support once this one is out of the room, directly or
// through one another. The scan starts again after each lift, because taking a shelf off a table
// can leave a vase on that shelf without support, even if the vase was already passed over.
void FurniturePiece::LiftStackedPieces() {
    children.clear();
    linked_supports.fill(0);
    FurnitureGrid* last_room = nullptr;
    for (bool lifted = true; lifted;) {
        lifted = false;
        ComponentListRef<FurniturePiece> all = GetSceneComponents<FurniturePiece>();
        for (uint32_t i = 0; i < all.size() && !lifted; ++i) {
            FurniturePiece* other = all[i];
            if (other == nullptr || other == this || other->room == nullptr) continue;
            FurnitureGrid* its_room = other->room;
            if (other->TestFit(its_room, true)) continue;
            const iVec2D f = facing();
            // Measured from the carrier in the carrier's frame. A piece 2 cells to the right of a
            // carrier facing -1 stores -2, and so moves to 2 cells on the left when the carrier
            // flips.
            other->grab_offset = {(other->position().x - position().x) * f.x, (other->position().y - position().y) * f.y};
            other->in_air = true;
            other->Unstamp();
            children.push_back(other);
            last_room = its_room;
            lifted = true;
        }
    }
    // Done only after the last lift, so that the supports are tested against a room from which the
    // whole stack is gone.
    for (FurniturePiece* child : children) {
        child->linked_supports.fill(0);
        child->MarkLinkedSupports(last_room);
    }
}

// Adds marks but clears none, so the caller empties linked_supports first. The supports-only test
// leaves its findings in preview, and the tiles it sets to 3 are remembered.
void FurniturePiece::MarkLinkedSupports(FurnitureGrid* in_room) {
    TestFit(in_room, true);
    for (size_t i = 0; i < linked_supports.size(); ++i)
        if (preview.cells[i] == 3) linked_supports[i] = 1;
}

bool FurniturePiece::IsPoop() const { return entry != nullptr && entry->name == kPoopKind; }

// Removes the dropping from the room and the inventory at once, while its entity stays behind to
// play the clip. This component is destroyed at the end, so callers return straight after the
// call.
void FurniturePiece::CleanUpPoop() {
    if (!IsPoop()) return;
    play_sound("Pop_Poop");
    // Has to come before the inventory removes the entry, since Unstamp clears the room name in
    // it.
    Unstamp();
    Scene* s = owning_scene();
    if (renderer != nullptr && s != nullptr)
        if (swf::MovieClip* clip = renderer->get_movieclip(); clip != nullptr)
            if (auto* first = dynamic_cast<swf::MovieClip*>(clip->first_child())) {
                first->setPlaying(true);
                if (auto* deleter = s->AddComponent<AnimationDeleter>(entity)) deleter->init(first);
            }
    if (HouseInventory* inventory = scene_inventory(*this)) inventory->RemoveFurniturePiece(furniture_id);
    entry = nullptr;
    if (renderer != nullptr) renderer->set_layer(22);
    // Keeps end() from marking the building UI dirty for a piece that is already gone from the
    // inventory.
    notify_on_end = false;
    if (s != nullptr) s->destroy_component(this, true);
}

// Each cell is tried once as the piece's position, so a 3 by 2 room takes at most six tests. If
// none fits, the piece is left at the last cell tried with no room.
void FurniturePiece::PlaceRandomly(FurnitureGrid& in_room) {
    std::vector<iVec2D> cells;
    for (int32_t y = 0; y < in_room.cells.height(); ++y)
        for (int32_t x = 0; x < in_room.cells.width(); ++x) cells.push_back({x, y});
    // A Fisher-Yates shuffle from the back; with fewer than two cells there is nothing to swap and
    // the loop is skipped.
    for (size_t i = cells.size(); i >= 2; --i) std::swap(cells[random_index(int(i), thread_random)], cells[i - 1]);
    const Vec2D r = in_room.position();
    for (const iVec2D& c : cells) {
        transform->position = {r.x + c.x, r.y + c.y, 0.0};
        if (TestFit(&in_room, false)) {
            PlaceInRoom(in_room);
            return;
        }
    }
}

// Rounds to the nearest whole cell from the room's origin, working along the facing. With the room
// at 0, 3.6 gives 4 for either facing: floor(4.1), or -floor(-3.1). A tie goes the way the piece
// faces: 3.5 gives 4 for facing 1 and 3 for facing -1.
Vec2D FurniturePiece::snapped(Vec2D p, const FurnitureGrid& in_room) const {
    const iVec2D f = facing();
    const Vec2D r = in_room.position();
    const double lx = (p.x + 0.5 * f.x) - r.x, ly = (p.y + 0.5 * f.y) - r.y;
    return {std::floor(lx * f.x) * f.x + r.x, std::floor(ly * f.y) * f.y + r.y};
}

void FurniturePiece::show_plain_preview() {
    preview.cells.assign(footprint->begin(), footprint->end());
}

// Expects preview to be filled already. Linked supports are painted over the test's result, so a
// tile resting on a piece that is carried along shows as linked; a later TestFit would wipe those
// marks.
void FurniturePiece::refresh_icons() {
    for (size_t i = 0; i < linked_supports.size(); ++i)
        if (linked_supports[i] != 0) preview.cells[i] = kPreviewSupportLinked;
    if (icons != nullptr) {
        icons->update_icons(preview);
        icons->update_fills(preview);
        icons->update_outlines(preview);
    }
}

// Moves the carried stack to the pointer and previews where each piece would go, following the
// same order as drop: this piece first, then those that rest on it or on one another.
void FurniturePiece::carry(Vec2D mouse, FurnitureGrid* over) {
    const iVec2D f = facing();
    Vec2D at{mouse.x + f.x * grab_offset.x, mouse.y + f.y * grab_offset.y};
    if (over != nullptr) at = snapped(at, *over);
    transform->position = {at.x, at.y, 0.0};
    for (FurniturePiece* child : children) {
        Vec2D c{at.x + f.x * child->grab_offset.x, at.y + f.y * child->grab_offset.y};
        if (over != nullptr) c = child->snapped(c, *over);
        child->transform->position = {c.x, c.y, 0.0};
    }
    if (over != nullptr) {
        // The preview stamps into the room's real cells, so they are copied here and put back
        // below. The free function stamp is used, not Stamp, so that a mere preview does not ask
        // the room to rebuild.
        const std::vector<uint8_t> kept = over->cells.cells;
        fits_now = TestFit(over, false);
        if (fits_now) stamp(over->cells, placed_in(*over));
        for (FurniturePiece* child : children) child->preview_placed = false;
        // Repeats until a pass places nothing more, because one child may need another that comes
        // later in the list.
        for (bool stamped = true; stamped;) {
            stamped = false;
            for (FurniturePiece* child : children)
                if (!child->preview_placed && child->TestFit(over, false)) {
                    stamp(over->cells, child->placed_in(*over));
                    child->preview_placed = true;
                    stamped = true;
                }
        }
        // Only the children that found no place are tested again, now against the finished stack,
        // so their icons show the final obstacles. A placed child would collide with its own
        // stamp.
        for (FurniturePiece* child : children)
            if (!child->preview_placed) child->TestFit(over, false);
        refresh_icons();
        for (FurniturePiece* child : children) child->refresh_icons();
        over->cells.cells = kept;
    } else {
        fits_now = false;
        show_plain_preview();
        refresh_icons();
        for (FurniturePiece* child : children) {
            child->preview_placed = false;
            child->show_plain_preview();
            child->refresh_icons();
        }
    }
}

// Ends the carry in one of three ways: into the drawer, into the room, or loose in the air. In the
// drawer case the views are destroyed, so the caller must check that this piece is still live.
void FurniturePiece::drop(FurnitureGrid* over, bool over_panel) {
    if (over_panel) {
        play_sound("FurniturePiece_PlacedInDrawer");
        std::vector<FurniturePieceEntry*> entries;
        // The entries are handed to the UI directly, so the ends of these views need not mark it
        // dirty as well.
        notify_on_end = false;
        if (entry != nullptr) entries.push_back(entry);
        for (FurniturePiece* child : children) {
            child->notify_on_end = false;
            if (child->entry != nullptr) entries.push_back(child->entry);
        }
        if (auto* ui = FindSceneComponent<FurnitureBuildingUI>()) ui->insert_at_cursor(entries);
        if (House* house = FindSceneComponent<House>()) house->FurnitureMoved();
        for (FurniturePiece* child : children) child->destroy_entity();
        children.clear();
        held = false;
        destroy_entity();
        return;
    }
    // This piece goes in first so that its children can rest on it. If it does not fit, the
    // children are still tried by themselves.
    if (over != nullptr && TestFit(over, false)) {
        PlaceInRoom(*over);
        play_sound("FurniturePiece_PlacedInRoom");
    } else {
        play_sound("FurniturePiece_PlacedInAir");
    }
    for (bool placed = true; placed && over != nullptr;) {
        placed = false;
        for (FurniturePiece* child : children)
            if (child->room == nullptr && child->TestFit(over, false)) {
                child->PlaceInRoom(*over);
                child->in_air = false;
                placed = true;
            }
    }
    // Children without a room become loose here: neither held nor in the air, they start to swing
    // at their next update.
    for (FurniturePiece* child : children) child->in_air = false;
    children.clear();
    held = false;
    if (House* house = FindSceneComponent<House>()) house->FurnitureMoved();
}

void FurniturePiece::update() {
    if (transform == nullptr || footprint == nullptr) return;
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    // Children mirror their own picture here, and carry then puts them on the other side through
    // the new facing.
    if (held && controls != nullptr && controls->flip.just_pressed()) {
        transform->scale.x = -transform->scale.x;
        for (FurniturePiece* child : children) {
            child->transform->scale.x = -child->transform->scale.x;
        }
    }
    if (icons != nullptr) icons->visible = held || in_air;
    if (held) {
        auto* ui = FindSceneComponent<FurnitureBuildingUI>();
        const bool over_panel = ui != nullptr && ui->mouse_in_clickblock();
        Camera* camera = Camera::find_main(owning_scene());
        // Without a camera the piece's own position stands in for the pointer.
        const Vec2D mouse = camera != nullptr ? camera->mouse_position() : position();
        FurnitureGrid* over = over_panel ? nullptr : room_at(*this, mouse);
        // The stick's cursor slows over a room, where the piece moves cell by cell.
        if (app::VirtualMouse* stick = controls != nullptr ? controls->virtual_mouse : nullptr; stick != nullptr && over != nullptr)
            stick->speed_x = stick->speed_y = 0.5;
        carry(mouse, over);
        // Let go as soon as "select" is up: a release that fell between two fixed steps is
        // still a release.
        if (controls != nullptr && !controls->select.is_down()) {
            drop(over, over_panel);
            if (!is_live()) return;
        }
    }
    // Taken after a possible drop, so the layers and the swing follow the state the piece has now.
    const bool loose = room == nullptr && !held && !in_air;
    const bool carried_look = held || in_air || room == nullptr;
    if (renderer != nullptr) renderer->set_layer(carried_look ? kCarriedLayer : int32_t(layer));
    if (icons != nullptr) icons->layer = carried_look ? kCarriedIconLayer : kPlacedIconLayer;
    if (icons != nullptr) {
        bool invalid = false;
        if (held) invalid = !fits_now;
        // A lifted piece does not test itself; the carrier's carry() sets preview_placed for it.
        if (in_air) invalid = !preview_placed;
        icons->outline_tint = builder_colour(invalid ? "outline_invalid" : "outline_valid");
    }
    if (!loose) {
        transform->rotation = 0.0;
        swing_time = 0.0;
        swinging = false;
        if (renderer != nullptr) renderer->extra_layers.clear();
    } else {
        if (IsPoop()) {
            CleanUpPoop();
            return;
        }
        if (!swinging) {
            // Remembered once as the swing begins. The position is rewritten each frame below, so
            // swinging from the current one would make the piece drift.
            rest_position = position();
            swinging = true;
        }
        swing_time += scaled_dt();
        // Ten degrees to either side; a full swing takes 2π / 4, about 1.57 of swing time.
        const double degrees = 10.0 * std::sin(4.0 * swing_time);
        transform->rotation = degrees;
        // Swing about the centre of the footprint's rectangle.
        const iVec2D f = facing();
        const double cx = f.x * (bounds.min_x + bounds.max_x) / 2.0, cy = f.y * (bounds.min_y + bounds.max_y) / 2.0;
        const double a = degrees * 3.14159265358979323846 / 180.0;
        const double rx = std::cos(a) * cx - std::sin(a) * cy, ry = std::sin(a) * cx + std::cos(a) * cy;
        // Shifting by the centre minus the rotated centre keeps that centre still. For a centre at
        // (0, 1) and 10 degrees, the rotated one is (-0.174, 0.985), so the piece moves by (0.174,
        // 0.015).
        transform->position = {rest_position.x + cx - rx, rest_position.y + cy - ry, 0.0};
        if (renderer != nullptr && renderer->extra_layers.empty()) renderer->extra_layers.push_back(1);
    }
    // The sign turns over: a higher draw order means a lower transform depth.
    transform->depth = -double(depth);
    if (entry != nullptr) entry->depth = depth;
}

// A piece made already in the hand or in the air is put at the pointer before its first update.
// Both positions are set alike so that it does not appear to travel there, and the icons are
// brought along at once.
void FurniturePiece::start() {
    if (!(held || in_air) || transform == nullptr) return;
    Camera* camera = Camera::find_main(owning_scene());
    if (camera == nullptr) return;
    const Vec2D mouse = camera->mouse_position();
    const iVec2D f = facing();
    transform->position = {mouse.x + f.x * grab_offset.x, mouse.y + f.y * grab_offset.y, 0.0};
    transform->previous_position = transform->position;
    if (icons != nullptr) icons->late_update();
}

void FurniturePiece::end() {
    if (notify_on_end)
        if (auto* ui = FindSceneComponent<FurnitureBuildingUI>()) ui->dirty = true;
    // Frees the cells but leaves the entry's room name, unlike Unstamp: the piece still belongs
    // there, only its view is going. When the whole scene shuts down the room is not touched.
    if (room != nullptr && owning_scene() != nullptr && !owning_scene()->shutting_down) {
        unstamp(room->cells, placed_in(*room));
        room->rebuild_needed = true;
        room = nullptr;
    }
}

}  // namespace brennic::house
