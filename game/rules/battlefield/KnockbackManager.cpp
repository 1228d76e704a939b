// Knockback resolution and animation. Collisions are resolved in passes by layer (a pass of the
// trampling, large and blocking characters first), each in rounds until nothing changes, so a
// chain of objects pushed into each other stops from the front back.
#include "game/rules/battlefield/KnockbackManager.h"

#include <algorithm>
#include <map>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/core/Random.h"
#include "util/core/RandomShuffle.h"

namespace brennic::battlefield {

namespace {

int knockback_sign(int v) { return (v > 0) - (v < 0); }

bool is_zero(iVec2D v) { return v.x == 0 && v.y == 0; }

// Component serials order what the rules sort: never addresses.
template <class T> void sort_unique_shuffle(std::vector<T*>& list) {
    // Equal pointers must sit next to each other, since std::unique drops only adjacent repeats
    // and an object covering several cells can be gathered more than once. Sorting by id also
    // gives the shuffle a fixed starting order, so the outcome depends on the random stream alone.
    std::sort(list.begin(), list.end(), [](const T* a, const T* b) { return a->id < b->id; });
    list.erase(std::unique(list.begin(), list.end()), list.end());
    random_shuffle(list, thread_random);
}

// Large size counts only together with a character: a large object without one is no member of the
// special pass.
bool special_member(const TacticsObject* o) {
    const Character* c = o->character;
    return c && (c->HasTrample() || o->large || c->blocking);
}

}  // namespace

// Reduces a push to its next single-cell step, along the longer axis, or diagonal when both are
// equally long. {3, -1} gives {1, 0}, {2, -2} gives {1, -1}, and {0, 0} stays {0, 0}.
iVec2D KnockbackManager::step_of(iVec2D v) {
    // Measured in 64 bits: a push may be the int's bottom.
    const int64_t ax = std::abs(int64_t{v.x}), ay = std::abs(int64_t{v.y});
    if (ax < ay) return {0, knockback_sign(v.y)};
    if (ay < ax) return {knockback_sign(v.x), 0};
    return {knockback_sign(v.x), knockback_sign(v.y)};
}

// Looked up on first use and kept. While no grid is found the search is repeated at each call, so
// callers have to handle null.
TacticsGrid* KnockbackManager::the_grid() {
    if (!grid) grid = FindSceneComponent<TacticsGrid>();
    return grid;
}

bool KnockbackManager::IsKnockedBack(const TacticsObject* object, bool include_exempt) const {
    for (const auto* list : {&starting, &moving, &deferred})
        for (const KnockbackEntry& e : *list)
            if (e.object == object) return true;
    return include_exempt && (std::find(exempt.begin(), exempt.end(), object) != exempt.end() ||
                              std::find(trampling.begin(), trampling.end(), object) != trampling.end());
}

// Queues one step of the object's push, not the whole of it; finish() calls this again for the
// next cell. A null object, a zero push or an object the manager already holds is refused, which
// keeps two entries from moving the same object.
bool KnockbackManager::QueueKnockback(TacticsObject* object) {
    if (!object || is_zero(object->knockback) || IsKnockedBack(object, true)) return false;
    KnockbackEntry e;
    e.object = object;
    e.from = object->cell;
    e.direction = step_of(object->knockback);
    e.to = e.from + e.direction;
    e.speed = object->character ? std::max(1, object->character->knockback.speed) : 1;
    // A character still busy with another move waits in `deferred` until late_update finds it
    // idle.
    if (object->character && battle_services(*director).busy_moving(*object->character))
        deferred.push_back(std::move(e));
    else
        starting.push_back(std::move(e));
    return true;
}

void KnockbackManager::late_update() {
    BattleServices& services = battle_services(*director);
    // Every character the manager holds a knockback of hears each update, once, before anything
    // moves. Handles: a passive may end a character while the others still wait for the hook.
    std::vector<PooledHandle<Character>> pushed;
    for (const auto* list : {&starting, &moving, &deferred})
        for (const KnockbackEntry& e : *list) {
            Character* c = e.object->character;
            if (!c || std::any_of(pushed.begin(), pushed.end(), [c](const PooledHandle<Character>& h) { return h.get() == c; }))
                continue;
            pushed.emplace_back(c);
        }
    for (const PooledHandle<Character>& h : pushed)
        if (Character* c = h.get()) services.knockback_update(*c);
    for (size_t i = 0; i < deferred.size();) {
        KnockbackEntry& e = deferred[i];
        if (e.object->character && services.busy_moving(*e.object->character)) {
            // Without this, a removed object whose character still counts as busy could wait here
            // for good. A removed one that is idle goes on to `starting`, where ResolveKnockbacks
            // drops it.
            if (e.object->removed)
                deferred.erase(deferred.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
            continue;
        }
        KnockbackEntry copy = e;
        if (copy.object->character) services.knockback_start(*copy.object->character, copy);
        // Cell and direction are read again after the start hook: the character may have moved
        // since it was queued, and the hook may have changed the push.
        copy.direction = step_of(copy.object->knockback);
        copy.from = copy.object->cell;
        copy.to = copy.from + copy.direction;
        starting.push_back(std::move(copy));
        deferred.erase(deferred.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The fastest entry sets the pace for the whole list: with speeds 1 and 3, both entries
    // advance three steps in this update.
    int passes = 1;
    for (const auto* list : {&starting, &moving})
        for (const KnockbackEntry& e : *list) passes = std::max(passes, e.speed);
    for (int p = 0; p < passes; ++p) {
        if (!starting.empty()) ResolveKnockbacks();
        // finish() may queue the next cell into `starting`; entries here are only dropped.
        for (size_t i = 0; i < moving.size();) {
            if (advance(moving[i])) {
                ++i;
                continue;
            }
            // The entry must be out of `moving` before finish() runs, because QueueKnockback
            // refuses an object that is still listed and the next cell of the push would be lost.
            // A step of -1 marks an entry that ends without finish().
            KnockbackEntry done = std::move(moving[i]);
            moving.erase(moving.begin() + static_cast<std::ptrdiff_t>(i));
            if (done.step >= 0) finish(done);
        }
    }
}

// Plays one animation step and returns whether the entry stays in `moving`. An unblocked entry
// ends at step 8; a blocked one goes part of the way, hits, and returns to its starting cell.
bool KnockbackManager::advance(KnockbackEntry& e) {
    TacticsObject* o = e.object;
    if (o->removed) {
        e.step = -1;  // dropped without finishing
        return false;
    }
    e.step += 1;
    BattleServices& services = battle_services(*director);
    if (e.cancelled) {
        // A cancelled entry still delivers its impact if that has not happened yet. The normal
        // impact comes at step 4 * blocked_at + 6, so a later step means it was already dealt.
        if (e.blocked && e.step <= 4 * e.blocked_at + 6) impact(e);
        if (o->character) {
            services.end_move(*o->character);
            o->character->knockback = KnockbackState{};
        }
        e.step = -1;
        return false;
    }
    auto show = [&](double p) {
        p = std::clamp(p, 0.0, 1.0);
        const Vec3D a = o->display_position(e.from), b = o->display_position(e.to);
        e.shown = {a.x + (b.x - a.x) * p, a.y, a.z + (b.z - a.z) * p};
        // A character's picture is drawn where its own display position says; a tile's art reads
        // the entry.
        if (o->character) o->character->display_position = e.shown;
    };
    if (!e.blocked) {
        show(e.step / 8.0);
        // ResolveKnockbacks has already put the object in e.to. Halfway through it is set back to
        // e.from and moved again, this time with the second argument false, so that this call runs
        // from the old cell to the new one.
        if (e.step == 4) {
            o->Move(e.from, true, false);
            o->Move(e.to, false, false);
        }
        return e.step <= 7;
    }
    // Each round further back in a chain hits four steps later. With blocked_at 0 the object gets
    // 6/8 of the way at step 6, hits, and is back at step 12; with blocked_at 1 the hit comes at
    // step 10 and the end at step 16.
    const int t = 4 * e.blocked_at;
    show(e.step > t + 6 ? (t + 12 - e.step) / 8.0 : e.step / 8.0);
    if (e.step == t + 6) impact(e);
    return e.step < t + 12;
}

void KnockbackManager::finish(KnockbackEntry& e) {
    TacticsObject* o = e.object;
    // What is left of the push, or a slide, goes on to the next cell without the end hook, so a
    // character's knockback state lasts until the whole push is over.
    if (!is_zero(o->knockback)) {
        QueueKnockback(o);
        return;
    }
    Character* c = o->character;
    if (!c) return;
    BattleServices& services = battle_services(*director);
    services.knockback_end(*c, e);
    // The end hook may have given the object a new push; the move is closed and the state reset
    // only if it did not.
    if (!is_zero(o->knockback)) {
        QueueKnockback(o);
    } else {
        services.end_move(*c);
        c->knockback = KnockbackState{};
    }
}

// Asked after the object has been placed in its new cell, so the ground checked is the ground it
// landed on. The character's no_slide overrides everything below it.
bool KnockbackManager::keeps_sliding(const TacticsObject* o) const {
    if (o->character && o->character->knockback.no_slide) return false;
    if (o->is_on_ice()) return true;
    bool slides = false;
    if (o->character) {
        // Flying or tile-ignoring characters skip the tiles under them, but their own elements can
        // still make them slide.
        if (!o->flying && !o->ignores_tiles)
            o->character->for_each_standing_tile([&slides](TacticsTile* t) {
                slides = slides || t->elements.has(Element::slide_forever);
            });
        const ElementList own = o->character->get_elements();
        slides = slides || own.has(Element::ice) || own.has(Element::slide_forever);
    } else if (o->tile) {
        const ElementList own = o->tile->elements;
        slides = slides || own.has(Element::ice) || own.has(Element::slide_forever);
    }
    return slides;
}

// Decides for each waiting entry whether its step is free, then sets its damage, places the
// unblocked ones in their new cells and hands them all to `moving`. The passes work on pointers
// into `starting`, so a block found in one pass still holds in the next.
void KnockbackManager::ResolveKnockbacks() {
    TacticsGrid* g = the_grid();
    if (!g) {
        starting.clear();
        return;
    }
    // An object taken off the board (a character turned into another) neither moves nor blocks.
    std::erase_if(starting, [](const KnockbackEntry& e) { return e.cancelled || e.object->removed; });
    const int w = static_cast<int>(g->cells.width), h = static_cast<int>(g->cells.height);
    auto index = [w](iVec2D c) { return static_cast<size_t>(c.x + c.y * w); };
    std::vector<KnockbackEntry> result;
    // Keeps one result per object: an object that takes part in several passes has its earlier
    // copy replaced by the later one.
    auto merge = [&result](const KnockbackEntry& e) {
        for (KnockbackEntry& r : result)
            if (r.object == e.object) {
                r = e;
                return;
            }
        result.push_back(e);
    };

    ComponentListRef<TacticsObject> all = GetSceneComponents<TacticsObject>();
    // Layer -1 stands for the special pass. Solid objects on layer Any take part in each pass.
    for (int layer = -1; layer <= 5; ++layer) {
        const bool special = layer == -1;
        auto on_layer = [layer](const TacticsObject* o) {
            return static_cast<int>(o->layer) == layer || o->layer == TacticsLayer::Any;
        };
        std::vector<KnockbackEntry*> members;
        for (KnockbackEntry& e : starting) {
            if (e.object->character && e.object->character->HasTrample()) e.trample = true;
            if ((e.object->solid && on_layer(e.object)) || (special && special_member(e.object))) members.push_back(&e);
        }
        if (members.empty()) continue;
        // Counts the bodies in each cell as they stand before this step, movers included; each
        // round then shifts the movers that are still free.
        std::vector<int32_t> occupancy(static_cast<size_t>(w * h), 0);
        for (uint32_t i = 0; i < all.size(); ++i) {
            const TacticsObject* o = all[i];
            if (!o || o->destroyed || o->removed || !g->in_bounds(o->cell)) continue;
            if (!((o->solid && on_layer(o)) || (special && special_member(o)))) continue;
            for (iVec2D c : o->occupied_tiles(o->cell))
                if (g->in_bounds(c)) ++occupancy[index(c)];
        }
        auto leaves = [g](const std::vector<iVec2D>& cells) {
            return std::any_of(cells.begin(), cells.end(), [g](iVec2D c) { return !g->in_bounds(c); });
        };
        auto meets = [](const std::vector<iVec2D>& a, const std::vector<iVec2D>& b) {
            for (iVec2D x : a)
                if (std::find(b.begin(), b.end(), x) != b.end()) return true;
            return false;
        };
        // Tramplers can be stopped by a collision only in the special pass, so ordinary solid
        // objects do not hold them up.
        auto may_block = [special](const KnockbackEntry* e) { return !e->trample || special; };
        // A at x=2 is pushed to 3, where a wall stands, and B at 1 is pushed to 2. Round 0 counts
        // two in cell 3 and blocks A. Round 1 leaves A in cell 2, counts two there and blocks B
        // with blocked_at 1. Each round but the last blocks at least one more member, so the loop
        // ends.
        for (int round = 0;; ++round) {
            bool changed = false;
            std::vector<int32_t> counts = occupancy;
            std::map<size_t, std::vector<TacticsObject*>> moved_into;
            for (KnockbackEntry* e : members) {
                if (e->blocked) continue;
                for (iVec2D c : e->object->occupied_tiles(e->from))
                    if (g->in_bounds(c)) --counts[index(c)];
                for (iVec2D c : e->object->occupied_tiles(e->to))
                    if (g->in_bounds(c)) {
                        ++counts[index(c)];
                        moved_into[index(c)].push_back(e->object);
                    }
            }
            for (KnockbackEntry* e : members) {
                if (e->blocked || !may_block(e)) continue;
                for (iVec2D c : e->object->occupied_tiles(e->to)) {
                    // The mover itself accounts for one. Counts are not updated within a round, so
                    // two objects pushed into the same empty cell both stop, and each lists the
                    // other as hit.
                    if (!g->in_bounds(c) || counts[index(c)] <= 1) continue;
                    if (!e->blocked) {
                        e->blocked = true;
                        e->blocked_at = round;
                        changed = true;
                    }
                    for (TacticsObject* o : moved_into[index(c)])
                        if (o != e->object) e->hit.push_back(o);
                }
            }
            // Only then, in the first round: pushes off the board, and pairs that would pass
            // through each other among those the counts left moving.
            if (round == 0) {
                // may_block is not asked here: the edge of the board stops tramplers too.
                for (KnockbackEntry* e : members)
                    if (!e->blocked && (leaves(e->object->occupied_tiles(e->from)) || leaves(e->object->occupied_tiles(e->to)))) {
                        e->blocked = true;
                        e->blocked_at = 0;
                        changed = true;
                    }
                for (size_t i = 0; i < members.size(); ++i)
                    for (size_t j = i + 1; j < members.size(); ++j) {
                        KnockbackEntry* a = members[i];
                        KnockbackEntry* b = members[j];
                        if (a->blocked || b->blocked) continue;
                        // Two neighbours pushed into each other's cells leave a count of one in
                        // both, so the counts alone would let them swap places.
                        if (!meets(a->object->occupied_tiles(a->from), b->object->occupied_tiles(b->to)) ||
                            !meets(a->object->occupied_tiles(a->to), b->object->occupied_tiles(b->from)))
                            continue;
                        for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}})
                            if (may_block(x)) {
                                x->blocked = true;
                                x->blocked_at = 0;
                                x->hit.push_back(y->object);
                                changed = true;
                            }
                    }
            }
            if (!changed) break;
        }
        // A trampler's result comes from the special pass; the layer passes do not overwrite it.
        for (KnockbackEntry* e : members)
            if (!(e->trample && !special)) merge(*e);
    }
    for (KnockbackEntry& e : starting) {
        if (e.object->solid) continue;
        if (!g->in_bounds(e.to)) e.blocked = true;
        merge(e);
    }
    for (KnockbackEntry& e : result) {
        TacticsObject* o = e.object;
        Character* c = o->character;
        // Taken before the push is reduced or cleared below. The override replaces the base of 0
        // or 1 and the bonus is added on top: override 3 with bonus 2 gives 5.
        e.damage = is_zero(o->knockback) ? 0 : 1;
        if (c && c->knockback.damage_override >= 0) e.damage = c->knockback.damage_override;
        if (c) e.damage += c->knockback.bonus_damage;
        if (e.blocked) {
            // Being blocked ends the whole push, not just this step, so finish() finds nothing
            // left to queue.
            o->knockback = {0, 0};
        } else {
            o->Move(e.to, true, false);
            // {3, 1} becomes {2, 1}, then {1, 1}, then zero: two straight steps and a diagonal
            // one. On slippery ground a spent push gets its last direction back, which repeats
            // until something stops it.
            if (!is_zero(o->knockback)) o->knockback = o->knockback - e.direction;
            if (is_zero(o->knockback) && keeps_sliding(o)) o->knockback = e.direction;
        }
        moving.push_back(std::move(e));
    }
    starting.clear();
}

void KnockbackManager::impact(KnockbackEntry& e) {
    TacticsObject* o = e.object;
    TacticsGrid* g = the_grid();
    if (!g) return;
    DamageInstance damage;
    damage.id = DamageInstance::NextID();
    std::vector<TacticsObject*> victims;
    for (iVec2D cell : o->occupied_tiles(e.to))
        for (Character* c : g->characters_at(cell, o->layer))
            if (c->grid_object && c->grid_object != o) victims.push_back(c->grid_object);
    sort_unique_shuffle(victims);
    // A character standing in the target cells is preferred as the source; only without one is an
    // object that was moving into them picked. The shuffle makes the choice random among several.
    TacticsObject* source = victims.empty() ? nullptr : victims.front();
    if (!source) {
        std::vector<TacticsObject*> hit = e.hit;
        sort_unique_shuffle(hit);
        for (TacticsObject* h : hit)
            if (h != o) {
                source = h;
                break;
            }
    }
    victims.insert(victims.end(), e.hit.begin(), e.hit.end());
    sort_unique_shuffle(victims);

    damage.amount = e.damage;
    damage.type = damage_type::knockblock;
    damage.knockback = 0;
    damage.layer = static_cast<uint8_t>(o->layer);
    // The pushed object is hurt first, as if struck from the front: direction reversed, no further
    // knockback, and the target cell is the one it came from.
    damage.direction = iVec2D{0, 0} - e.direction;
    damage.target_cell = e.to - e.direction;
    damage.source = source;
    o->ReceiveDamage(damage, false);

    Character* c = o->character;
    // The same instance, under the same id, is then turned around for whatever is in the way, now
    // carrying the chain knockback.
    damage.direction = e.direction;
    damage.knockback = c ? c->knockback.chain_knockback : 0;
    damage.source = o;
    damage.target_cell = e.to;
    if (c) {
        if (c->knockback.chain_knockback != 0 && !damage.HasEffect("OverrideChainKnockback"))
            damage.AddEffect("OverrideChainKnockback", c->knockback.chain_knockback, 1.0, false);
        // -1 means no override, while 0 is a real value and is passed on.
        if (c->knockback.chain_damage_override != -1) {
            for (const char* name : {"OverrideKnockbackDamage", "OverrideChainKnockbackDamage"})
                if (!damage.HasEffect(name))
                    damage.AddEffect(name, c->knockback.chain_damage_override, 1.0, false);
        }
        Component* knocker = c->knockback.knocking_character.get();
        // Whoever caused the push is named as the source of the hit, unless the object picked
        // above is itself being knocked back; then the pushed object remains the source.
        if (knocker && !(source && IsKnockedBack(source, true)))
            if (auto* kc = dynamic_cast<Character*>(knocker); kc && kc->grid_object) damage.source = kc->grid_object;
    }
    for (iVec2D cell : o->occupied_tiles(e.to)) {
        if (!g->in_bounds(cell)) continue;
        // A copy of the list, because taking damage may change who stands in the cell while the
        // loop runs.
        const std::vector<TacticsObject*> occupants = g->occupants(cell);
        for (TacticsObject* target : occupants) target->ReceiveDamage(damage, false);
    }
    BattleServices& services = battle_services(*director);
    // Contact is reported both ways, and only between two different characters; victims holds each
    // object once, so no pair is reported twice.
    for (TacticsObject* v : victims)
        if (v->character && v->character != c && c) {
            services.made_contact(*c, *v->character);
            services.made_contact(*v->character, *c);
        }
}

}  // namespace brennic::battlefield
