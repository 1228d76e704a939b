// Injuries a battle gives a cat, the animation changes they bring, the shared animation tables
// of prefix lists, and the elite buffs a starting elite rolls.
#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterLookups.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/statuses/Status.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::characters {
namespace {

// The injury a ForceSpecificInjury or PreventSpecificInjury passive names: its data's text.
std::string injury_named_by(const Passive* p) { return p->data ? p->data->get_string_or("") : std::string(); }

}  // namespace

// Works in order: immunity stops it, then the injury is settled, then prevention is checked
// against the settled one, and only then is it given. Returns the given injury's data, or
// shared_null when nothing was given.
const RukObject& Character::GiveInjury(const std::string& injury_name) {
    const RukObject& injuries = cat_content().injuries;
    if (first_component<CharacterLookup::InjuryImmunity>(entity) || first_component<CharacterLookup::TempInjuryImmunity>(entity))
        return RukObject::shared_null;
    static constexpr const char* kStatInjuries[] = {"str", "dex", "con", "int", "cha", "spd", "lck"};
    // Drawn before it is known whether a random stat is needed, so a call that gets past the
    // immunity check uses up this draw even when the injury is named or forced. Moving it would
    // shift later results of thread_random.
    const std::string stat = kStatInjuries[random_index(7, thread_random)];
    std::string chosen = injury_name;
    // "fade" can't be replaced by a forcing passive, though a preventing one below can still stop
    // it. Any other name, even one the caller chose, gives way to a forced injury; with several
    // forcing passives one is picked at random.
    if (chosen != "fade") {
        const std::vector<Passive*> forced = all_components<CharacterLookup::ForceSpecificInjury>(entity);
        if (!forced.empty())
            chosen = injury_named_by(forced[static_cast<size_t>(random_index(static_cast<int>(forced.size()), thread_random))]);
        else if (chosen.empty())
            chosen = stat;
    }
    // Looks at the final choice, forced or rolled, and ends the call on a match: a prevented
    // injury isn't swapped for another one.
    for (const Passive* p : all_components<CharacterLookup::PreventSpecificInjury>(entity))
        if (injury_named_by(p) == chosen) return RukObject::shared_null;
    // A character without a cat records nothing here but still gets the injury's data returned.
    if (cat) cat->AddInjury(chosen);
    return injuries.child(chosen);
}

std::vector<std::pair<std::string, std::string>> Character::InjuryAltAnimations(const std::string& injury_name) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const RukObject& e : cat_content().injuries.child(injury_name).child("alt_animations")) {
        if (e.is_container()) {
            // A list needs two items to make a pair; a shorter one is skipped, and items past the
            // second are ignored.
            if (e.child_count() >= 2) pairs.emplace_back(e.item(0).get_string_or(""), e.item(1).get_string_or(""));
        } else {
            // A plain text stands for both halves, so "limp" gives the pair ("limp", "limp").
            pairs.emplace_back(e.get_string_or(""), e.get_string_or(""));
        }
    }
    return pairs;
}

// Ids are shared by the whole process and count up from 0 in the order in which new keys are first
// asked for. The prefixes' order is part of the key.
int32_t Character::AnimationSetId(const std::vector<std::string>& prefixes, bool* is_new) {
    static std::mutex mutex;
    static std::map<std::string, int32_t> ids;
    std::string key;
    for (const std::string& p : prefixes) key += p;
    // Held over both the insertion and the read of the size, so two threads can't hand the same
    // new id to different keys.
    std::lock_guard lock(mutex);
    auto [it, added] = ids.try_emplace(key, static_cast<int32_t>(ids.size()));
    if (is_new) *is_new = added;
    return it->second;
}

// Settles the count, rolls buffs against it as a budget, then attaches the passives of everything
// in elite_buffs. Names already listed skip the roll but are still applied. A second call would
// attach the passives and add the labels again.
void Character::RollAndApplyEliteBuffs() {
    const RukObject& props = definition->child("properties");
    Level* level = battle_level();
    const bool boss = kind == CharacterKind::boss;
    if (is_elite && elite_buff_count == 0 && level) {
        // A count set beforehand is kept. Otherwise the later lines win: a rare elite that is also
        // a boss gets the boss count.
        elite_buff_count = level->difficulty.elite_buffs;
        if (rare_elite) elite_buff_count = level->difficulty.rare_elite_buffs;
        if (boss) elite_buff_count = level->difficulty.boss_elite_buffs;
    }
    if (!props.child("can_be_elite").get_bool_or(true)) {
        elite_buff_count = 0;
        is_elite = false;
        elite_buffs.clear();
    }
    const CharacterContent& content = character_content();
    if (elite_buff_count > 0 && elite_buffs.empty()) {
        // Each buff costs its value, which may be a fraction. With a count of 3, a buff worth 2
        // leaves 1, so the next pass offers only buffs worth 1 or less.
        double budget = elite_buff_count;
        const RukObject& banned = props.child("banned_elite_buffs");
        const bool has_corpse = props.child("corpse_health").get_int_or(1) >= 1;
        const TurnControl* control = FindSceneComponent<TurnControl>();
        // Not the round count: an ambush round holds it at 0 while its turns are played.
        const bool battle_began = control && control->battle_began;
        const AdventureState* adv = adventure();
        bool first_pass = true;
        while (budget > 0) {
            const RukObject& table = boss ? content.boss_elite_buffs : content.elite_buffs;
            if (table.child_count() == 0 || !table.is_container()) break;
            std::vector<const RukObject*> candidates;
            for (const RukObject& e : table.children) {
                const double value = e.child("value").get_number_or(1.0);
                // A mod's entry that costs nothing, or less, would be bought for ever.
                if (!(value > 0.0)) {
                    if (first_pass)
                        Logger::warning(std::string(boss ? "data/boss_elite_buffs.ruk" : "data/elite_buffs.ruk") + ": " +
                                            e.name + ": a \"value\" of " + e.child("value").string_value +
                                            " is not above 0; the buff is not rolled",
                                        "content");
                    continue;
                }
                if (value > budget) continue;
                // The limit counts rolls across the level, not per character, and under the bare
                // name, so both tables share a counter for equal names.
                const RukObject& limit = e.child("roll_limit");
                if (limit.exists()) {
                    const int32_t rolled = level ? level->elite_buff_rolls[e.name] : 0;
                    if (rolled >= limit.get_int_or(1)) continue;
                }
                if (!e.child("rollable").get_bool_or(true)) continue;
                if (e.child("specific_chapter").exists() &&
                    e.child("specific_chapter").get_int_or(0) != (adv ? adv->chapter : 0))
                    continue;
                if (e.child("requires_corpse").get_bool_or(false) && !has_corpse) continue;
                if (e.child("only_at_battle_start").get_bool_or(false) && battle_began) continue;
                // elite_buffs holds boss picks with the prefix, so the unique check must compare
                // the prefixed name.
                const std::string listed = boss ? "Boss" + e.name : e.name;
                if (e.child("unique").get_bool_or(false) &&
                    std::find(elite_buffs.begin(), elite_buffs.end(), listed) != elite_buffs.end())
                    continue;
                bool is_banned = false;
                for (const RukObject& b : banned) is_banned = is_banned || b.get_string_or("") == e.name;
                if (is_banned) continue;
                candidates.push_back(&e);
            }
            first_pass = false;
            // Whatever budget is left is dropped when nothing affordable and allowed remains.
            if (candidates.empty()) break;
            const RukObject& pick = *candidates[static_cast<size_t>(random_index(static_cast<int>(candidates.size()), thread_random))];
            // Uses the same default cost of 1 as the filter above, so every pick shrinks the
            // budget and the loop ends.
            budget -= pick.child("value").get_number_or(1.0);
            elite_buffs.push_back(boss ? "Boss" + pick.name : pick.name);
            if (pick.child("roll_limit").exists() && level) ++level->elite_buff_rolls[pick.name];
        }
    }
    if (elite_buff_count < 0) elite_buff_count = 0;
    for (const std::string& n : elite_buffs) {
        bool from_boss_table = false;
        const RukObject& d = content.GetEliteBuff(n, boss, &from_boss_table);
        for (const RukObject& p : d.child("passives")) {
            Passive* made = attach_passive(p.name, this, p, true);
            if (made && made->IsStatus()) static_cast<Status*>(made)->make_permanent();
        }
        // The prefix is taken off and put back only for a buff found in the boss table, so the
        // label tells where the data came from.
        const std::string bare = n.rfind("Boss", 0) == 0 ? n.substr(4) : n;
        elite_buff_labels.push_back(from_boss_table ? "Boss" + bare : bare);
    }
    if (!elite_buffs.empty()) {
        // A fifth of the way from white to (0.7, 0.5, 0.5): red is 1 - 0.3 * 0.2 = 0.94, green and
        // blue are 0.9.
        color_multiply = {static_cast<float>(1 - (1 - 0.7) * 0.2), static_cast<float>(1 - (1 - 0.5) * 0.2),
                          static_cast<float>(1 - (1 - 0.5) * 0.2)};
        // The art was set up before the roll: it takes the elite's tint now.
        if (director) character_view(*director).tint_art(*this, color_multiply);
    }
}

}  // namespace brennic::characters
