// The rooms, the adventure box and the pipe of the house.
#include "game/view/house/PlacementAreas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/UtilComponents/Collision/CatRagdoll.h"
#include "engine/UtilComponents/Collision/Ragdoll.h"
#include "brennicswf/renderer/MovieClip.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseDay.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/house/HouseLayout.h"
#include "game/view/dialogue/TutorialEvents.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/FurnitureGridIcons.h"
#include "game/view/house/FurniturePiece.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseCat.h"
#include "game/view/menus/Menus.h"
#include "game/view/npcs/NpcTable.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"
#include "brennicswf/util/ScriptBindings.h"

namespace brennic::house {

namespace {

// Serves both as the starting minimum in choose_place, which any real cost beats, and as the edges
// of the box's and the pipe's confinement rectangles, which hold nothing in.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// All four edges count as inside, so a rectangle shrunk to one point, such as the base GetBounds
// returns, still contains exactly that point.
bool contains(const AABB& box, Vec2D p) { return p.x >= box.min_x && p.x <= box.max_x && p.y >= box.min_y && p.y <= box.max_y; }


// Whether the cat falls freely: not held, not standing.
bool falling(const HouseCat* cat) {
    // The null area test keeps a cat that already has a place from being caught again on the next
    // update. A cat without physics never counts as falling, so neither the box nor the pipe picks
    // it up by itself.
    return cat != nullptr && cat->present && cat->area == nullptr && !cat->held() && cat->physics != nullptr &&
           !cat->physics->on_ground;
}

// The event is written to the house's list before the entity is checked, so it is recorded even
// when the component is being destroyed and no source plays it.
void play_on(Component& c, const std::string& event) {
    if (House* house = c.FindSceneComponent<House>()) house->played_sounds.push_back(event);
    if (c.entity == nullptr || c.entity->being_destroyed) return;
    if (AudioSource* source = c.GetOrAddComponent<AudioSource>()) source->play_sound_event(event, 1.0, 1.0, 0.0, false);
}

// Gives null when there is no scene, entity or shell, or when the shell lacks the symbol. Both
// init methods store that null as it is, which is why the renderer and the mask are tested
// wherever they are used.
Renderer* clip_renderer(Component& area, const std::string& clip) {
    Scene* s = area.owning_scene();
    Shell* shell = area.director != nullptr ? area.director->context.shell : nullptr;
    if (s == nullptr || area.entity == nullptr || (shell != nullptr && !shell->has_symbol(clip))) return nullptr;
    if (shell == nullptr) return nullptr;
    return s->AddComponent<Renderer>(area.entity, clip);
}

// The box and the pipe step aside while the builder's drawer is open, as the cats do.
void hide_while_building(Component& area, Renderer* renderer) {
    if (renderer == nullptr) return;
    const auto* builder = area.FindSceneComponent<FurnitureBuildingUI>();
    // Without a builder UI in the scene the clip stays visible.
    renderer->visible = builder == nullptr || !builder->menu_open;
}

// A cat in the box or the pipe is seen only above its front, which the mask's shape marks.
void mask_cat(HouseCat& cat, Renderer* mask) {
    if (auto* body = dynamic_cast<MaskedRenderer*>(cat.body)) body->set_mask(mask);
}

void unmask_cat(HouseCat& cat, Renderer* mask) {
    // The mask is cleared only if it is still this area's own. AddCat lets the new area take the
    // cat before the old one releases it, so a cat moved from the box to the pipe already wears
    // the pipe's mask when the box gets here; clearing it blindly would leave the cat unmasked in
    // the pipe.
    if (auto* body = dynamic_cast<MaskedRenderer*>(cat.body); body != nullptr && body->mask.get() == mask && mask != nullptr)
        body->set_mask(nullptr);
}

// The cost of a free place for a cat arriving at `at`: the nearest place below the cat wins.
double place_cost(Vec2D at, Vec2D box, Vec2D place) {
    // Sideways distance weighs sixteen times as much as height. With the box at the origin and the
    // cat at (1.2, 3.0), the place (0.5, 2.0) costs 16 * 0.49 + 0.25 = 8.09 and the place (1.5,
    // 2.0) costs 16 * 0.09 + 0.25 = 1.69, so the second wins. A cat less than one unit above a
    // place pays the extra million, which ranks that place behind those it is high enough for.
    const double dx = at.x - (box.x + place.x), dy = at.y - (box.y + place.y + 0.5);
    return 16.0 * dx * dx + dy * dy + (dy >= 0.5 ? 0.0 : 1000000.0);
}

// The free place whose cost is least, or -1. A tie is drawn from the game's stream, which the
// save keeps, as every placing of a cat is.
int32_t choose_place(const std::vector<HouseCat*>& places, const std::vector<Vec2D>& points, Vec2D at, Vec2D box) {
    // The first pass finds the least cost and the second gathers every free place within 0.0001 of
    // it. A cat at x = 1.0 in a box at the origin is half a unit from the places at 0.5 and 1.5,
    // so both are gathered and the draw decides.
    double best = kInfinity;
    for (size_t i = 0; i < places.size(); ++i)
        if (places[i] == nullptr) best = std::min(best, place_cost(at, box, points[i]));
    std::vector<int32_t> ties;
    for (size_t i = 0; i < places.size(); ++i)
        if (places[i] == nullptr && place_cost(at, box, points[i]) - best < 0.0001) ties.push_back(int32_t(i));
    // With every place taken the function returns before the draw, so a full box uses nothing from
    // the random stream.
    if (ties.empty()) return -1;
    return ties[size_t(random_index(int(ties.size()), thread_random))];
}

}  // namespace

// The base.

Vec2D CatPlacementArea::position() const {
    return transform != nullptr ? Vec2D{transform->position.x, transform->position.y} : Vec2D{};
}

// A plain area is a single point. The box and the pipe fall back on this when they have no clip,
// and then a cat is caught only with its reference point exactly there.
AABB CatPlacementArea::GetBounds() {
    const Vec2D p = position();
    return {p.x, p.x, p.y, p.y};
}

bool CatPlacementArea::IsStandableCell(int32_t, int32_t) const { return true; }

bool CatPlacementArea::is_room() const { return has_type(FurnitureGrid::kTypeId); }

// The new area is asked first, so a refusal leaves the cat in its old area untouched. By the time
// TakeCat says yes it may already have filled a place, so nothing after it may fail. The old area
// is left before cat->area is set, because RemoveCat needs to find itself there to clear it. A cat
// already here returns early, so it is not given a second place or a second sound.
bool CatPlacementArea::AddCat(HouseCat* cat) {
    if (cat == nullptr) return false;
    if (cat->area == this) return true;
    if (!TakeCat(cat)) return false;
    if (cat->area != nullptr) cat->area->RemoveCat(cat);
    cat->area = this;
    cats.push_back(cat);
    return true;
}

// The release cannot be refused: ReleaseCat's answer is ignored. The cat's area is cleared only
// when it still names this one, so a late removal does not tear the cat out of another area.
void CatPlacementArea::RemoveCat(HouseCat* cat) {
    if (cat == nullptr) return;
    ReleaseCat(cat);
    std::erase(cats, cat);
    if (cat->area == this) cat->area = nullptr;
}

bool CatPlacementArea::TakeCat(HouseCat*) { return true; }

// Works on a copy, so the stored planes stay in the area's own cells. With the area at (10, 5), a
// plane point (2, 1) becomes (12, 6); the normals need no change, since the area is only shifted.
std::vector<BoundPlane> CatPlacementArea::GetBoundPlanes() const {
    const Vec2D a = position();
    std::vector<BoundPlane> world = bound_planes;
    for (BoundPlane& p : world) {
        p.px += a.x;
        p.py += a.y;
    }
    return world;
}
bool CatPlacementArea::ReleaseCat(HouseCat*) { return true; }

CatPlacementArea* placement_area_at(const Component& any, Vec2D point) {
    ComponentListRef<CatPlacementArea> areas = any.GetSceneComponents<CatPlacementArea>();
    for (uint32_t i = 0; i < areas.size(); ++i)
        if (CatPlacementArea* a = areas[i]; a != nullptr && contains(a->GetBounds(), point)) return a;
    return nullptr;
}

// Rooms.

void FurnitureGrid::init(std::string room, int32_t w, int32_t h, std::vector<uint8_t> built_in, bool in_camera) {
    area_name = std::move(room);
    width = w;
    height = h;
    grid = std::move(built_in);
    camera_area = in_camera;
    transform = GetOrAddComponent<Transform>();
    RoomDefinition definition;
    definition.name = area_name;
    definition.width = w;
    definition.height = h;
    // Copied from grid and not from built_in, which was emptied by the move above.
    definition.built_in = grid;
    // The array must include the border: a room of 8 by 5 inner cells needs 10 * 7 = 70 entries.
    // With any other count the live cells only get their size and nothing built in.
    if (grid.size() == size_t(w + 2) * size_t(h + 2))
        cells.SetBuiltIn(definition);
    else
        cells.SetSize(w, h);
    // Comes after the cells are set up, because the icons take their size from them. In a scene
    // that is shutting down icons stays null, which update allows for.
    Scene* s = owning_scene();
    if (s != nullptr && entity != nullptr && !s->shutting_down)
        if ((icons = s->AddComponent<FurnitureGridIcons>(entity)) != nullptr)
            icons->init(uint32_t(cells.width()), uint32_t(cells.height()), 0.0, 0.0, House::kIconLayer);
}

void FurnitureGrid::UpdateReverb() {
    AudioCore* environment = audio_environment.get();
    if (environment == nullptr || !environment->is_live()) return;
    const double full = cells.Fullness();
    // Both presets are read again on each call, so a changed preset takes effect at the next
    // update.
    environment->ApplyReverb(ReverbSettings::lerp(ReverbSettings::read(reverb_empty), ReverbSettings::read(reverb_full), full));
}

// Gathers the pieces first and hands them over in one list, so the result depends only on what
// stands in the room now and not on earlier stamps. Pieces without a footprint are left out.
void FurnitureGrid::Rebuild() {
    std::vector<PlacedPiece> placed;
    ComponentListRef<FurniturePiece> pieces = GetSceneComponents<FurniturePiece>();
    for (uint32_t i = 0; i < pieces.size(); ++i)
        if (FurniturePiece* p = pieces[i]; p != nullptr && p->room == this && p->footprint != nullptr) placed.push_back(p->placed_in(*this));
    cells.Rebuild(placed);
}

// Nothing is cached: each call walks the scene's pieces and the room's cats again, so the answer
// follows every move at once. A piece without a catalogue entry adds nothing, and without a
// campaign the first day's gifts are skipped.
FurnitureEffects FurnitureGrid::GetEffects() {
    FurnitureEffects effects;
    if (const QuilDirector* d = campaign_of(*this); d != nullptr && d->current_day == 0) {
        effects.Add("GuaranteeInheritAbility", 1.0);
        effects.Add("NoBirthDefects", 1.0);
    }
    const RukObject& catalogue = content::spawn_content().furniture_effects;
    ComponentListRef<FurniturePiece> pieces = GetSceneComponents<FurniturePiece>();
    for (uint32_t i = 0; i < pieces.size(); ++i)
        if (const FurniturePiece* p = pieces[i]; p != nullptr && p->room == this && p->entry != nullptr)
            effects.Merge(piece_effects(*p->entry, catalogue));
    for (const HouseCat* cat : cats)
        if (cat != nullptr) effects.Merge(cat->furniture_effects);
    return effects;
}

void FurnitureGrid::update() {
    // The rebuild runs before the reverb and the icons, as both read the live cells. The flag is
    // lowered first, so a request raised during the rebuild is kept for the next update.
    if (rebuild_needed) {
        rebuild_needed = false;
        Rebuild();
    }
    UpdateReverb();
    const auto* ui = FindSceneComponent<FurnitureBuildingUI>();
    if (icons != nullptr) {
        // The builder's view is the carried piece's guide: it shows on the room the piece is over,
        // and not while the pointer is on the drawer, where a drop stores the piece.
        bool shown = false;
        ComponentListRef<FurniturePiece> pieces = GetSceneComponents<FurniturePiece>();
        for (uint32_t i = 0; i < pieces.size(); ++i) {
            const FurniturePiece* p = pieces[i];
            // The first held piece found settles the matter: the break below ends the search even
            // when there is no camera.
            if (p == nullptr || !p->held) continue;
            const Camera* camera = Camera::find_main(owning_scene());
            if (camera != nullptr) {
                const Vec2D mouse = camera->mouse_position(), at = position();
                // Floor matters left of and below the room. With the room at x = 10, a mouse at
                // 12.7 is in column 2 and one at 9.6 gives -1, outside the grid; cutting off the
                // fraction would turn -0.4 into column 0, the border.
                const iVec2D cell{int32_t(std::floor(mouse.x - at.x)), int32_t(std::floor(mouse.y - at.y))};
                shown = cells.contains(cell) && !(ui != nullptr && ui->mouse_in_clickblock());
            }
            break;
        }
        icons->visible = shown;
        if (shown) {
            icons->outline_tint = builder_colour("outline_room");
            const CellGrid view{cells.width(), cells.height(), cells.cells};
            icons->update_icons(view);
            icons->update_fills(view);
            icons->update_outlines(view);
        }
        // The tooltip and the builder's view exclude each other. A room without icons can never
        // show the view, so its tooltip is always allowed.
        show_room_status = !shown;
    } else {
        show_room_status = true;
    }
    if (swf::MovieClip* clip = renderer != nullptr ? renderer->get_movieclip() : nullptr)
        clip->gotoAndStop(ui != nullptr && ui->menu_open ? 1 : 0);
}

AABB FurnitureGrid::GetBounds() {
    // The inner cells: the border is wall and floor.
    const Vec2D p = position();
    // The transform stands at the corner of the border, hence the one-cell shift. A room of 8 by 5
    // at (10, 0) spans x from 11 to 19 and y from 1 to 6.
    return {p.x + 1.0, p.x + 1.0 + width, p.y + 1.0, p.y + 1.0 + height};
}

// For each plane the cat's offset from the plane's point is multiplied with the normal, and a
// negative result means the cat is behind it. With the point at x = 3 and the normal (-1, 0), a
// cat at x = 2 gives 1 and passes, while one at x = 4 gives -1 and is refused. A cat exactly on
// the plane passes, and a room without planes takes every cat.
bool FurnitureGrid::TakeCat(HouseCat* cat) {
    if (cat == nullptr) return false;
    const Vec2D c = cat->position();
    // Measured half a cell below the cat's feet, as the rooms' planes are laid out.
    for (const BoundPlane& p : GetBoundPlanes())
        if ((c.x - p.px) * p.nx + (c.y - 0.5 - p.py) * p.ny < 0.0) return false;
    return true;
}

bool FurnitureGrid::IsStandableCell(int32_t x, int32_t y) const {
    // Border cells are refused here whatever the grid says of them, so a cat is never sent into
    // the walls. Inner cells count from 1.
    if (x < 1 || x > width || y < 1 || y > height) return false;
    return cells.IsStandableCell({x, y});
}

// Listed row by row from the bottom and left to right within a row, so equal rooms give equal
// lists.
std::vector<std::pair<int32_t, int32_t>> FurnitureGrid::standable_cells() const {
    std::vector<std::pair<int32_t, int32_t>> floors;
    for (int32_t y = 1; y <= height; ++y)
        for (int32_t x = 1; x <= width; ++x)
            if (IsStandableCell(x, y)) floors.emplace_back(x, y);
    return floors;
}

void FurnitureGrid::SpawnPoop() {
    // The live cells hold every dropping already there, so none lands on another.
    const std::vector<iVec2D> spots = cells.PoopCells();
    if (spots.empty()) return;
    const iVec2D at = spots[size_t(random_index(int(spots.size()), thread_random))];
    HouseInventory* inventory = scene_inventory(*this);
    Scene* s = owning_scene();
    if (inventory == nullptr || s == nullptr) return;
    // The inventory record comes first because the piece on the floor is built from its id. A room
    // without a free cell has returned by now, so it leaves no record behind.
    const int64_t piece_id = inventory->AddFurniturePiece(kPoopKind, false);
    if (s->shutting_down) return;
    Entity* e = s->create_entity();
    FurniturePiece* poop = e != nullptr ? s->AddComponent<FurniturePiece>(e, piece_id) : nullptr;
    if (poop == nullptr || poop->transform == nullptr) return;
    const Vec2D p = position();
    poop->transform->position = {p.x + at.x, p.y + at.y, transform != nullptr ? transform->position.z : 0.0};
    // Both positions are set alike, so the new piece does not count as having moved here from
    // elsewhere.
    poop->transform->previous_position = poop->transform->position;
    poop->PlaceInRoom(*this);
    // The night finds the dropping in the day's rooms.
    if (House* house = FindSceneComponent<House>()) house->FurnitureMoved();
}

// The adventure box.

void ButchBox::init(bool is_open) {
    open = is_open;
    transform = GetOrAddComponent<Transform>();
    // Looked up before the mask is added: the mask is a Renderer on the same entity, and a later
    // search could find it instead.
    renderer = GetComponent<Renderer>();
    if (renderer == nullptr) renderer = clip_renderer(*this, "ButchBox");
    mask_renderer = clip_renderer(*this, "ButchBox_Mask");
    if (mask_renderer != nullptr) mask_renderer->set_layer(House::kMaskLayer);
    // The box's lettering has a second frame for the languages other than English.
    if (swf::DisplayObjectContainer* root = renderer != nullptr ? renderer->get_container() : nullptr)
        root->ensureBindings().bind_function("SetAltFrameIfNonEnglish", [](swf::MovieClip* clip) {
            if (clip != nullptr && strings_database().language() != "en") clip->gotoAndStop(1);
        });
    area_name = "AdventureBox";
    click_focusable = false;
    // places and place_points run in parallel: index i in one is the same seat as index i in the
    // other. choose_place reads both by one index, so a change to kPlaces needs a matching list of
    // points.
    places.assign(kPlaces, nullptr);
    place_points = {{0.5, 2.0}, {1.5, 2.0}, {2.5, 2.0}, {3.5, 2.0}};
    show_state();
    ShowBlankCollars();
}

void ButchBox::ShowBlankCollars() {
    swf::DisplayObject* shown = renderer != nullptr ? renderer->find_child("blankcollars") : nullptr;
    if (shown == nullptr) return;
    const QuilDirector* d = campaign_of(*this);
    static const std::vector<std::string> kNone;
    const std::vector<std::string>& collars = d != nullptr && d->progression != nullptr ? d->progression->blank_collar_classes : kNone;
    if (collars.empty()) {
        shown->display_flags &= uint8_t(~swf::kVisible);
        return;
    }
    shown->display_flags |= swf::kVisible;
    auto* clip = dynamic_cast<swf::MovieClip*>(shown);
    if (clip == nullptr) return;
    // Frames count from zero and are laid out by number of collars: three collars go to frame 2,
    // whose children bc0, bc1 and bc2 then take their labels. The frame is set first because the
    // children belong to it.
    clip->gotoAndStop(int32_t(collars.size()) - 1);
    for (size_t i = 0; i < collars.size(); ++i)
        if (auto* collar = dynamic_cast<swf::MovieClip*>(clip->getChildByPath("bc" + std::to_string(i))))
            collar->gotoAndStopLabel(collars[i]);
}

void ButchBox::show_state() {
    if (renderer != nullptr) renderer->gotoAndStopLabel(open ? "day" : "night");
}

AABB ButchBox::GetBounds() { return renderer != nullptr ? renderer->get_world_bounds_of_child("bounds") : CatPlacementArea::GetBounds(); }
AABB ButchBox::GetCameraBounds() {
    return renderer != nullptr ? renderer->get_world_bounds_of_child("cambounds") : CatPlacementArea::GetBounds();
}
// Sets no limit on a cat's position; late_update is what holds a cat at its seat.
AABB ButchBox::GetConfinementBounds() { return {-kInfinity, kInfinity, -kInfinity, kInfinity}; }

int32_t ButchBox::occupied() const {
    return int32_t(std::count_if(places.begin(), places.end(), [](HouseCat* c) { return c != nullptr; }));
}

bool ButchBox::under_attack() const {
    QuilDirector* d = campaign_of(*this);
    return d != nullptr && d->progression != nullptr && d->progression->house_boss_due();
}

// The rules change with the day. On an ordinary day a retired cat is refused and the stars are not
// looked at. On an attack day a retired cat may come, but any cat with a star below 9 is refused:
// an unretired cat with a star of 5 can go on a run and yet not defend the house. Kittens and dead
// cats are refused on both.
bool ButchBox::CanTakeCat(HouseCat* cat) const {
    cats::CatData* data = cat != nullptr ? cat->cat() : nullptr;
    if (data == nullptr) return false;
    const bool retired = (data->flags & cats::cat_flags::kRetired) != 0;
    const bool attack = under_attack();
    if (retired && !attack) return false;
    if ((retired || attack) && std::any_of(data->stars.begin(), data->stars.end(), [](uint8_t s) { return s < 9; }))
        return false;
    if (data->IsKitten()) return false;
    return !cat_dead(data);
}

void ButchBox::update() {
    show_state();
    hide_while_building(*this, renderer);
    const AABB bounds = GetBounds();
    ComponentListRef<HouseCat> all = GetSceneComponents<HouseCat>();
    // The cats are copied out before any is added, because AddCat can add components to the scene
    // (the sound's source, for one) and the loop should not depend on a list that may change under
    // it.
    std::vector<HouseCat*> cats_now;
    for (uint32_t i = 0; i < all.size(); ++i) cats_now.push_back(all[i]);
    // A cat enters the box only by falling or being thrown into it.
    for (HouseCat* c : cats_now)
        if (falling(c) && contains(bounds, c->reference_point())) AddCat(c);
    ShowBlankCollars();
}

void ButchBox::sit(HouseCat* cat, size_t place) {
    // The outer two sit behind the inner two, turned a little aside; each looks in towards the middle.
    if (cat->animator != nullptr) cat->animator->set_state(place == 0 || place == 3 ? 2 : 1);
    if (place == 0 || place == 3) cat->draw_order -= 150000;
    cat->set_facing(place > 1 ? 1 : -1);
}

// Seats each cat again every frame after the updates, so whatever moved it meanwhile is overruled.
// The position must match the one TakeCat sets, or the cat would jump on its first frame: with the
// box at (20, 0), place 2 puts it at (22.5, 1.9) in both.
void ButchBox::late_update() {
    for (size_t i = 0; i < places.size(); ++i)
        if (HouseCat* c = places[i]) {
            sit(c, i);
            const Vec2D box = position();
            c->set_position({box.x + place_points[i].x, box.y + place_points[i].y - 0.1});
        }
}

// Expects a cat that is not null, which AddCat has checked. A closed box, a cat without data and a
// dead cat are refused silently; only the refusals of CanTakeCat reach the guide.
bool ButchBox::TakeCat(HouseCat* cat) {
    cats::CatData* data = cat->cat();
    if (!open || data == nullptr || cat_dead(data)) return false;
    if (!CanTakeCat(cat)) {
        QuilDirector* d = campaign_of(*this);
        const bool starred = std::any_of(data->stars.begin(), data->stars.end(), [](uint8_t s) { return s < 9; });
        // The stars are named before the retirement. A retired cat with a star of 5 gets
        // "try_box_starred" on an attack day and "try_box_retired" on an ordinary one.
        const char* reason = under_attack() && starred ? "try_box_starred"
                             : (data->flags & cats::cat_flags::kRetired) ? "try_box_retired"
                                                                         : nullptr;
        // The guide explains the refusal: why this cat may not go, and that kittens never do.
        if (d != nullptr && director != nullptr) {
            if (reason != nullptr) director->DispatchEvent(dialogue::events::TutorialNotifyCat, reason, data);
            if (data->IsKitten()) director->DispatchEvent(dialogue::events::TutorialNotifyCat, "try_box_kitten", data);
        }
        return false;
    }
    // Chosen only after every other refusal, so a cat that may not enter causes no draw. A full
    // box then refuses without a word from the guide.
    const int32_t place = choose_place(places, place_points, cat->reference_point(), position());
    if (place < 0) return false;
    places[size_t(place)] = cat;
    const Vec2D box = position();
    cat->set_position({box.x + place_points[size_t(place)].x, box.y + place_points[size_t(place)].y - 0.1});
    sit(cat, size_t(place));
    mask_cat(*cat, mask_renderer);
    play_on(*cat, "Cat_Placed_In_Box");
    return true;
}

// Frees the seat and the mask but does not move the cat, which stays where it sat until something
// else places it.
bool ButchBox::ReleaseCat(HouseCat* cat) {
    for (HouseCat*& p : places)
        if (p == cat) p = nullptr;
    unmask_cat(*cat, mask_renderer);
    return true;
}

bool ButchBox::depart() {
    // Ids are kept and not pointers, because the answer to a question may come long after this
    // call, when the cats may no longer exist.
    std::vector<int64_t> party;
    for (HouseCat* c : places)
        if (c != nullptr) party.push_back(c->cat_id);
    if (party.empty()) return false;
    const bool attack = under_attack();
    // The handle lets the prompt's answer find out whether the box still exists; if it is gone,
    // the answer does nothing. The prompt's callback copies the handle and the party, as it
    // outlives this function, while ask itself may hold references because it is used only here.
    const PooledHandle<ButchBox> self(this);
    auto ask = [&](const char* key) {
        if (director == nullptr) return;
        menus::ShowYesNoPrompt(*director, key, [self, party] {
            if (ButchBox* b = self.get()) b->DepartNow(party);
        }, {});
    };
    // A party that is not full gets this one question, and a yes departs at once. The check of the
    // cats left at home is therefore reached only with four cats in the box.
    if (party.size() < size_t(kPlaces)) {
        ask(attack ? "POPUP_TRY_DEFEND_LESS_THAN_4" : "POPUP_TRY_EMBARK_LESS_THAN_4");
        return true;
    }
    if (attack) {
        // A seasoned retired cat left at home while a new one defends: asked first.
        int32_t seasoned_home = 0, new_defenders = 0;
        ComponentListRef<HouseCat> all = GetSceneComponents<HouseCat>();
        for (uint32_t i = 0; i < all.size(); ++i) {
            HouseCat* c = all[i];
            cats::CatData* data = c != nullptr && c->present ? c->cat() : nullptr;
            if (data == nullptr || cat_dead(data)) continue;
            const bool retired = (data->flags & cats::cat_flags::kRetired) != 0;
            const bool in_box = c->area != nullptr && c->area->has_type(ButchBox::kTypeId);
            const bool starred = std::any_of(data->stars.begin(), data->stars.end(), [](uint8_t s) { return s < 9; });
            if (!in_box && retired && !starred) ++seasoned_home;
            if (in_box && !retired) ++new_defenders;
        }
        // Both counts must be at least one. Four retired defenders leave without a question
        // whoever stays at home; with one unretired cat among them, a single retired cat at home
        // with all stars at 9 or more is enough to ask.
        if (seasoned_home >= 1 && new_defenders >= 1) {
            ask("POPUP_TRY_DEFEND_WITH_BASELEVEL_CATS");
            return true;
        }
    }
    DepartNow(party);
    return true;
}

void ButchBox::DepartNow(std::vector<int64_t> party) {
    QuilDirector* d = campaign_of(*this);
    if (d == nullptr) return;
    // The marks must be set before the save below, which tells by them who is leaving.
    for (HouseCat* c : places)
        if (c != nullptr) c->departing = true;
    // The house is saved without the party now: a run that comes home adds it back.
    if (House* house = FindSceneComponent<House>()) house->Save();
    // The attack is looked up again here, as the answer to a prompt can arrive later than the
    // check in depart. The defence returns early, so it neither picks classes nor sets the first
    // adventure's mark.
    if (under_attack() && d->progression != nullptr) {
        d->DefendHouse(d->progression->house_boss, std::move(party));
        return;
    }
    std::vector<std::string> classes;
    Settings* settings = director != nullptr ? director->context.settings : nullptr;
    // The classes have three sources, in this order: the demo setting draws a team, otherwise the
    // progression fills the list, and without a progression the save's unlocked classes are used.
    if (settings != nullptr && settings->get_bool("demomode", false, false))
        classes = director::GetTeamClassList(0, thread_random);
    else if (d->progression != nullptr)
        d->progression->DepartureClassList(classes);
    else
        classes = d->save.GetUnlockedClasses(false);
    d->save.SetBoolProperty("departed_first_real_adventure", true);
    d->GoOnAnAdventure("alley.ruk", std::move(classes), std::move(party));
}

// The pipe.

void HousePipe::init(bool is_active) {
    active = is_active;
    transform = GetOrAddComponent<Transform>();
    renderer = GetComponent<Renderer>();
    if (renderer == nullptr) renderer = clip_renderer(*this, "HousePipe");
    if (renderer != nullptr)
        if (swf::DisplayObject* npcs = renderer->find_child("npcs")) npcs->display_flags &= uint8_t(~swf::kVisible);
    mask_renderer = clip_renderer(*this, "HousePipe_Mask");
    if (mask_renderer != nullptr) mask_renderer->set_layer(House::kMaskLayer);
    area_name = "HousePipe";
    click_focusable = false;
    // An active pipe is a shut one: TakeCat refuses every cat while the flag is set, and frame 1
    // shows that state.
    if (active && renderer != nullptr) renderer->gotoAndStop(1);
    places.assign(1, nullptr);
    place_points = {{0.5, 2.0}};
}

void HousePipe::start() {
    const House* house = FindSceneComponent<House>();
    // Can only shut the pipe, never open it: when the house does not block the end of the day, the
    // value from init stands.
    if (house == nullptr || !house->IsEndDayBlocked()) return;
    active = true;
    if (renderer != nullptr) renderer->gotoAndStop(1);
}

AABB HousePipe::GetBounds() { return renderer != nullptr ? renderer->get_world_bounds_of_child("bounds") : CatPlacementArea::GetBounds(); }
AABB HousePipe::GetConfinementBounds() { return {-kInfinity, kInfinity, -kInfinity, kInfinity}; }

void HousePipe::update() {
    HouseCat* c = places.empty() ? nullptr : places[0];
    hide_while_building(*this, renderer);
    // The step from 0 to a cat marks an arrival, so the slide starts once per cat. A cat falls in
    // during one update and starts down in the next. As had_cat begins at -1, a cat already
    // present at the very first update starts no slide.
    if (had_cat == 0 && c != nullptr) {
        // The player keeps their hands off the house while the cat goes down.
        lock_input(this);
        input_locked = true;
        // Either the pipe or the cat may be gone when the animation ends. A lost cat reaches
        // SlideDown as null, which still releases the input.
        const PooledHandle<HousePipe> self(this);
        const PooledHandle<HouseCat> slid(c);
        // Set before the animation starts, because SlideDown clears it and, for a cat without an
        // animator, runs at once.
        sliding = true;
        if (c->animator != nullptr)
            c->animator->play("pipe_down", [self, slid] {
                if (HousePipe* pipe = self.get()) pipe->SlideDown(slid.get());
            });
        else
            SlideDown(c);
    }
    had_cat = c != nullptr ? 1 : 0;
    if (c != nullptr) {
        HouseDrawerUI* ui = FindSceneComponent<HouseDrawerUI>();
        // A missing drawer UI or a missing callback counts as a shut map, so the cat is still shot
        // out and does not stay in the pipe for good.
        const bool map_shut = ui == nullptr || !ui->pipe_map_shut || ui->pipe_map_shut();
        if (!sliding && map_shut && !c->animator_busy()) {
            RemoveCat(c);
            play_on(*c, "Cat_Ejected_From_Pipe");
            c->area = nullptr;
            c->thrown = true;
            // The angle lies within ten degrees of straight up and the speed is 15. A draw of 0.5
            // gives (0, 15); a draw of 0 gives -10 degrees and a velocity of about (2.6, 14.8).
            const double a = (random_unit(thread_random) * 20.0 - 10.0) * 3.14159265358979323846 / 180.0;
            const Vec2D velocity = {-15.0 * std::sin(a), 15.0 * std::cos(a)};
            if (c->physics != nullptr) {
                c->physics->velocity = velocity;
                c->physics->on_ground = false;
            }
            // It tumbles away from the way it flies; the draw is made even for a cat without a
            // body to turn, so the stream stays in step.
            const double spin = 100.0 + 100.0 * random_unit(thread_random);
            if (Ragdoll* body = c->ragdoll != nullptr ? c->ragdoll->ragdoll.get() : nullptr)
                body->spin = velocity.x > 0.0 ? -spin : velocity.x < 0.0 ? spin : 0.0;
            // Without this mark the branch below would catch the cat again while it is still
            // flying out through the pipe's bounds.
            c->launched = true;
        }
    } else {
        const AABB bounds = GetBounds();
        ComponentListRef<HouseCat> all = GetSceneComponents<HouseCat>();
        std::vector<HouseCat*> cats_now;
        for (uint32_t i = 0; i < all.size(); ++i) cats_now.push_back(all[i]);
        for (HouseCat* cat : cats_now)
            if (falling(cat) && !cat->launched && contains(bounds, cat->reference_point())) AddCat(cat);
    }
    show_npc_hint();
}

// While the player holds a cat, the pipe tells who would take it.
void HousePipe::show_npc_hint() {
    auto* npcs = dynamic_cast<swf::MovieClip*>(renderer != nullptr ? renderer->find_child("npcs") : nullptr);
    if (npcs == nullptr) return;
    const auto* hand = FindSceneComponent<HouseCatClickManager>();
    HouseCat* held = hand != nullptr ? hand->held_cat : nullptr;
    // A shut pipe passes null in place of the cat, which hides the chips just as an empty hand
    // does.
    show_npcs_taking(npcs, *this, active || held == nullptr ? nullptr : held->cat());
}

void show_npcs_taking(swf::MovieClip* npcs, const Component& of, const cats::CatData* cat) {
    if (npcs == nullptr) return;
    // Without a cat, a campaign or a progression the list stays empty and the clip is hidden.
    QuilDirector* d = campaign_of(of);
    std::vector<int32_t> takers;
    if (cat != nullptr && d != nullptr && d->progression != nullptr)
        for (int32_t npc = 0; npc < director::NPC::NPC_COUNT; ++npc)
            if (npc != director::NPC::Steven && director::NPCFavor::AcceptsCat(*d->progression, npc, *cat)) takers.push_back(npc);
    if (takers.empty()) {
        npcs->display_flags &= uint8_t(~swf::kVisible);
        return;
    }
    npcs->display_flags |= swf::kVisible;
    npcs->gotoAndStop(int32_t(takers.size()) - 1);
    // The takers hold NPC numbers, which index the screen table directly, so that table must keep
    // the NPCs' order.
    for (size_t j = 0; j < takers.size(); ++j)
        if (auto* face = dynamic_cast<swf::MovieClip*>(npcs->getChildByName("npc" + std::to_string(j))))
            face->gotoAndStopLabel(npcs::kNpcScreens[size_t(takers[j])].key);
}

void HousePipe::late_update() {
    if (!places.empty() && places[0] != nullptr && places[0]->animator != nullptr) places[0]->animator->set_state(3);
}

void HousePipe::end() {
    // A pipe torn down mid-slide must not leave the house's controls locked for good, nor its
    // cat in a pipe that is gone.
    if (input_locked) unlock_input(this);
    input_locked = false;
    for (HouseCat* c : places)
        if (c != nullptr) {
            // RemoveCat sets the entry of this same list to null through ReleaseCat but never
            // changes its length, so the loop stays valid.
            RemoveCat(c);
            c->area = nullptr;
        }
}

void HousePipe::SlideDown(HouseCat* cat) {
    // The flag and the lock are released before any of the returns below, so no outcome of the
    // slide leaves the player without controls.
    sliding = false;
    if (input_locked) unlock_input(this);
    input_locked = false;
    // The cat may have vanished or left the pipe during the slide; then there is nobody to hand to
    // the map.
    if (cat == nullptr || places.empty() || places[0] != cat) return;
    if (director != nullptr && menus::screen_transition_busy(*director)) {
        // Lets go of the cat without the shot upwards: the map cannot take it while the screen
        // changes.
        RemoveCat(cat);
        return;
    }
    // The map takes the cat; a map that cannot open leaves it in the pipe, which shoots it out.
    if (HouseDrawerUI* ui = FindSceneComponent<HouseDrawerUI>(); ui != nullptr && ui->on_pipe_cat) ui->on_pipe_cat(cat);
}

bool HousePipe::TakeCat(HouseCat* cat) {
    // Holds one cat at a time, and refuses while the screen changes, when the map could not take
    // the cat at the end of its slide.
    if (active || places.empty() || places[0] != nullptr || menus::screen_transition_busy(*director)) return false;
    places[0] = cat;
    const Vec2D p = position();
    cat->set_position({p.x + place_points[0].x, p.y + place_points[0].y - 0.1});
    mask_cat(*cat, mask_renderer);
    play_on(*cat, "Cat_Placed_In_Pipe");
    return true;
}

// The empty place is what the next update reads to set had_cat back to 0, which readies the pipe
// for another slide.
bool HousePipe::ReleaseCat(HouseCat* cat) {
    for (HouseCat*& p : places)
        if (p == cat) p = nullptr;
    unmask_cat(*cat, mask_renderer);
    return true;
}

}  // namespace brennic::house
