// Level-up: whether a cat may level, which classes feed its choices, the pool pickers, and the
// level-up with every choice made at random.
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"

namespace brennic::cats {
namespace {

// Decides whether a cat may level and which classes feed its choices, and carries out a level-up
// with the choices drawn at random. The three pool pickers share one filter-then-draw template and
// differ in what they compare a name with: known spells, the first two passive slots, or the last
// two. Each returns a list of one name, or an empty list when nothing qualifies. LevelUpAtRandom
// raises the level first, then gives a stat, then the reward for the new level; it does not call
// CanLevelUp, so callers check that themselves.
template <class Candidate>
std::vector<std::string> pick_candidate(const std::vector<std::string>& pool, Candidate candidate, Random& r) {
    std::vector<size_t> at;
    for (size_t i = 0; i < pool.size(); ++i)
        if (candidate(pool[i])) at.push_back(i);
    // Returning before the draw also leaves the random stream untouched when nothing qualifies.
    if (at.empty()) return {};
    // The draw is over the collected positions, so each eligible entry has one place; a name
    // listed twice in the pool has two.
    return {pool[at[static_cast<size_t>(random_index(static_cast<int>(at.size()), r))]]};
}

// Keeps the order of first appearance, so the result follows the order of the effect entries.
void append_unique(std::vector<std::string>& list, const std::string& name) {
    for (const std::string& n : list)
        if (n == name) return;
    list.push_back(name);
}

}  // namespace

std::vector<std::string> pick_unknown_ability(const std::vector<std::string>& pool, const CatData& cat, Random& r) {
    // Spells are compared with same_base_ability rather than by plain equality, so a known spell
    // can rule out a name that is spelled differently.
    return pick_candidate(pool, [&](const std::string& name) {
        for (const std::string& spell : cat.abilities.spells)
            if (same_base_ability(name, spell)) return false;
        return true;
    }, r);
}

std::vector<std::string> pick_new_passive(const std::vector<std::string>& pool, const CatData& cat, Random& r) {
    return pick_candidate(pool, [&](const std::string& name) {
        return name != cat.abilities.passive_slots[0].name && name != cat.abilities.passive_slots[1].name;
    }, r);
}

std::vector<std::string> pick_new_disorder(const std::vector<std::string>& pool, const CatData& cat, Random& r) {
    return pick_candidate(pool, [&](const std::string& name) {
        return name != cat.abilities.passive_slots[2].name && name != cat.abilities.passive_slots[3].name;
    }, r);
}

bool CatData::CanLevelUp() const {
    if (IsKitten()) return false;
    const CatContent& content = cat_content();
    for (int k = 0; k < EquipmentSlots::kCount; ++k) {
        const Equipment& item = equipment[k];
        if (item.id == -1) continue;
        // An item blocks levelling when the field is a true Bool; a value of another type, such as
        // the number 1, does not count.
        const RukObject& prevent = content.items.child(item.name).child("prevent_level_up");
        if (prevent.type == RukObject::Type::Bool && prevent.bool_value) return false;
    }
    return true;
}

std::vector<std::string> CatData::GetLevelUpClasses() const {
    std::vector<std::string> classes;
    // Overrides replace the cat's own class instead of joining it: with class A and override
    // entries B, B the list is just B.
    const auto overrides = collect_effect_entries("LevelUpClassOverride");
    if (overrides.empty())
        classes.push_back(class_name);
    else
        for (const RukObject* e : overrides) append_unique(classes, e->get_string_or(""));
    if (const CatGame* game = current_cat_game(); game && game->HasGlobalTag("all_cats_are_jester"))
        classes = {"Jester"};
    // Added after the Jester replacement, so these classes survive it: under that tag, an entry C
    // gives Jester, C.
    for (const RukObject* e : collect_effect_entries("MulticlassLevelUp")) append_unique(classes, e->get_string_or(""));
    return classes;
}

void CatData::LevelUpAtRandom() {
    Random& r = thread_random;
    const CatContent& content = cat_content();
    const RukObject& definition = content.class_definition(class_name);
    // The switch below reads the new level, so a cat going from 4 to 5 gets the reward of case 5.
    ++level;

    std::vector<std::string> names;
    for (const RukObject& v : definition.child("levelup_stats")) names.push_back(v.get_string_or(""));
    if (!names.empty()) {
        const std::string& stat = names[static_cast<size_t>(random_index(static_cast<int>(names.size()), r))];
        const int i = CatStats::index_of(stat);
        if (stat == "con") {
            // Constitution is read before the gain because the health adjustment is handed the old
            // value; reading it after hold_add would lose it.
            const int32_t old_con = GetStats().con;
            hold_add(permanent_stats.con, 1);
            AdjustHealthForConstitution(old_con);
        } else if (i >= 0) {
            hold_add(permanent_stats[i], 1);
        }
    }
    const RukObject& abilities_pool = definition.child("ability_pool");
    const RukObject& passives_pool = definition.child("passive_pool");
    // Level 1 has no case in the switch, so it also takes the default branch's stat change on top
    // of these two.
    if (level == 1) {
        LearnRandomAbility(abilities_pool);
        LearnRandomPassive(passives_pool);
    }
    switch (level) {
        case 2:
        case 5: LearnRandomAbility(abilities_pool); break;
        case 3: LearnRandomPassive(passives_pool); break;
        case 4:
        case 8: permanent_stats.mutate(2, 0, -9999, 9999, false); break;
        case 6:
            // A slot that cannot be upgraded returns false and another is drawn. The limit of 100
            // tries ends the loop for a cat with nothing left to upgrade.
            for (int t = 0; t < 100; ++t)
                if (UpgradeAbility(random_index(4, r))) break;
            break;
        case 7:
            for (int t = 0; t < 100; ++t)
                if (UpgradePassive(random_index(2, r))) break;
            break;
        case 9:
            for (int t = 0; t < 100; ++t) {
                // One number picks the kind and the other the slot: 0.7 and 0.6 try passive slot
                // 1, while 0.3 and 0.6 try ability slot 2. Both are redrawn on each try, so a
                // failed passive can be followed by an ability.
                const double u1 = random_unit(r);
                const double u2 = random_unit(r);
                const bool done = u1 >= 0.5 ? UpgradePassive(static_cast<int>(u2 * 2))
                                            : UpgradeAbility(static_cast<int>(u2 * 4));
                if (done) break;
            }
            break;
        default: permanent_stats.mutate(1, 0, -9999, 9999, false); break;
    }
}

}  // namespace brennic::cats
