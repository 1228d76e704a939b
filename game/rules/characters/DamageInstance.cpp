// Reading a hit from its ruk definition, its effect list, merging two hits and the small
// arithmetic rules that abilities and passives apply to a hit while they build it.
#include "game/rules/characters/DamageInstance.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::characters {

const char* intern_status_name(std::string_view name) {
    // Nodes of an unordered_set never move, so the pointers stay good for the process.
    static std::mutex lock;
    static std::unordered_set<std::string> pool;
    std::lock_guard<std::mutex> guard(lock);
    // emplace hands back the existing node when the text is already pooled, so the pool grows only
    // with distinct names.
    return pool.emplace(name).first->c_str();
}

// --- Decoding -------------------------------------------------------------------------------

namespace {

const RukObject& null_ruk() { return RukObject::shared_null; }

// A value's text as the minimum rule reads it: a value without a text form counts as "0".
std::string text_of(const RukObject& v) {
    if (v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool)
        return v.get_string_or("0");
    return "0";
}

bool ruk_bool(const RukObject& parent, std::string_view key, bool fallback) {
    const RukObject& v = parent.child(key);
    // Only a real Bool counts: a number or a string under the key gives the fallback, just as a
    // missing key does.
    return v.type == RukObject::Type::Bool ? v.bool_value : fallback;
}

// A percent string "N%" that parses fully, else the evaluator.
double chance_of(const RukObject& v, const DamageInstance::DoubleEval& eval) {
    if (v.type == RukObject::Type::String && v.is_percent()) return v.get_percent_or(1.0);
    return eval(v, 1.0, true);
}

// Sets ranged only for the word "ranged" and otherwise leaves it alone, since "melee", "ranged"
// and "physical" all give the same type and the flag is what tells them apart.
int32_t type_from_word(std::string_view w, bool& ranged) {
    struct Row {
        std::string_view word;
        int32_t type;
    };
    static constexpr Row rows[] = {
        {"none", damage_type::none},
        {"melee", damage_type::physical},
        {"ranged", damage_type::physical},
        {"physical", damage_type::physical},
        {"spell", damage_type::spell},
        {"physical_spell", damage_type::physical_spell},
        {"status_spell", damage_type::status_spell},
        {"status", damage_type::status},
        {"knockblock", damage_type::knockblock},
        {"trample", damage_type::trample},
        {"spawn", damage_type::spawn},
        {"spell_cost", damage_type::spell_cost},
        {"generic_physical", damage_type::generic_physical},
    };
    for (const Row& r : rows)
        if (r.word == w) {
            if (w == "ranged") ranged = true;
            return r.type;
        }
    // An unknown word ends here without a warning, and so do the kinds that have no row above,
    // such as trap or reflected.
    return damage_type::none;
}

}  // namespace

// The entry's shape decides how it is read: an object has named "stacks" and "chance", a plain
// value or one-element array gives stacks alone, and a pair is stacks then chance. So [2, "25%"]
// means 2 stacks at a chance of 0.25.
DamageInstance::StatusApplication DamageInstance::DecodeStatusApplication(const RukObject& entry, TacticsObject*,
                                                                          const IntEval& int_eval_in,
                                                                          const DoubleEval& double_eval_in) {
    // An empty evaluator reads plain numbers only.
    const IntEval int_eval = int_eval_in ? int_eval_in : IntEval([](const RukObject& v, int d, bool) {
        return v.type == RukObject::Type::Number ? v.int_value : d;
    });
    const DoubleEval double_eval = double_eval_in ? double_eval_in : DoubleEval([](const RukObject& v, double d, bool) {
        return v.type == RukObject::Type::Number ? v.number_value : d;
    });
    StatusApplication out;
    // Name and data point into the entry, so the definition must outlive every hit that carries
    // this effect.
    out.name = entry.name.c_str();
    // These defaults are what an empty array returns: no stacks, a sure chance and the shared null
    // object, so data is not null.
    out.stacks = 0;
    out.chance = 1.0;
    out.data = &null_ruk();
    const size_t n = entry.children.size();
    if (entry.type == RukObject::Type::Object) {
        // An object passes 1 as the fallback for its stacks, while the shorter forms below pass 0.
        out.stacks = int_eval(entry.child("stacks"), 1, true);
        out.chance = chance_of(entry.child("chance"), double_eval);
        out.data = &entry;
    } else if (entry.type == RukObject::Type::String || entry.type == RukObject::Type::Number ||
               entry.type == RukObject::Type::Bool || (entry.type == RukObject::Type::Array && n == 1)) {
        out.stacks = int_eval(entry, 0, true);
        out.data = &entry;
    } else if (entry.type == RukObject::Type::Array && n == 2) {
        out.stacks = int_eval(entry.children[0], 0, true);
        out.chance = chance_of(entry.children[1], double_eval);
        out.data = &entry;
    } else if (entry.type == RukObject::Type::Array && n == 3) {
        Logger::raise_error("Status Effect has a 3rd parameter - this should be an object instead", "DamageInstance");
    }
    return out;
}

// The amount keys are read in a fixed order and a later one replaces an earlier one: damage, heal,
// raw_damage, raw_heal. int_eval must hold a callable because knockback is read through it every
// time; double_eval is only passed on to the effects, where an empty one is accepted.
void DamageInstance::Decode(const RukObject& def, TacticsObject* from, const IntEval& int_eval,
                            const DoubleEval& double_eval) {
    *this = DamageInstance();
    from_data = def.exists();
    auto sure_int = [&](std::string_view key) { return int_eval(def.child(key), 0, false); };
    if (def.contains("damage")) {
        const RukObject& v = def.child("damage");
        amount = sure_int("damage");
        // A formula that comes out at 0 or below still deals 1, but a written "0" stays 0 and
        // marks the hit as having no amount. An object or array reads as "0" in text_of, so it is
        // not raised.
        if (amount < 1 && text_of(v) != "0") amount = 1;
        is_heal = false;
        is_damage = amount != 0;
        no_amount = amount == 0;
        min_amount = amount != 0 ? 1 : 0;
    }
    if (def.contains("heal")) {
        const RukObject& v = def.child("heal");
        // Heals are kept as negative amounts; the most negative number a file can give has no
        // positive counterpart and reads as the largest, a huge negative heal.
        amount = held_negation(sure_int("heal"));
        // The damage rule mirrored: a heal of 5 is already -5 here, and a formula that gives 0
        // becomes -1.
        if (amount > -1 && text_of(v) != "0") amount = -1;
        is_damage = false;
        is_heal = amount != 0;
        no_amount = amount == 0;
        min_amount = amount != 0 ? 1 : 0;
    }
    // The raw forms take the number as it is. Their minimum is 0, and a raw 0 still counts as
    // damage or healing, unlike a plain "0", which sets no_amount.
    if (def.contains("raw_damage")) {
        amount = sure_int("raw_damage");
        is_damage = true;
        is_heal = no_amount = false;
        min_amount = 0;
    }
    if (def.contains("raw_heal")) {
        amount = held_negation(sure_int("raw_heal"));
        is_damage = no_amount = false;
        is_heal = true;
        min_amount = 0;
    }
    knockback = sure_int("knockback");
    can_revive = ruk_bool(def, "can_revive", false);
    piercing = ruk_bool(def, "piercing", false);
    cant_miss = ruk_bool(def, "cant_miss", false);
    crit_chance = def.child("crit_chance").get_percent_or(0.0);
    accuracy = def.child("accuracy").get_percent_or(1.0);
    force_no_knockback = ruk_bool(def, "force_no_knockback", false);
    contact_requires_adjacency = ruk_bool(def, "contact_requires_adjacency", true);
    ignore_immunity = ruk_bool(def, "ignore_immunity", false);
    damage_shield_only = ruk_bool(def, "damage_shield_only", false);
    incidentally_collects_pickups = ruk_bool(def, "incidentally_collects_pickups", false);
    show_damage_on_0 = ruk_bool(def, "show_damage_on_0", false);
    force_no_hit_animation = ruk_bool(def, "force_no_hit_animation", false);
    force_play_hit_animation = ruk_bool(def, "force_play_hit_animation", false);
    hint_dont_lowgravboost = ruk_bool(def, "hint_dont_lowgravboost", false);
    two_way_contact = ruk_bool(def, "two_way_contact", false);
    do_not_reduce_damage = ruk_bool(def, "do_not_reduce_damage", false);
    non_lethal = ruk_bool(def, "non_lethal", false);
    can_instapop = ruk_bool(def, "can_instapop", true);
    force_adjacent_and_diagonal_contact = ruk_bool(def, "force_adjacent_and_diagonal_contact", false);
    if (def.contains("makes_contact")) {
        const RukObject& v = def.child("makes_contact");
        // Only a literal false forbids contact; a key with any other value forces it. Without the
        // key neither flag is set and MakesContact goes by type.
        if (v.type == RukObject::Type::Bool && !v.bool_value)
            no_contact = true;
        else
            forced_contact = true;
    }
    bool ranged_word = false;
    type = type_from_word(def.child("type").get_string_or("none"), ranged_word);
    if (ranged_word) ranged = true;
    const std::string mode = def.child("backstab_mode").get_string_or("normal");
    backstab_mode = mode == "flip" ? BackstabMode::flip : mode == "none" ? BackstabMode::none : BackstabMode::normal;
    // Read after the type word so that an explicit Bool wins: type "ranged" with ranged false
    // gives a physical hit that is not ranged.
    if (def.child("ranged").type == RukObject::Type::Bool) ranged = def.child("ranged").bool_value;
    if (def.contains("hit_animation_alt")) {
        const RukObject& v = def.child("hit_animation_alt");
        // Borrowed from the definition's own string, like the effect names, so it is good only
        // while the definition lives.
        hit_animation_alt = v.type == RukObject::Type::String ? v.string_value.c_str() : nullptr;
        if (!hit_animation_alt) (void)v.get_string();
    }
    if (def.contains("elements"))
        for (const RukObject& e : def.child("elements")) elements.add(str_to_element(e.get_string()));
    const RukObject& list = def.child("effects");
    if (list.exists())
        for (const RukObject& e : list) effects.push_back(DecodeStatusApplication(e, from, int_eval, double_eval));
    const RukObject& layer_node = def.child("layer");
    const bool layer_text = layer_node.type == RukObject::Type::String || layer_node.type == RukObject::Type::Number ||
                            layer_node.type == RukObject::Type::Bool;
    // A missing layer, or one that is an object or array, means "all". Self is replaced by the
    // source's layer at this moment, so a source that changes layer later does not alter the hit;
    // without a source it stays Self.
    TacticsLayer l = str_to_tacticslayer(layer_text ? layer_node.get_string_or("all") : "all");
    if (l == TacticsLayer::Self && from) l = from->layer;
    layer = static_cast<uint8_t>(l);
    source = from;
}

// --- Effects ----------------------------------------------------------------------------------

void DamageInstance::AddEffect(const StatusApplication& e) {
    // The element is added at once even during deferral. An AddElement with a chance below 1 takes
    // the normal path, as it still has to be rolled.
    if (e.is("AddElement") && e.chance >= 1.0 && e.data) {
        elements.add(str_to_element(e.data->get_string()));
        return;
    }
    if (defer_effects)
        pending_effects.push_back(e);
    else
        effects.push_back(e);
}

void DamageInstance::AddEffect(std::string_view name, int32_t stacks, double chance, bool unique) {
    // An entry that RemoveEffect renamed no longer matches, so a unique effect can be added again
    // after its removal.
    if (unique && HasEffect(name)) return;
    AddEffect(StatusApplication{intern_status_name(name), stacks, chance, &null_ruk()});
}

void DamageInstance::AddEffectStacks(std::string_view name, int32_t stacks) {
    for (StatusApplication& e : effects)
        if (e.is(name) && e.chance == 1.0) {
            // Saturates like a status's own count: a huge amount must not wrap into its opposite.
            e.stacks = held(int64_t{e.stacks} + stacks);
            return;
        }
    AddEffect(StatusApplication{intern_status_name(name), stacks, 1.0, &null_ruk()});
}

bool DamageInstance::HasEffect(std::string_view name) const {
    for (const StatusApplication& e : effects)
        if (e.is(name)) return true;
    return false;
}

void DamageInstance::RemoveEffect(std::string_view name) {
    // Renames each match, not just the first, since merged hits can carry the same status several
    // times.
    for (StatusApplication& e : effects)
        if (e.is(name)) e.name = kStatusTombstone;
}

// Adds up full stacks whatever the chance: entries of 2 sure stacks and 3 at 50% give 5.
int32_t DamageInstance::EffectStacks(std::string_view name) const {
    int32_t n = 0;
    for (const StatusApplication& e : effects)
        if (e.is(name)) n += e.stacks;
    return n;
}

// The most effects one walk may gather. An entry may add entries that add more, and data that
// keeps doing so (repeats of repeats, say) would hold the battle for good; content writes far
// fewer, as a repeat runs at most a thousand times.
constexpr uint32_t kMostFlushedEffects = 100000;

// Works in rounds. Each round moves the pending entries to the end of effects, empties the pending
// list and walks only the new ones. Because defer_effects is still set, effects that a hook adds
// through AddEffect go to pending and form the next round. A hit that is not deferring is left as
// it is.
void DamageInstance::FlushPendingEffects(Character* target, bool skip_roll) {
    if (defer_effects) {
        uint32_t gathered = 0;
        while (!pending_effects.empty()) {
            const uint32_t first = effects.size();
            gathered += pending_effects.size();
            effects.append(pending_effects);
            pending_effects.count = 0;
            for (uint32_t i = first; i < effects.size(); ++i) {
                // Counts what has been moved plus what waits: 99999 gathered with 2 pending makes
                // 100001 and stops the walk.
                if (uint64_t{gathered} + pending_effects.size() > kMostFlushedEffects) {
                    Logger::warning(std::string("A hit's effects kept adding effects: past ") +
                                        std::to_string(kMostFlushedEffects) + " the walk stops at " + effects[i].name +
                                        " and drops it and every effect after it",
                                    "construction");
                    // Cutting the list at i drops the entry about to be handled, and emptying
                    // pending as well is what ends the outer loop.
                    effects.count = i;
                    pending_effects.count = 0;
                    break;
                }
                // Copied out: a hook may add effects and move the list's storage.
                const StatusApplication e = effects[i];
                if (!skip_roll) {
                    const double luck = StatusApplication::ChanceLuck(e, GetSourceCharacter(), target);
                    // A low roll succeeds, so helpful luck goes in negated. An entry that fails
                    // stays in effects; only its hook is skipped.
                    if (!(random_luck_roll(-luck, thread_random) < e.chance)) continue;
                }
                OnStatusAppliedToDamageInstance(e.name, *this, target, e.stacks, e.data, skip_roll);
            }
        }
    }
    // Cleared last, so from here on AddEffect writes straight to effects and a second flush does
    // nothing.
    defer_effects = false;
}

// The stacks go along with the name, so the answer may depend on their count; purgeable below is
// judged by name alone.
bool DamageInstance::StatusApplication::is_buff(const StatusApplication& e) { return IsBuffStatusName(e.name, e.stacks); }
bool DamageInstance::StatusApplication::is_debuff(const StatusApplication& e) {
    return IsDebuffStatusName(e.name, e.stacks);
}
bool DamageInstance::StatusApplication::is_purgeable(const StatusApplication& e) { return IsPurgeableStatusName(e.name); }

// Healing is negative and so passes the test untouched, as do knockback and elements. Returns true
// when damage was zeroed or at least one effect was removed.
bool DamageInstance::NegateHarmful() {
    bool changed = false;
    if (amount > 0) {
        amount = 0;
        changed = true;
    }
    // Both tests must hold: a debuff that cannot be purged stays on the hit.
    for (StatusApplication& e : effects)
        if (!e.removed() && StatusApplication::is_debuff(e) && StatusApplication::is_purgeable(e)) {
            e.name = kStatusTombstone;
            changed = true;
        }
    return changed;
}

void DamageInstance::KeepOnlyPersistentEffects() {
    if (collateral) {
        effects.count = 0;
    } else {
        // Outside collateral hits, an effect survives only if its status has flag 0x20; a null
        // name is looked up as empty text.
        for (StatusApplication& e : effects)
            if (!e.removed() && !(get_status_flags(e.name ? e.name : "") & 0x20)) e.name = kStatusTombstone;
    }
    // Elements are one bit each in 32-bit words, so an element numbered 37 would sit in word 1,
    // bit 5. This one is cleared for collateral and ordinary hits alike.
    const auto bit = static_cast<uint32_t>(Element::mutate);
    elements.words[bit / 32] &= ~(1u << (bit % 32));
}

// Each side's luck counts for the effect when that side is taken to want it and against it
// otherwise. With source luck 3 and target luck 1, a debuff on an enemy gets 3 - 1 = 2, a buff on
// an ally 3 + 1 = 4.
double DamageInstance::StatusApplication::ChanceLuck(const StatusApplication& e, Character* source, Character* target) {
    if (e.chance >= 1.0) return 0.0;
    const bool buff = is_buff(e);
    const bool debuff = is_debuff(e);
    const unsigned flags = get_status_flags(e.name);
    // Without a source only the target's luck counts: it works against a pure debuff and for
    // everything else.
    if (!source) {
        const double luck = target ? target->luck_bonus : 0.0;
        return debuff && !buff ? -luck : luck;
    }
    // For a status with this flag the source's luck always works against it, whoever the target
    // is, and the target's luck is not read.
    if (flags & 0x10) return -source->luck_bonus;
    bool source_for, target_for;
    if (target && source->IsEnemy(target)) {
        source_for = !buff;
        target_for = buff;
    } else if (target && source->IsAlly(target)) {
        // Between allies both sides agree: they are against an effect only when it is a debuff and
        // not also a buff.
        source_for = target_for = buff || !debuff;
    } else {
        source_for = true;
        target_for = buff;
    }
    // A character hitting itself must not count its luck twice: it counts once when both views
    // agree, and not at all when they differ.
    if (source == target) return source_for != target_for ? 0.0 : (source_for ? 1.0 : -1.0) * source->luck_bonus;
    double luck = (source_for ? 1.0 : -1.0) * source->luck_bonus;
    if (target) luck += (target_for ? 1.0 : -1.0) * target->luck_bonus;
    return luck;
}

// --- Tests and arithmetic ---------------------------------------------------------------------

bool DamageInstance::MakesContact() const {
    // Forced contact is tested first, so it wins when a merged hit carries both forced_contact and
    // no_contact.
    if (forced_contact || force_adjacent_and_diagonal_contact) return true;
    if (no_contact) return false;
    if (type == damage_type::physical) return !ranged;
    return type == damage_type::knockblock || type == damage_type::trample;
}

namespace {
bool is_attack_type(int32_t t) {
    // The range covers types 1 to 4, spells included, and relies on the numbering of damage_type:
    // a kind numbered between them would count as an attack too.
    return (t >= damage_type::physical && t <= damage_type::physical_spell) || t == damage_type::trap ||
           t == damage_type::knockblock || t == damage_type::generic_physical || t == damage_type::trample;
}
}  // namespace

bool DamageInstance::IsCharacterAttack() const { return GetSourceCharacter() && is_attack_type(type); }

// Null when there is no source and also when the source object is not a character, so callers must
// test the result.
Character* DamageInstance::GetSourceCharacter() const { return source ? source->character : nullptr; }

// A positive bonus strengthens either kind of hit: 3 turns 5 into 8 and a heal of -5 into -8.
// During a refresh the bonus is applied without the clamp used further down.
void DamageInstance::BoostDamage(int32_t bonus) {
    if (in_refresh && is_damage) {
        hold_add(amount, bonus);
        return;
    }
    if (in_refresh && is_heal) {
        amount -= bonus;
        return;
    }
    // A hit without an amount gains none from a bonus, so one that only carries effects does not
    // start to hurt.
    if (no_amount || amount == 0) return;
    if (amount < 0) {
        amount -= bonus;
        // The clamp keeps the sign: a bonus of -6 takes a heal of -4 to 2, which is set back to
        // -1, and damage of 4 to -2, which becomes 1.
        if (amount > -1) amount = -1;
    } else {
        amount += bonus;
        if (amount < 1) amount = 1;
    }
}

void DamageInstance::ApplyMinimum() {
    // With the usual minimum of 1, damage of 0 rises to 1 and a heal of 0 becomes -1, while raw
    // amounts only stop at 0. Larger hits are unchanged.
    if (is_damage) amount = std::max(amount, min_amount);
    if (is_heal) amount = std::min(amount, -min_amount);
}

void DamageInstance::RollAccuracy() {
    // A miss decided earlier stands, even for a hit with cant_miss.
    if (missed) return;
    const double roll = random_unit(thread_random);
    // The comparison includes equality so that an accuracy of 0 misses even on a roll of exactly
    // 0.
    missed = accuracy <= roll;
    // The chance is used up: calling this again, or merging the hit into another, does not apply
    // it a second time.
    accuracy = 1.0;
    if (cant_miss) missed = false;
}

// Folds o into this hit, which keeps its own source, ability, type, layer and minimum. Chances to
// land multiply, so 0.5 and 0.8 give 0.4, while crit chances add and the larger crit multiplier
// wins.
void DamageInstance::Merge(const DamageInstance& o) {
    accuracy *= o.accuracy;
    crit_chance += o.crit_chance;
    crit_multiplier = std::max(crit_multiplier, o.crit_multiplier);
#define QUILL_OR(f) f = f || o.f
    QUILL_OR(water_only);
    QUILL_OR(missed);
    QUILL_OR(blocked);
    QUILL_OR(crit);
    QUILL_OR(can_backstab);
    QUILL_OR(force_play_hit_animation);
    QUILL_OR(force_no_hit_animation);
    QUILL_OR(can_revive);
    QUILL_OR(piercing);
    QUILL_OR(cant_miss);
    QUILL_OR(force_no_knockback);
    // This flag and can_backstab default to true, so the merged hit has them off only when both
    // hits do.
    QUILL_OR(contact_requires_adjacency);
    QUILL_OR(non_lethal);
    QUILL_OR(ignore_immunity);
    QUILL_OR(no_contact);
    QUILL_OR(forced_contact);
    QUILL_OR(force_adjacent_and_diagonal_contact);
    QUILL_OR(two_way_contact);
    QUILL_OR(damage_shield_only);
    QUILL_OR(incidentally_collects_pickups);
    QUILL_OR(show_damage_on_0);
    QUILL_OR(hint_dont_lowgravboost);
    QUILL_OR(ranged);
    QUILL_OR(no_spell_damage_bonus);
    QUILL_OR(do_not_reduce_damage);
    QUILL_OR(extra_flag_e);
    QUILL_OR(extra_flag_f);
    QUILL_OR(extra_flag_g);
    QUILL_OR(no_retaliation);
#undef QUILL_OR
    // Joined with "and", unlike the flags above: one hit that forbids it forbids it for the pair.
    can_instapop = can_instapop && o.can_instapop;
    if (!hit_tag) hit_tag = o.hit_tag;
    if (!hit_animation_alt) hit_animation_alt = o.hit_animation_alt;
    additive_value += o.additive_value;
    // Signed, so damage of 5 merged with a heal of -3 leaves 2.
    amount += o.amount;
    knockback += o.knockback;
    // The first hit's direction holds; o's is taken only when this one has none, and likewise for
    // the fallback.
    if (direction == iVec2D{0, 0}) direction = o.direction;
    if (fallback_direction == iVec2D{0, 0}) fallback_direction = o.fallback_direction;
    elements |= o.elements;
    // Entries are appended without joining equal names, so each keeps its own chance and is rolled
    // on its own. Only o's effects list is read, not its pending one.
    effects.append(o.effects);
}

}  // namespace brennic::characters
