#include "game/rules/passives/bosses/MotherBossPassives.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/CastSteps.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "util/core/Random.h"
#include "util/core/RandomShuffle.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace mother_boss {

using battlefield::TurnControl;

constexpr int kStunnedFlag = 21;
constexpr iVec2D kNeighbours[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

const RukObject& data_of(const Passive& p) { return p.data ? *p.data : RukObject::shared_null; }

bool alive(const Character* c) { return c && !c->destroyed && !c->dead; }

// A tumor that takes part in the network: its passive lives on a living character. A dead
// tumor's corpse may still lie on its cell, but it holds, passes and links nothing.
bool live_tumor(const MotherTumorPassive* t) { return t && t->is_live() && !t->removed && alive(t->owner); }

bool stunned(const Character* c) { return c->has_flag(kStunnedFlag); }

// The suffix of a pass or receipt in that direction: the art's four diagonal views.
const char* suffix_of(iVec2D d) {
    if (d == iVec2D{1, 0}) return "RB";
    if (d == iVec2D{-1, 0}) return "LF";
    if (d == iVec2D{0, 1}) return "LB";
    if (d == iVec2D{0, -1}) return "RF";
    return "";
}

// A cat as the tumors tell it: its record and its drawn parts.
bool is_cat(const Character* c) { return c->cat && c->cat_parts; }

std::string owner_name(const Passive& p) { return p.owner ? p.owner->name : std::string("nobody"); }

// The data's text under the key; a key the data lacks is warned of, naming the class and owner,
// and reads as empty.
std::string text_under(const Passive& p, const char* key) {
    const RukObject& v = data_of(p).child(key);
    if (v.type == RukObject::Type::String) return v.get_string_or("");
    Logger::warning(std::string(p.type_name()) + " of " + owner_name(p) + ": its data has no text under \"" + key + "\"",
                    "construction");
    return {};
}

// The tumor passive of a character, when it takes part in the network.
MotherTumorPassive* tumor_of(Character* c) {
    if (!c || !c->entity) return nullptr;
    auto* t = c->GetLiveComponent<MotherTumorPassive>();
    return live_tumor(t) ? t : nullptr;
}

// Plays the animation at the front of the character's queue, then runs the callback; without an
// animation name (the data lacked it, already warned of) or a queue, only the callback runs.
void front_step(Character* c, const std::string& animation, std::function<void()> callback) {
    CombatAnimationQueue* queue = c ? c->combat_animation_queue : nullptr;
    if (!queue) {
        if (callback) callback();
        return;
    }
    if (animation.empty())
        queue->QueueCallbackFront(std::move(callback), false);
    else
        queue->QueueAnimationFront(animation, std::move(callback));
}

// Lets the held victim go without putting it back on the board: it travels on with whoever takes
// it next. Held by handle, as the step that runs this comes after the animation.
void release_quietly(const PooledHandle<Consuming>& held) {
    Consuming* holding = held.get();
    if (!holding || holding->removed) return;
    Consumed* victim_half = holding->consumed_status.get();
    if (!victim_half || victim_half->removed || victim_half->destroyed) return;
    victim_half->spit_on_remove = false;
    victim_half->Remove();
    if (!holding->removed) holding->Remove();
}

// Shows a victim that is not a cat inside the holder's clip; once the clip lets it go, its
// picture goes back to its own cell.
void show_held(Character* holder, Character* victim) {
    PooledHandle<Character> shown(victim);
    abilities::hold_in_placeholder(
        holder, victim,
        [shown](bool hidden) {
            Character* v = shown.get();
            if (hidden || !v || !v->grid_object) return;
            v->display_position = v->cell_display_position(v->grid_object->cell);
        },
        false, false);
}

// Whether a character stands on the cell with a tumor passive that can receive.
bool cell_can_receive(battlefield::TacticsGrid& grid, iVec2D cell) {
    for (Character* c : grid.characters_at(cell, battlefield::TacticsLayer::Characters))
        if (MotherTumorPassive* t = tumor_of(c); t && t->CanReceive()) return true;
    return false;
}

template <class F> void for_each_tumor_around(battlefield::TacticsGrid& grid, iVec2D at, F&& fn) {
    for (iVec2D d : kNeighbours) {
        const iVec2D n = at + d;
        if (!grid.in_bounds(n)) continue;
        for (Character* c : grid.characters_at(n, battlefield::TacticsLayer::Characters))
            if (MotherTumorPassive* t = tumor_of(c)) fn(t);
    }
}

// The cell a character stands on, or the last cell of the board it stood on once it is off it.
iVec2D board_cell(const Character& c, const battlefield::TacticsGrid& grid) {
    const iVec2D at = c.grid_object->cell;
    return grid.in_bounds(at) ? at : c.grid_object->last_board_cell;
}

}  // namespace mother_boss

namespace mb = mother_boss;

MotherTumorPassive* tumor_on_cell(TacticsGrid& grid, iVec2D cell) {
    MotherTumorPassive* last = nullptr;
    if (!grid.in_bounds(cell)) return nullptr;
    for (Character* c : grid.characters_at(cell, battlefield::TacticsLayer::Characters))
        if (MotherTumorPassive* t = mb::tumor_of(c)) last = t;
    return last;
}

// --- The tumor ---------------------------------------------------------------------------------

void MotherTumorPassive::OnInit() { form_changer = PooledHandle<FormChanger>(form_changer_of(owner)); }

FormChanger* MotherTumorPassive::forms() {
    FormChanger* f = form_changer.get();
    // The data may list the form changer after the tumor: it is looked up again once it exists.
    if (!f || f->removed) {
        f = form_changer_of(owner);
        form_changer = PooledHandle<FormChanger>(f);
    }
    return f && !f->removed ? f : nullptr;
}

bool MotherTumorPassive::has_form() { return forms() != nullptr; }

bool MotherTumorPassive::in_considered_form() {
    FormChanger* f = forms();
    if (!f) return false;
    for (const RukObject& form : mb::data_of(*this).child("considered_forms"))
        if (form.get_string_or("") == f->current_form) return true;
    return false;
}

Consuming* MotherTumorPassive::holding() const {
    if (!owner || !owner->entity) return nullptr;
    for (Component* c : owner->entity->components)
        if (c && c->has_type(Consuming::kTypeId) && c->is_live() && !static_cast<Consuming*>(c)->removed)
            return static_cast<Consuming*>(c);
    return nullptr;
}

Character* MotherTumorPassive::victim() const {
    const Consuming* c = holding();
    return c ? c->held() : nullptr;
}

bool MotherTumorPassive::CanPass(bool check_forms) {
    if (!owner || mb::stunned(owner) || !holding()) return false;
    return !check_forms || in_considered_form();
}

bool MotherTumorPassive::CanReceive() { return owner && !mb::stunned(owner) && !holding() && in_considered_form(); }

bool MotherTumorPassive::CanGrow() { return owner && !mb::stunned(owner) && has_form() && !in_considered_form(); }

void MotherTumorPassive::Pass(iVec2D direction) {
    if (!CanPass(true) || !owner->grid_object) return;
    TacticsGrid* g = grid();
    if (!g) return;
    MotherTumorPassive* receiver = tumor_on_cell(*g, owner->grid_object->cell + direction);
    if (!receiver || receiver == this || !receiver->CanReceive()) return;
    Character* held = victim();
    if (!held) return;
    std::string animation = mb::text_under(*this, "pass_ani");
    if (!animation.empty()) animation += mb::suffix_of(direction);
    mb::front_step(owner, animation, [holding_now = PooledHandle<Consuming>(holding())] { mb::release_quietly(holding_now); });
    receiver->Receive({-direction.x, -direction.y}, held);
}

void MotherTumorPassive::Receive(iVec2D direction, Character* victim) {
    if (!owner || !victim) return;
    const bool cat = mb::is_cat(victim);
    std::string animation = mb::text_under(*this, "receive_ani");
    if (!animation.empty()) animation += std::string(mb::suffix_of(direction)) + (cat ? "Cat" : "");
    if (!cat) mb::show_held(owner, victim);
    mb::front_step(owner, animation, [self = PooledHandle<MotherTumorPassive>(this), taken = PooledHandle<Character>(victim), cat] {
        MotherTumorPassive* t = self.get();
        Character* v = taken.get();
        if (!t || t->removed || !t->owner || !v) return;
        const RukObject& key = mb::data_of(*t).child(cat ? "Cat" : "NonCat");
        t->ApplyStatusList(&key.child("statuses"), v, nullptr, 1, t->owner, 0);
        if (FormChanger* f = t->forms()) f->ChangeForm(key.child("formchange").get_string_or("no_change"), false);
    });
}

Character* MotherTumorPassive::Toss(MotherGrowController* controller) {
    Character* held = victim();
    if (!held || !owner || !controller || !controller->owner) return nullptr;
    mb::front_step(owner, "toss",
               [self = PooledHandle<MotherTumorPassive>(this), holding_now = PooledHandle<Consuming>(holding()),
                thrown = PooledHandle<Character>(held), mother = PooledHandle<Character>(controller->owner)] {
                   mb::release_quietly(holding_now);
                   MotherTumorPassive* t = self.get();
                   Character* v = thrown.get();
                   Character* m = mother.get();
                   if (!t || !t->owner || !t->owner->grid_object || !v || !v->grid_object || !m || !m->grid_object) return;
                   const iVec2D from = t->owner->grid_object->cell;
                   v->grid_object->Move(from, true, false);
                   const Vec3D start = t->owner->display_position + t->owner->GetProjectileOrigin();
                   v->display_position = start;
                   if (!v->combat_animation_queue) return;
                   CombatAnimation arc;
                   arc.kind = CombatAnimation::Arc;
                   arc.start_position = start;
                   arc.target_cell = m->grid_object->cell;
                   arc.origin_cell = from;
                   arc.rate = 2.4;
                   arc.magnitude = 3.0;
                   // Thrown: it tumbles through the air as a hit character does.
                   arc.hit_reaction = true;
                   // The mother eats it where it lands; the grid keeps it on the tumor's cell.
                   arc.no_grid_move = true;
                   arc.owner = PooledHandle<Character>(v);
                   v->combat_animation_queue->Enqueue(arc, true);
               });
    return held;
}

void MotherTumorPassive::ForcePass() {
    if (!CanPass(true) || !owner->grid_object) return;
    TacticsGrid* g = grid();
    if (!g) return;
    std::vector<iVec2D> open;
    for (iVec2D d : mb::kNeighbours)
        if (g->in_bounds(owner->grid_object->cell + d) && mb::cell_can_receive(*g, owner->grid_object->cell + d)) open.push_back(d);
    if (open.empty()) return;
    Pass(open[static_cast<size_t>(random_index(static_cast<int>(open.size()), thread_random))]);
}

void MotherTumorPassive::CheckConnectedToMother() {
    TacticsGrid* g = grid();
    if (!g || !mb::alive(owner) || !owner->grid_object || !g->in_bounds(owner->grid_object->cell)) return;
    const int32_t w = static_cast<int32_t>(g->cells.width);
    const int32_t h = static_cast<int32_t>(g->cells.height);
    std::vector<uint8_t> marks(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    auto at = [&](iVec2D c) -> uint8_t& { return marks[static_cast<size_t>(c.y) * static_cast<size_t>(w) + static_cast<size_t>(c.x)]; };
    ComponentListRef<MotherTumorPassive> tumors = GetSceneComponents<MotherTumorPassive>();
    for (uint32_t i = 0; i < tumors.size(); ++i) {
        MotherTumorPassive* t = tumors[i];
        if (mb::live_tumor(t) && t->owner->grid_object && g->in_bounds(t->owner->grid_object->cell)) at(t->owner->grid_object->cell) = 1;
    }
    ComponentListRef<MotherGrowController> mothers = GetSceneComponents<MotherGrowController>();
    for (uint32_t i = 0; i < mothers.size(); ++i) {
        MotherGrowController* m = mothers[i];
        if (!m || !m->is_live() || m->removed || !mb::alive(m->owner) || !m->owner->grid_object) continue;
        for (iVec2D c : m->owner->grid_object->occupied_tiles())
            if (g->in_bounds(c)) at(c) = 2;
    }
    std::deque<iVec2D> open{owner->grid_object->cell};
    at(owner->grid_object->cell) = 0;
    while (!open.empty()) {
        const iVec2D c = open.front();
        open.pop_front();
        for (iVec2D d : mb::kNeighbours) {
            const iVec2D n = c + d;
            if (!g->in_bounds(n)) continue;
            if (at(n) == 2) return;
            if (at(n) == 1) {
                at(n) = 0;
                open.push_back(n);
            }
        }
    }
    // Cut off: it withers on its own, and nobody is credited with the kill.
    owner->last_damage_source = {};
    owner->Die(true, nullptr, false);
}

void MotherTumorPassive::OnMove() {
    TacticsGrid* g = grid();
    if (!g || !owner || !owner->grid_object) return;
    mb::for_each_tumor_around(*g, owner->grid_object->previous_cell, [](MotherTumorPassive* t) { t->CheckConnectedToMother(); });
}

void MotherTumorPassive::OnOwnCorpsePop() {
    TacticsGrid* g = grid();
    if (!g || !owner || !owner->grid_object) return;
    mb::for_each_tumor_around(*g, mb::board_cell(*owner, *g), [](MotherTumorPassive* t) { t->CheckConnectedToMother(); });
}

// --- A tumor that appears on someone -----------------------------------------------------------

void MotherTumorSpawnInCapture::OnSpawnIn() {
    TacticsGrid* g = grid();
    if (!owner || !owner->grid_object || !g) return;
    std::vector<Character*> under;
    for (iVec2D cell : owner->grid_object->occupied_tiles()) {
        if (!g->in_bounds(cell)) continue;
        for (Character* c : g->characters_at(cell, battlefield::TacticsLayer::Characters))
            if (c != owner && std::find(under.begin(), under.end(), c) == under.end()) under.push_back(c);
    }
    Character* caught =
        under.empty() ? nullptr : under[static_cast<size_t>(random_index(static_cast<int>(under.size()), thread_random))];
    const char* kind = !caught ? "Nothing" : mb::is_cat(caught) ? "Cat" : "NonCat";
    const RukObject& key = mb::data_of(*this).child(kind);
    if (caught && !mb::is_cat(caught)) mb::show_held(owner, caught);
    if (caught) ApplyStatusList(&key.child("statuses"), caught, nullptr, 1, owner, 0);
    const RukObject& animation = key.child("animation");
    if (animation.type == RukObject::Type::String)
        characters::character_look(owner->director).play_spawn_in(*owner, animation.get_string_or(""), false);
    else
        Logger::warning("MotherTumorSpawnInCapture of " + owner->name + ": its data has no text under \"" + kind +
                            ".animation\"",
                        "construction");
    if (FormChanger* f = form_changer_of(owner)) f->ChangeForm(key.child("formchange").get_string_or("no_change"), false);
}

// --- The mother --------------------------------------------------------------------------------

TumorCell* MotherGrowController::cell_at(iVec2D c) {
    if (c.x < 0 || c.y < 0 || c.x >= width || c.y >= height) return nullptr;
    return &cells[static_cast<size_t>(c.y) * static_cast<size_t>(width) + static_cast<size_t>(c.x)];
}

void MotherGrowController::walk(std::deque<iVec2D>& open, int32_t TumorCell::*distance, bool (*enters)(const TumorCell&),
                                bool claims) {
    while (!open.empty()) {
        const iVec2D c = open.front();
        open.pop_front();
        const int32_t next = cell_at(c)->*distance + 1;
        for (iVec2D d : mb::kNeighbours) {
            TumorCell* n = cell_at(c + d);
            if (!n || !enters(*n) || n->*distance <= next) continue;
            n->*distance = next;
            if (claims) n->free = 0;
            open.push_back(c + d);
        }
    }
}

void MotherGrowController::Grow(int count) {
    TacticsGrid* g = grid();
    if (!g || !mb::alive(owner) || !owner->grid_object) return;
    width = static_cast<int32_t>(g->cells.width);
    height = static_cast<int32_t>(g->cells.height);
    cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), TumorCell{});

    // The network as it stands: every tumor's cell, what lies next to it, and who holds a victim.
    loaded_tumors.clear();
    std::vector<MotherTumorPassive*> tumors;
    {
        ComponentListRef<MotherTumorPassive> all = GetSceneComponents<MotherTumorPassive>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (mb::live_tumor(all[i]) && all[i]->owner->grid_object) tumors.push_back(all[i]);
    }
    for (MotherTumorPassive* t : tumors) {
        const iVec2D at = t->owner->grid_object->cell;
        TumorCell* cell = cell_at(at);
        if (!cell) continue;
        if (!mb::stunned(t->owner) && t->holding()) loaded_tumors.emplace_back(t);
        cell->preferred = 1;
        const bool grows = t->CanGrow();
        for (iVec2D d : mb::kNeighbours)
            if (TumorCell* n = cell_at(at + d)) {
                n->next_to_network = 1;
                if (grows) n->preferred = 1;
            }
        cell->tumor = 1;
    }

    // Steps from the mother, through tumor cells only.
    std::deque<iVec2D> open;
    for (iVec2D c : owner->grid_object->occupied_tiles()) {
        TumorCell* cell = cell_at(c);
        if (!cell) continue;
        cell->distance_to_mother = 0;
        cell->free = 0;
        open.push_back(c);
        for (iVec2D d : mb::kNeighbours)
            if (TumorCell* n = cell_at(c + d)) n->next_to_network = 1;
    }
    // A tumor cell the mother reaches is part of its network: nothing grows on it.
    walk(open, &TumorCell::distance_to_mother, [](const TumorCell& n) { return n.tumor != 0; }, true);

    // Steps from the nearest enemy, through free cells only; the fixed and the mothers' cells are
    // never grown on.
    {
        ComponentListRef<Character> all = GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i) {
            Character* c = all[i];
            if (!c || c->destroyed || !c->grid_object) continue;
            const bool enemy = owner->IsEnemy(c);
            const bool blocks = c->is_static || c->has_tag("themother");
            if (!enemy && !blocks) continue;
            for (iVec2D at : c->grid_object->occupied_tiles()) {
                TumorCell* cell = cell_at(at);
                if (!cell) continue;
                if (enemy) {
                    cell->distance_to_enemy = 0;
                    open.push_back(at);
                }
                if (blocks) cell->free = 0;
            }
        }
    }
    walk(open, &TumorCell::distance_to_enemy, [](const TumorCell& n) { return n.free != 0; }, false);

    std::vector<iVec2D> candidates;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (const TumorCell* cell = cell_at({x, y}); cell->free && cell->next_to_network) candidates.push_back({x, y});

    // Nearest the mother passes first; among equals the order is drawn.
    random_shuffle(loaded_tumors, thread_random);
    std::stable_sort(loaded_tumors.begin(), loaded_tumors.end(),
                     [this](const PooledHandle<MotherTumorPassive>& a, const PooledHandle<MotherTumorPassive>& b) {
                         return cell_at(a.get()->owner->grid_object->cell)->distance_to_mother <
                                cell_at(b.get()->owner->grid_object->cell)->distance_to_mother;
                     });
    const auto closest_first = [this](iVec2D a, iVec2D b) {
        const TumorCell* ca = cell_at(a);
        const TumorCell* cb = cell_at(b);
        if (ca->distance_to_enemy != cb->distance_to_enemy) return ca->distance_to_enemy < cb->distance_to_enemy;
        return ca->preferred > cb->preferred;
    };
    random_shuffle(candidates, thread_random);
    std::stable_sort(candidates.begin(), candidates.end(), closest_first);

    for (MotherTumorPassive* t : tumors) {
        if (!t->CanGrow()) continue;
        const std::string ability = mb::text_under(*t, "grow_ability");
        if (!ability.empty()) t->QueueCastNoTargetAbility(ability, false, true);
    }

    const std::string tumor_name = mb::text_under(*this, "tumor_object");
    for (int k = 0; k < count && !candidates.empty() && !tumor_name.empty(); ++k) {
        const iVec2D grown = candidates.front();
        // Nothing is made while the battle shuts down, nor will anything after it.
        if (!characters::SpawnCharacterOnCell(owner, nullptr, tumor_name, grown) &&
            (!owner->entity || !owner->entity->scene || owner->entity->scene->shutting_down))
            break;
        if (k == count - 1) break;
        candidates.front() = candidates.back();
        candidates.pop_back();
        if (candidates.empty()) break;
        // The cells around a new tumor fall behind, so that the growth spreads instead of
        // piling up in one place.
        for (int32_t dy = -3; dy <= 3; ++dy)
            for (int32_t dx = -3; dx <= 3; ++dx) {
                const int32_t reach = std::abs(dx) + std::abs(dy);
                TumorCell* cell = cell_at({grown.x + dx, grown.y + dy});
                if (reach > 3 || !cell || cell->distance_to_enemy == TumorCell::kFar) continue;
                cell->distance_to_enemy += 4 - reach;
            }
        std::stable_sort(candidates.begin(), candidates.end(), closest_first);
    }
    doPassPass(true);
}

void MotherGrowController::doPassPass(bool first) {
    TacticsGrid* g = grid();
    if (!g || removed || cells.empty()) return;
    bool passed = false;
    for (const PooledHandle<MotherTumorPassive>& held : loaded_tumors) {
        MotherTumorPassive* t = held.get();
        if (!mb::live_tumor(t) || !t->owner->grid_object) continue;
        const iVec2D c = t->owner->grid_object->cell;
        TumorCell* from = cell_at(c);
        if (!from || from->passed || !t->CanPass(true)) continue;
        std::vector<iVec2D> ways;
        for (iVec2D d : mb::kNeighbours) {
            const TumorCell* n = cell_at(c + d);
            if (!n || !n->tumor || n->received || n->distance_to_mother >= from->distance_to_mother) continue;
            if (MotherTumorPassive* r = tumor_on_cell(*g, c + d); r && r->CanReceive()) ways.push_back(d);
        }
        if (ways.empty()) continue;
        const iVec2D way = ways[static_cast<size_t>(random_index(static_cast<int>(ways.size()), thread_random))];
        from->passed = 1;
        cell_at(c + way)->received = 1;
        t->Pass(way);
        passed = true;
    }
    if (!passed && !first) return;
    TurnControl* control = FindSceneComponent<TurnControl>();
    if (!control) return;
    control->QueueCallbackFront([self = PooledHandle<MotherGrowController>(this)] {
        if (MotherGrowController* m = self.get()) m->doPassPass(false);
    });
}

void MotherGrowController::TriggerConsume() {
    tossed_victims.clear();
    TacticsGrid* g = grid();
    if (!g || !owner || !owner->grid_object) return;
    // A tumor wider than a cell may touch the mother on two cells: it tosses once.
    std::vector<MotherTumorPassive*> tossed_by;
    for (iVec2D n : owner->grid_object->neighbor_tiles(owner->grid_object->cell, false)) {
        if (!g->in_bounds(n)) continue;
        for (Character* c : g->characters_at(n, battlefield::TacticsLayer::Characters)) {
            MotherTumorPassive* t = mb::tumor_of(c);
            if (!t || !t->CanPass(true) || std::find(tossed_by.begin(), tossed_by.end(), t) != tossed_by.end()) continue;
            tossed_by.push_back(t);
            if (Character* v = t->Toss(this)) tossed_victims.emplace_back(v);
        }
    }
    if (tossed_victims.empty()) return;
    mb::front_step(owner, "consumeCat", [self = PooledHandle<MotherGrowController>(this)] {
        MotherGrowController* m = self.get();
        Character* mother = m ? m->owner : nullptr;
        if (!mother || !mother->grid_object) return;
        const RukObject& def = mb::data_of(*m).child("eat_damage");
        if (!def.exists()) {
            Logger::warning("MotherGrowController of " + mother->name + ": its data has no \"eat_damage\"; nothing is eaten",
                            "construction");
            return;
        }
        DamageInstance eat;
        eat.Decode(
            def, mother->grid_object,
            [mother](const RukObject& v, int fallback, bool quiet) { return mother->deval_int(v, fallback, 1, 0, 0, 0, quiet); },
            [mother](const RukObject& v, double fallback, bool quiet) { return mother->deval(v, fallback, 1, 0, 0, 0, quiet); });
        eat.source = mother->grid_object;
        eat.id = DamageInstance::NextID();
        mother->OnConstructDamage(eat);
        for (const PooledHandle<Character>& eaten : m->tossed_victims)
            if (Character* v = eaten.get()) v->ReceiveDamage(eat);
    });
}

void MotherGrowController::OnDeath(Character*, const KillerList*) {
    TacticsGrid* g = grid();
    if (!g || !owner || !owner->grid_object) return;
    std::vector<MotherTumorPassive*> beside;
    for (iVec2D n : owner->grid_object->neighbor_tiles(mb::board_cell(*owner, *g), false)) {
        if (!g->in_bounds(n)) continue;
        for (Character* c : g->characters_at(n, battlefield::TacticsLayer::Characters))
            if (MotherTumorPassive* t = mb::tumor_of(c); t && std::find(beside.begin(), beside.end(), t) == beside.end())
                beside.push_back(t);
    }
    // The tumors linked to those beside her wither one after another as the corpses pop. A
    // network that touches her nowhere (she was knocked away from it) would never hear of her
    // fall and would keep what it holds for good: each of its tumors asks now.
    std::set<const MotherTumorPassive*> reached;
    std::deque<MotherTumorPassive*> open;
    for (MotherTumorPassive* t : beside)
        if (reached.insert(t).second) open.push_back(t);
    while (!open.empty()) {
        MotherTumorPassive* t = open.front();
        open.pop_front();
        if (!t->owner || !t->owner->grid_object) continue;
        for (iVec2D d : mb::kNeighbours) {
            const iVec2D n = t->owner->grid_object->cell + d;
            if (!g->in_bounds(n)) continue;
            for (Character* c : g->characters_at(n, battlefield::TacticsLayer::Characters))
                if (MotherTumorPassive* next = mb::tumor_of(c); next && reached.insert(next).second) open.push_back(next);
        }
    }
    std::vector<PooledHandle<MotherTumorPassive>> apart;
    ComponentListRef<MotherTumorPassive> tumors = GetSceneComponents<MotherTumorPassive>();
    for (uint32_t i = 0; i < tumors.size(); ++i)
        if (mb::live_tumor(tumors[i]) && !reached.contains(tumors[i])) apart.emplace_back(tumors[i]);
    for (MotherTumorPassive* t : beside)
        if (mb::live_tumor(t)) t->CheckConnectedToMother();
    for (const PooledHandle<MotherTumorPassive>& a : apart)
        if (MotherTumorPassive* t = a.get(); mb::live_tumor(t)) t->CheckConnectedToMother();
}

void MotherGrowController::OnMove() {
    // A network she was knocked away from is cut off from her as surely as by a fallen tumor:
    // left standing, it would hand what it holds along forever and never to her.
    std::vector<PooledHandle<MotherTumorPassive>> asking;
    ComponentListRef<MotherTumorPassive> tumors = GetSceneComponents<MotherTumorPassive>();
    for (uint32_t i = 0; i < tumors.size(); ++i)
        if (mb::live_tumor(tumors[i])) asking.emplace_back(tumors[i]);
    for (const PooledHandle<MotherTumorPassive>& a : asking)
        if (MotherTumorPassive* t = a.get(); mb::live_tumor(t)) t->CheckConnectedToMother();
}

// --- The commands the mother's data applies --------------------------------------------------

namespace mother_boss {

// The passive the command works through; a target without one (the data aimed the command at
// the wrong character) is warned of by name.
template <class T> T* commanded(Character* target, const char* status, const char* carried) {
    T* found = target && target->entity ? target->GetLiveComponent<T>() : nullptr;
    if (found && !found->removed) return found;
    Logger::warning(std::string(status) + " on " + (target ? target->name : std::string("nobody")) + ": it carries no " +
                        carried + "; nothing happens",
                    "construction");
    return nullptr;
}

void trigger_grow(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    if (auto* m = commanded<MotherGrowController>(target, "TriggerMotherGrow", "MotherGrowController")) m->Grow(amount);
}

void trigger_consume(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (auto* m = commanded<MotherGrowController>(target, "TriggerMotherConsume", "MotherGrowController")) m->TriggerConsume();
}

void force_pass(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (auto* t = commanded<MotherTumorPassive>(target, "MotherTumorDebugForcePass", "MotherTumorPassive")) t->ForcePass();
}

constexpr InstantEffect kMotherBossEffects[] = {
    {"MotherTumorDebugForcePass", &force_pass},
    {"TriggerMotherConsume", &trigger_consume},
    {"TriggerMotherGrow", &trigger_grow},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kMotherBossEffects); ++i) {
        if (i > 0 && !(kMotherBossEffects[i - 1].name < kMotherBossEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kMotherBossEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace mother_boss

std::span<const InstantEffect> mother_boss_effects() { return mother_boss::kMotherBossEffects; }

}  // namespace brennic::passives
