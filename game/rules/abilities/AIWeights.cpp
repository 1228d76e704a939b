// The AI's named weight functions that an ability's damage may choose: a score added to a
// speculated cast, called per hit cell (and for the self hit) with target_call false, and once
// for the target cell with target_call true; each answers only its own kind of call and 0 to the
// other. Values near minus a million are vetoes, near plus a million orders.
//
// The conduction mark of "teslacoil_priorities" is an occupant's conductive flag; the dust mark of
// "tile_has_no_dust" is the dust element on a character or on a tile. The partner, form, tracked
// victim, cracked head and coin piles are read from the passives of PassiveMarks.h.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/Status.h"
#include "engine/ComponentSystem/ComponentLookup.h"

namespace brennic::abilities {

// The names a definition may use, looked up by ai_weight_function. A name missing here gets no
// weight at all, while one listed here with no branch in the functions below scores 0 everywhere.
// A new weight therefore needs its entry, its branch, and, if it scores the target cell, a place
// in kTargetNames too.
const std::string_view kAIWeightNames[36] = {
    "tile_has_no_dust", "magnetize_favorlineup", "toss_towards_buddy", "toss_far", "toss_farthest",
    "tile_has_no_known_traps", "no_coins_on_map", "must_heal_most_missing_health", "tile_close_to_enemy",
    "favor_enemy_already_moved", "avoid_redundant_debuffs", "avoid_redundant_debuffs_strict", "enemy_is_webbed",
    "favor_tile_far_away", "must_target_buddy", "must_not_target_buddy", "one_charmed_enemy_at_a_time",
    "target_farthest", "target_closest", "toss_towards_bottomleft", "teslacoil_priorities",
    "downrank_hitrock_slightly", "dont_target_rock", "tutorial_boulderdrop_miss_if_one_left", "pills_only",
    "no_redundant_formchange", "dybbuk_possession", "spread_grenades", "pyrophina_throw_to_lava",
    "tile_close_to_enemy_soft", "tile_exists", "thiefcat_coinroll", "thiefcat_roll", "moonhead_punchself",
    "moonhead_use_if_cracked", "avoid_target_map_top"};

namespace {

// Used with both signs: minus this forbids a choice, plus this forces it. It is finite, so smaller
// scores added to it still rank two forbidden or two forced choices.
constexpr double kVeto = 999999.0;

// Steps along rows and columns, with no diagonals: from (2,3) to (5,1) is 3 + 2 = 5.
int32_t aiw_cells_apart(iVec2D a, iVec2D b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// From the nearest cell of the character's footprint where it stands.
int32_t aiw_distance(const Character* c, iVec2D cell) {
    // A character without a grid object measures 0, the same answer as one standing on the cell.
    if (!c || !c->grid_object) return 0;
    int32_t best = std::numeric_limits<int32_t>::max();
    for (iVec2D p : c->grid_object->occupied_tiles()) best = std::min(best, aiw_cells_apart(p, cell));
    // The untouched maximum means the footprint listed no cells, so the character's own position
    // stands in for it.
    return best == std::numeric_limits<int32_t>::max() ? aiw_cells_apart(c->position(), cell) : best;
}

// The smallest distance between two characters' footprints where they stand.
int32_t aiw_footprints_apart(const Character* a, const Character* b) {
    if (!a || !b || !a->grid_object || !b->grid_object) return 0;
    int32_t best = std::numeric_limits<int32_t>::max();
    // Each cell of a asks for its nearest cell of b, so the least of those answers is the gap
    // between the two bodies, and overlapping footprints give 0.
    for (iVec2D p : a->grid_object->occupied_tiles()) best = std::min(best, aiw_distance(b, p));
    return best == std::numeric_limits<int32_t>::max() ? aiw_distance(b, a->position()) : best;
}

bool aiw_attached(const Character* c) { return c && c->grid_object && !c->grid_object->removed; }

// Reads the character without a null check, so callers test the pointer first.
bool aiw_unzombified_player_cat(const Character* c) { return c->IsPlayerCatWithData() && !c->HasStatus("Zombie"); }

// The live partner of the caster's Buddy passive, if any.
Character* aiw_buddy(const Character* caster) {
    const Buddy* b = caster ? caster->GetComponent<Buddy>() : nullptr;
    return b ? b->buddy.get() : nullptr;
}

// What one call of a weight needs, worked out once from the damage. It holds the damage by
// reference and plain pointers to caster and grid, so it must not outlive the call that built it.
struct AIWeightCall {
    const DamageInstance& damage;
    iVec2D cell;
    iVec2D facing;
    Character* caster = nullptr;
    TacticsGrid* grid = nullptr;

    AIWeightCall(const DamageInstance& d, iVec2D at, iVec2D face) : damage(d), cell(at), facing(face) {
        // The damage may have no source, or a source with no character. The caster then stays
        // null, and the weights below must allow for that.
        caster = d.source ? d.source->character : nullptr;
        if (caster) grid = caster->grid();
        // Falls back to the source's own grid when there is no caster, or when the caster's grid
        // is null.
        if (!grid && d.source) grid = d.source->grid;
    }
    bool inside(iVec2D c) const { return grid && grid->in_bounds(c); }
    // The board's size; a call that reaches no board measures the usual 10 x 10.
    int32_t width() const { return grid ? static_cast<int32_t>(grid->width) : 10; }
    int32_t height() const { return grid ? static_cast<int32_t>(grid->height) : 10; }
    // The first occupant of a cell with a character, on the characters layer or the any layer.
    Character* first_character(iVec2D c) const {
        // The bounds test comes before the grid is asked, and it also covers a null grid. Weights
        // may thus pass cells beyond the board's edge, as aiw_magnetize can.
        if (!inside(c)) return nullptr;
        const std::vector<Character*> on = grid->characters_at(c, TacticsLayer::Characters);
        return on.empty() ? nullptr : on.front();
    }
    std::vector<Character*> on_cell(iVec2D c) const {
        return inside(c) ? grid->characters_at(c, TacticsLayer::Characters) : std::vector<Character*>{};
    }
    std::vector<Character*> everyone() const {
        // Nothing is filtered here: a weight that cares about the dead or about those taken off
        // the grid tests for them itself.
        if (caster) return scene_characters(*caster);
        if (grid) return scene_characters(*grid);
        return {};
    }
    bool enemy(const Character* c) const { return caster && c && caster->IsEnemy(c); }
    // The caster counts as its own ally. Without a caster nobody is an ally or an enemy.
    bool ally(const Character* c) const { return caster && c && (c == caster || caster->IsAlly(c)); }
};

// The adjacent-character rule of the toss family: the characters beside the caster's footprint,
// the sum of `measure` over them, and the sign s (1 an enemy among them, -1 an ally, else 0).
struct AIWeightToss {
    int32_t n = 0;
    double sum = 0.0;
    double sign = 0.0;
};

// Gathers the neighbours that a toss could pick up. The caller divides sum by n, so it must first
// check that n is not 0.
template <class Measure> AIWeightToss aiw_toss(const AIWeightCall& k, Measure&& measure, double consumed_sum) {
    AIWeightToss t;
    // A thrower of a consumed character has no neighbour to look for. It counts as one enemy in
    // hand, with the sum the caller supplies in place of a measured one.
    if (k.damage.ability && k.damage.ability->target_info.throw_consumed_character) {
        t.n = 1;
        t.sign = 1.0;
        t.sum = consumed_sum;
        return t;
    }
    if (!k.caster || !k.caster->grid_object || !k.grid) return t;
    bool any_enemy = false, any_ally = false;
    for (iVec2D c : k.caster->grid_object->neighbor_tiles(k.caster->position(), false)) {
        if (!k.inside(c)) continue;
        Character* o = k.grid->character_at(c, k.caster->grid_object->layer);
        // The dead and anything covering more than one cell are left out of the count, the sum and
        // the sign.
        if (!o || o == k.caster || o->dead || !o->grid_object || o->grid_object->occupied_tiles().size() > 1) continue;
        ++t.n;
        t.sum += measure(o);
        if (k.enemy(o)) any_enemy = true;
        if (k.ally(o)) any_ally = true;
    }
    // A single enemy decides the sign even with allies beside the caster, so the score is negative
    // only when there are allies and no enemies.
    t.sign = any_enemy ? 1.0 : any_ally ? -1.0 : 0.0;
    return t;
}

double aiw_toss_far(const AIWeightCall& k, double scale) {
    const AIWeightToss t = aiw_toss(k, [&](Character* o) { return double(aiw_cells_apart(o->position(), k.cell)); },
                                    k.caster ? aiw_distance(k.caster, k.cell) : 0.0);
    if (t.n == 0) return 0.0;
    // The 20 gives the sign weight even at distance 0. With one enemy neighbour 6 cells from the
    // target, toss_far gives (6 + 20) * 0.01 = 0.26 and toss_farthest 2600000; with an ally
    // instead, the same figures are negative.
    return (t.sum / t.n + 20.0) * t.sign * scale;
}

double aiw_tile_close_to_enemy(const AIWeightCall& k) {
    // Starting at 100 makes a board without enemies score 0. An enemy 3 cells away scores 97.
    int32_t nearest = 100;
    for (Character* c : k.everyone())
        if (k.enemy(c)) nearest = std::min(nearest, aiw_distance(c, k.cell));
    return 100.0 - std::min(100, nearest);
}

bool aiw_has_passive_named(Character* c, const DamageInstance& d) {
    // True when the character already carries a passive whose type name is among the damage's
    // effects.
    for (Passive* p : c->get_passives())
        if (p && d.HasEffect(p->type_name())) return true;
    return false;
}

// Scores pulling an enemy: 10 for a clear path, 1 when the damage has no direction, 0 for a
// blocked path or a target that cannot be moved, and -10 for one already beside the caster.
double aiw_magnetize(const AIWeightCall& k) {
    Character* r = k.first_character(k.cell);
    if (!r || r->dead || !k.enemy(r) || r->knockback_immune) return 0.0;
    if (k.caster && aiw_cells_apart(k.caster->position(), k.cell) <= 1) return -10.0;
    const iVec2D dir = k.damage.direction;
    if (dir.x == 0 && dir.y == 0) return 1.0;
    const bool tramples = k.caster && k.caster->HasTrample();
    for (iVec2D f : r->grid_object->occupied_tiles()) {
        // Looks one cell against the facing and two cells along the damage's direction. For a
        // target at (5,5) with facing (1,0) and direction (-1,0), these are (4,5) and (3,5), the
        // two cells on the way back to the caster.
        for (iVec2D c : {iVec2D{f.x - k.facing.x, f.y - k.facing.y}, iVec2D{f.x + 2 * dir.x, f.y + 2 * dir.y}}) {
            Character* o = k.first_character(c);
            if (!o) continue;
            // An occupant blocks the pull unless the caster tramples and the occupant is a
            // single-cell body that can be knocked back.
            if (o->grid_object->occupied_tiles().size() > 1 || o->knockback_immune || !tramples) return 0.0;
        }
    }
    return 10.0;
}

// Possession prefers the bodies of fallen player cats, then the cat that brought the possessed
// one low, then any other cat, the nearest first.
double aiw_dybbuk_possession(const AIWeightCall& k) {
    Character* s = k.first_character(k.cell);
    if (!s || !k.caster) return 0.0;
    // Subtracted from every rank below. The ranks lie tens of thousands apart, so distance orders
    // bodies within a rank and never lifts one into the next.
    const double l = aiw_footprints_apart(k.caster, s);
    if (s->IsPlayerCatWithData() && s->dead) return 999999.0 - l;
    const Dybbuk1HPTracker* tracker = k.caster->GetLiveComponent<Dybbuk1HPTracker>();
    const Character* tracked = tracker ? tracker->tracked.get() : nullptr;
    int32_t free_cats = 0;
    for (Character* c : k.everyone())
        if (!c->dead && aiw_attached(c) && aiw_unzombified_player_cat(c)) ++free_cats;
    // A living cat ranks high only while at least two free ones remain. With two, the tracked cat
    // 3 cells away scores 949997; as the last free cat it drops to the general rank and scores
    // 599997, below a zombie player cat.
    if (free_cats >= 2) {
        if (s == tracked) return 950000.0 - l;
        if (s->dead) return 700000.0 - l;
        if (aiw_attached(s) && aiw_unzombified_player_cat(s)) return 900000.0 - l;
    }
    if (s->dead) return 700000.0 - l;
    const bool zombie = s->HasStatus("Zombie");
    if (aiw_attached(s) && s->IsPlayerCatWithData() && zombie) return 800000.0 - l;
    if (aiw_attached(s)) return zombie ? 500000.0 - l : 600000.0 - l;
    return 400000.0 - l;
}

// Handles the names that aiw_answers_target_calls rejects. The score is given per hit cell, so a
// cast over several cells adds up several answers.
double aiw_hit_cell(std::string_view name, const AIWeightCall& k) {
    if (name == "tile_exists") return 1.0;
    if (name == "tile_has_no_dust") {
        if (k.inside(k.cell))
            for (const TacticsObject* o : k.grid->occupants(k.cell)) {
                // Dust counts only on occupants whose layer matches the gas layer. One such
                // occupant is enough to lose the bonus.
                if (!o || !layers_match(o->layer, TacticsLayer::Gas)) continue;
                if ((o->character && o->character->has_flag(static_cast<int>(Element::dust))) ||
                    (o->tile && o->tile->elements.has(Element::dust)))
                    return 0.0;
            }
        // A tenth of the damage, so 30 damage on a dustless cell adds 3, and a negative amount
        // turns the bonus into a penalty.
        return 0.1 * k.damage.amount;
    }
    if (name == "tile_has_no_known_traps") {
        if (!k.caster || !k.inside(k.cell)) return 0.0;
        for (const TacticsObject* o : k.grid->occupants(k.cell))
            if (o && o->tile && layers_match(o->layer, TacticsLayer::Traps) &&
                Faction::AreAllied(k.caster->faction, static_cast<int16_t>(o->tile->faction)))
                return -100.0;
        return 0.0;
    }
    if (name == "no_coins_on_map") {
        // Either the grid or the caster can search the scene, and the grid is preferred. With
        // neither, the score is 0.
        const Component* asker = k.grid ? static_cast<const Component*>(k.grid) : k.caster;
        return asker && asker->FindSceneComponent<CoinPickup>() ? -100.0 : 0.0;
    }
    if (name == "must_target_buddy" || name == "must_not_target_buddy") {
        const Character* buddy = aiw_buddy(k.caster);
        bool there = false;
        for (Character* c : k.on_cell(k.cell)) there = there || (buddy && c == buddy);
        // Without a living link to a buddy, there stays false, so must_target_buddy rejects every
        // cell while must_not_target_buddy objects to none.
        if (name == "must_target_buddy") return there ? kVeto : -999990.0;
        return there ? -kVeto : 0.0;
    }
    if (name == "no_redundant_formchange") {
        for (Character* c : k.on_cell(k.cell)) {
            const FormChanger* f = c->GetComponent<FormChanger>();
            if (!f) continue;
            // Vetoes only a change into the form the character already has; a change to another
            // form scores 0.
            for (const DamageInstance::StatusApplication& e : k.damage.effects)
                if (e.is("FormChange") && e.data && e.data->child("form").get_string_or("") == f->current_form)
                    return -kVeto;
        }
        return 0.0;
    }
    if (name == "dybbuk_possession") return aiw_dybbuk_possession(k);
    if (name == "magnetize_favorlineup") return aiw_magnetize(k);
    if (name == "favor_tile_far_away") return k.caster ? aiw_distance(k.caster, k.cell) : 0.0;
    if (name == "tile_close_to_enemy") return aiw_tile_close_to_enemy(k);
    // At most 0.1, so it settles ties between casts and seldom outweighs another score.
    if (name == "tile_close_to_enemy_soft") return aiw_tile_close_to_enemy(k) * 0.001;
    if (name == "must_heal_most_missing_health") {
        if (k.damage.amount >= 0) return 0.0;
        double missing = 0.0;
        // The added 1 keeps an ally at full health apart from a cell with no ally: an ally at 12
        // of 20 gives 9, one at 20 of 20 gives 1, and no ally leaves 0, which becomes -9999.
        for (Character* c : k.on_cell(k.cell))
            if (k.ally(c)) missing += c->max_health - c->health + 1;
        return missing == 0.0 ? -9999.0 : missing;
    }
    if (name == "favor_enemy_already_moved") {
        const TurnControl* control = k.grid ? k.grid->FindSceneComponent<TurnControl>() : nullptr;
        for (Character* c : k.on_cell(k.cell)) {
            if (c->dead || !k.enemy(c) || !control) continue;
            auto it = control->position;
            // The search starts after the current turn, and the test for the end keeps the
            // iterator from stepping past it. An enemy found later in the list has still to act
            // and scores 0.
            if (it != control->turns.end()) ++it;
            for (; it != control->turns.end(); ++it)
                if (it->character.get() == c) return 0.0;
        }
        return 1.0;
    }
    if (name == "avoid_redundant_debuffs") {
        bool anyone = false;
        for (Character* c : k.on_cell(k.cell)) {
            if (c->dead) continue;
            anyone = true;
            if (aiw_has_passive_named(c, k.damage)) return -1.0;
        }
        // A cell with nobody alive is as poor as a redundant one here, whereas the strict form
        // below leaves it at 0.
        return anyone ? 0.0 : -1.0;
    }
    if (name == "avoid_redundant_debuffs_strict") {
        for (Character* c : k.on_cell(k.cell))
            if (!c->dead && aiw_has_passive_named(c, k.damage)) return -100.0;
        return 0.0;
    }
    if (name == "enemy_is_webbed") {
        for (Character* c : k.on_cell(k.cell))
            if (!c->dead && k.enemy(c) && c->HasStatus("Webbed")) return 10.0;
        return 0.0;
    }
    if (name == "pills_only") {
        Character* c = k.first_character(k.cell);
        return c && c->has_tag("pill") ? kVeto : -9999.0;
    }
    if (name == "moonhead_punchself") {
        int32_t d = static_cast<int32_t>(kVeto);
        for (Character* c : k.everyone())
            if (c->has_tag("moonhead")) d = std::min(d, aiw_distance(c, k.cell));
        // On a moonhead's own cell the score is an order; 3 cells away it is 555255. With no
        // moonhead in the scene d keeps its huge start, and the result falls to about minus 99
        // million.
        return d == 0 ? kVeto : 555555.0 - 100.0 * d;
    }
    return 0.0;
}

// Handles the names listed in aiw_answers_target_calls, once per cast for the target cell.
double aiw_target(std::string_view name, const AIWeightCall& k) {
    if (name == "target_farthest") return kVeto * (k.caster ? aiw_distance(k.caster, k.cell) : 0);
    // The constant is 30 times kVeto, so the score is (30 - distance) * kVeto: 27999972 at
    // distance 2. One cell nearer outweighs any ordinary score.
    if (name == "target_closest") return 29999970.0 - kVeto * (k.caster ? aiw_distance(k.caster, k.cell) : 0);
    // The top: the three cells nearest the board's far corner.
    if (name == "avoid_target_map_top") return k.cell.x + k.cell.y > k.width() + k.height() - 4 ? -kVeto : 0.0;
    if (name == "toss_far") return aiw_toss_far(k, 0.01);
    if (name == "toss_farthest") return aiw_toss_far(k, 100000.0);
    if (name == "pyrophina_throw_to_lava") {
        double v = aiw_toss_far(k, 0.01);
        // Stops before the tile bonuses when nobody can be tossed or only allies can, so lava and
        // fire reward throwing enemies alone.
        if (v <= 0.0) return v;
        const TacticsTile* tile = k.inside(k.cell) ? k.grid->tile_at(k.cell, TacticsLayer::Tiles) : nullptr;
        if (tile && tile->type_name() == "LavaTile") v += 10000.0;
        if (tile && tile->type_name() == "FireTile") v += 1000.0;
        return v;
    }
    if (name == "toss_towards_buddy") {
        const Character* buddy = aiw_buddy(k.caster);
        if (!buddy) return 0.0;
        auto from_buddy = [&](Character* o) { return double(aiw_distance(buddy, o->position())); };
        const AIWeightToss t = aiw_toss(k, from_buddy, 0.0);
        if (t.n == 0) return 0.0;
        // The landing cell's closeness to the buddy leads, and the neighbours' present distance
        // only breaks ties. An enemy 6 cells from the buddy, tossed to a cell 2 away from it,
        // gives (0.06 + 18) * 1000 = 18060.
        return ((t.sum / t.n) * 0.01 + (20.0 - aiw_distance(buddy, k.cell))) * t.sign * 1000.0;
    }
    if (name == "toss_towards_bottomleft") {
        // The middle of the board's left edge, and a reach past the board's farthest cell.
        const iVec2D low{0, (k.height() - 1) / 2}, high{0, k.height() / 2};
        // An even height has two middle cells, so the nearer counts: (0,4) and (0,5) on a height
        // of 10. An odd height makes both the same cell.
        auto to_corner = [&](iVec2D c) { return double(std::min(aiw_cells_apart(c, low), aiw_cells_apart(c, high))); };
        const AIWeightToss t = aiw_toss(k, [&](Character* o) { return to_corner(o->position()); }, 0.0);
        if (t.n == 0) return 0.0;
        const double reach = k.width() + k.height();
        return ((reach - to_corner(k.cell)) + (t.sum / t.n) * 0.01) * t.sign * 1000.0;
    }
    if (name == "teslacoil_priorities") {
        bool marked = false;
        if (k.inside(k.cell))
            for (const TacticsObject* o : k.grid->occupants(k.cell)) marked = marked || (o && o->conductive);
        // Without a caster no sides can be told, so only the conductive mark counts.
        if (!k.caster) return marked ? 60.0 : 0.0;
        bool sided = false, corpse = false;
        for (Character* c : k.on_cell(k.cell)) {
            if (!c->dead && (k.enemy(c) || k.ally(c))) sided = true;
            if (c->dead) corpse = true;
        }
        // The occupant decides first and the mark second: an unmarked living ally or enemy, at 90,
        // still beats a marked corpse at 80.
        if (sided) return marked ? 100.0 : 90.0;
        if (corpse) return marked ? 80.0 : 70.0;
        return marked ? 60.0 : 0.0;
    }
    if (name == "one_charmed_enemy_at_a_time") {
        if (!k.caster) return 0.0;
        for (Character* c : k.everyone()) {
            if (!k.enemy(c)) continue;
            for (Passive* p : c->get_passives())
                if (p && p->type_name() == "Charmed" && p->IsStatus() &&
                    static_cast<Status*>(p)->get_source() == k.caster)
                    return -kVeto;
        }
        return 0.0;
    }
    if (name == "downrank_hitrock_slightly") {
        Character* c = k.first_character(k.cell);
        return c && c->has_tag("rock") ? -0.1 : 0.0;
    }
    if (name == "dont_target_rock") {
        Character* c = k.first_character(k.cell);
        // Unlike the mild penalty above, this vetoes a rock only when its kind is object.
        return c && c->has_tag("rock") && c->kind == CharacterKind::object ? -kVeto : 0.0;
    }
    if (name == "tutorial_boulderdrop_miss_if_one_left") {
        int32_t count = 0;
        Character* last = nullptr;
        for (Character* c : k.everyone())
            if (k.enemy(c) && !c->dead && c->grid_object && !c->grid_object->removed) {
                ++count;
                last = c;
            }
        // With two or more enemies standing the weight is silent. With one left, occupied cells
        // are vetoed and empty ones score higher the closer they lie to it, 99 right beside it, so
        // the drop lands near and misses.
        if (count >= 2) return 0.0;
        if (k.first_character(k.cell)) return -kVeto;
        return last ? 100.0 - aiw_cells_apart(last->position(), k.cell) : 0.0;
    }
    if (name == "spread_grenades") {
        double sum = 0.0;
        for (Character* c : k.everyone()) {
            if (!c->has_tag("bomb")) continue;
            const int32_t d = aiw_cells_apart(c->position(), k.cell);
            // A bomb counts for less the farther off it is, and for nothing from 5 cells on. Bombs
            // at distances 1 and 4 add 4 + 1, for a score of -50.
            if (d <= 5) sum += 5 - d;
        }
        return -10.0 * sum;
    }
    if (name == "thiefcat_roll" || name == "thiefcat_coinroll") {
        if (name == "thiefcat_coinroll") {
            Character* s = nullptr;
            if (k.inside(k.cell)) {
                const std::vector<Character*> on = k.grid->characters_at(k.cell, TacticsLayer::Pickups);
                if (!on.empty()) s = on.front();
            }
            // Only the first pickup on the cell is looked at. Once it is money, the score is the
            // same as for thiefcat_roll.
            if (!s || !s->has_tag("money")) return -100.0;
        }
        // Stays 0 without enemies; otherwise it is the distance from the cell to the enemy
        // farthest from it.
        double farthest = 0.0;
        for (Character* c : k.everyone())
            if (k.enemy(c)) farthest = std::max(farthest, double(aiw_distance(c, k.cell)));
        return farthest;
    }
    return 0.0;
}

// Must name exactly the weights branched on in aiw_target. One left out would be sent to
// aiw_hit_cell, which does not know it and returns 0.
bool aiw_answers_target_calls(std::string_view name) {
    static constexpr std::string_view kTargetNames[] = {
        "toss_towards_buddy", "toss_towards_bottomleft", "toss_far", "toss_farthest", "one_charmed_enemy_at_a_time",
        "target_farthest", "target_closest", "teslacoil_priorities", "downrank_hitrock_slightly", "dont_target_rock",
        "tutorial_boulderdrop_miss_if_one_left", "spread_grenades", "pyrophina_throw_to_lava", "thiefcat_coinroll",
        "thiefcat_roll", "avoid_target_map_top"};
    return std::find(std::begin(kTargetNames), std::end(kTargetNames), name) != std::end(kTargetNames);
}

// The one weight that answers every kind of call.
double aiw_moonhead_use_if_cracked(const AIWeightCall& k) {
    const MoonHeadCrackedVisual* head = k.caster ? k.caster->GetComponent<MoonHeadCrackedVisual>() : nullptr;
    // A caster without the visual, or no caster at all, gets the 10; only a head that is present
    // and still whole is vetoed.
    return head && !head->cracked ? -kVeto : 10.0;
}

}  // namespace

// Captures the view from kAIWeightNames rather than the argument, so the caller's string may be
// gone by the time the weight runs. Caster and grid are read afresh on each call.
AIWeightFunction ai_weight_function(std::string_view name) {
    for (std::string_view n : kAIWeightNames)
        if (n == name)
            return [n](const DamageInstance& damage, iVec2D cell, iVec2D facing, bool target_call) {
                const AIWeightCall k(damage, cell, facing);
                // Tested before the sorting by kind of call, which would otherwise send it to
                // aiw_hit_cell for a 0.
                if (n == "moonhead_use_if_cracked") return aiw_moonhead_use_if_cracked(k);
                if (aiw_answers_target_calls(n)) return target_call ? aiw_target(n, k) : 0.0;
                return target_call ? 0.0 : aiw_hit_cell(n, k);
            };
    return {};
}

}  // namespace brennic::abilities
