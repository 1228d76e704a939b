/*
 * Raises a cat by one level and rolls the choices it is offered for it, then applies the one
 * taken. begin sets up the pools, the generator, the rerolls and the multipliers, and RollOffer
 * turns the level's requests into options through RollOption, draw and the Roll functions. Rolled
 * options pile up in one list that rerolls extend, so later rolls can see what was offered before
 * and shown returns the newest batch. select_option changes the cat at once or asks for a slot,
 * and in that case answer_slot finishes the change. The rolls share one generator, so adding,
 * dropping or reordering a draw changes the options that follow it.
 */
#include "game/rules/cats/LevelUpOffer.h"

#include <algorithm>
#include <array>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/StartupTables.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include "util/core/HeldInt.h"

namespace brennic::cats {
namespace {

constexpr const char* kNone = "None";
// The stat arrays run in parallel with CatStats::kKeys and with the indices of permanent_stats, so
// a change of order has to be made in all of them together.
constexpr std::array<const char*, 7> kStatNames = {"Strength", "Dexterity",    "Constitution", "Intelligence",
                                                   "Speed",    "Charisma",     "Luck"};
constexpr std::array<const char*, 7> kStatImages = {"[img:str]", "[img:dex]", "[img:con]", "[img:int]",
                                                    "[img:spd]", "[img:cha]", "[img:lck]"};
constexpr std::array<const char*, 7> kStatDescriptions = {
    "LEVELUP_CHOICE_STATS_STR", "LEVELUP_CHOICE_STATS_DEX", "LEVELUP_CHOICE_STATS_CON", "LEVELUP_CHOICE_STATS_INT",
    "LEVELUP_CHOICE_STATS_SPD", "LEVELUP_CHOICE_STATS_CHA", "LEVELUP_CHOICE_STATS_LCK"};

bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::u16string text(const std::string& key) { return strings_database().get_text(key); }

// A definition's class: the text form of its value, "Colorless" for anything else.
std::string class_of(const RukObject& value) {
    if (value.type == RukObject::Type::String || value.type == RukObject::Type::Number ||
        value.type == RukObject::Type::Bool)
        return value.get_string();
    return "Colorless";
}

// Appends, so loading several classes into one pool adds them up. Empty names are dropped and an
// empty ok accepts every name. Duplicates stay: a name listed twice gets two entries and so a
// greater chance in pick_new.
void add_list(std::vector<std::string>& names, const RukObject& list, const std::function<bool(const std::string&)>& ok) {
    for (const RukObject& entry : list) {
        const std::string name = entry.get_string_or("");
        if (name.empty()) continue;
        if (!ok || ok(name)) names.push_back(name);
    }
}

// Without a current game no tag counts as set, so RollOffer then goes by the level table.
bool has_global_tag(const std::string& tag) {
    const CatGame* game = current_cat_game();
    return game != nullptr && game->HasGlobalTag(tag);
}

// The options the level's table asks for; a request with two kinds tries the second when the
// first cannot be filled. Index 3 is the fourth option with rerolls left, 4 without.
struct LevelRow {
    const char* prompt;
    std::array<std::vector<int32_t>, 5> requests;
};

// Level 10 and above share the default row; RollOffer handles levels below 1 before it asks. The
// tutorial flag changes a single request, the second option of level 2.
LevelRow row_of_level(int32_t level, bool tutorial_away_from_boss) {
    switch (level) {
        case 1:
        case 5: return {"LEVELUP_PROMPT_ACTIVE", {{{1}, {1}, {2}, {4}, {14}}}};
        case 2: return {"LEVELUP_PROMPT_ACTIVE", {{{1}, {tutorial_away_from_boss ? 16 : 1}, {2}, {4}, {14}}}};
        case 3: return {"LEVELUP_PROMPT_PASSIVE", {{{11}, {11}, {13}, {13}, {15}}}};
        case 4:
        case 8: return {"LEVELUP_PROMPT_STAT", {{{6}, {6}, {6}, {6}, {6}}}};
        case 6: return {"LEVELUP_PROMPT_UPGRADE_ACTIVE", {{{8}, {8}, {8}, {8}, {8}}}};
        case 7: return {"LEVELUP_PROMPT_UPGRADE_PASSIVE", {{{9, 11}, {9, 11}, {11}, {13}, {15}}}};
        case 9: return {"LEVELUP_PROMPT_UPGRADE_ACTIVE", {{{9, 2}, {9, 11}, {9, 2}, {9, 13}, {9, 15}}}};
        default: return {"LEVELUP_PROMPT_STAT", {{{7}, {7}, {7}, {7}, {7}}}};
    }
}

// Gives 1 for a passive the cat does not hold, so the upgrade text built from it shows level 2.
int32_t held_passive_level(const CatData& cat, const std::string& name) {
    for (const CatPassiveSlot& slot : cat.abilities.passive_slots)
        if (slot.name == name) return slot.level;
    return 1;
}

}  // namespace

// Takes either the full name, which RollStat stores as the option key, or the CatStats key, which
// the automatic stat uses for "int". Gives -1 for anything else, an empty name included, and
// callers must test for that before indexing.
int32_t levelup_stat_index(const std::string& name) {
    for (size_t i = 0; i < kStatNames.size(); ++i)
        if (name == kStatNames[i] || name == CatStats::kKeys[i]) return int32_t(i);
    return -1;
}

void LevelUpPool::AddAbilities(const RukObject& list, const std::function<bool(const std::string&)>& unlocked) {
    add_list(names, list, unlocked);
}

void LevelUpPool::AddPassives(const RukObject& list, const std::function<bool(const std::string&)>& unlocked) {
    add_list(names, list, unlocked);
}

bool LevelUpPool::contains(const std::string& name) const { return listed(names, name); }

// Meant to run once per offer, before any other call: it stores the cat pointer that the other
// methods follow without a test, and it appends to the lists and pools instead of resetting them.
// The cat has to outlive the offer.
void LevelUpOffer::begin(CatData& levelled, LevelUpRun given) {
    cat = &levelled;
    run = std::move(given);
    // The new level must be in place first, since the generator, the table row, the level 1 bonus
    // and the automatic stat all read it.
    ++cat->level;
    for (const RukObject* e : cat->collect_effect_entries("UpgradeLevelUpClassActives"))
        upgrade_active_classes.push_back(e->get_string_or(""));
    for (const RukObject* e : cat->collect_effect_entries("UpgradeLevelUpClassPassives"))
        upgrade_passive_classes.push_back(e->get_string_or(""));
    BuildPools({});
    Random seeded;
    // The generator depends on nothing but the cat's seed and its new level, so the same cat in
    // the same state is given the same offer again.
    random_seed(seeded, uint64_t(cat->seed));
    random = random_jump(seeded, cat->level);

    rerolls = cat->class_name == "Jester" ? 1 : 0;
    for (const RukObject* e : cat->collect_effect_entries("AddLevelUpRerolls"))
        if (e->type == RukObject::Type::Number) hold_add(rerolls, held_from_double(e->number_value));
    // Taken after all additions, so that rerolls < initial_rerolls means exactly that a reroll has
    // been spent; jester_like relies on it.
    initial_rerolls = rerolls;
    for (const RukObject* e : cat->collect_effect_entries("AddLevelUpStatMultiplier"))
        if (e->type == RukObject::Type::Number) hold_add(stat_multiplier, held_from_double(e->number_value));

    // The chance that pick_new passes over a complicated name falls by a quarter for each counted
    // offer of this class: 1.0 at a count of 0, 0.75 at 1, 0.25 at 3 and 0 from 4 on. Without a
    // game the count is 0. It has to be set before the first roll below.
    complicated_skip_chance = 0.0;
    if (!run.treat_all_unlocked) {
        const CatGame* game = current_cat_game();
        const int64_t seen =
            game != nullptr ? game->GetIntProperty("SeenLevelupActiveAbilitiesCounter_" + cat->class_name, 0) : 0;
        complicated_skip_chance = std::max(0.0, 1.0 - 0.25 * double(seen));
    }

    // The first level also gives a class passive outright. It is rolled before the offer, so it
    // takes its draws first and the offer's exclusions are read from the slots afterwards.
    // RollOption may have fallen back to another kind, hence the type test; such a result is
    // dropped.
    if (cat->level == 1) {
        const LevelUpOption bonus = RollOption(kRollClassPassive);
        if (bonus.type == LevelUpOption::NewPassive && cat->AddPassive(bonus.key, -1, bonus.amount)) {
            std::u16string line = text("LEVELUP_BONUS_PASSIVE");
            const std::u16string token = u"{passive}";
            const std::u16string shown = content::SpawnDatabase::PassiveName(bonus.key, 1, cat);
            // Replaces every occurrence of the token. The search goes on behind the inserted name,
            // so a name that itself held the token could not keep the loop running forever.
            for (size_t at = line.find(token); at != std::u16string::npos; at = line.find(token, at + shown.size()))
                line.replace(at, token.size(), shown);
            bonus_passive_text = u"\n" + line;
        }
    }

    // Rolled before the automatic stat is added, so the luck read by these rolls does not yet
    // include this level's point.
    RollOffer();

    const RukObject& stats = cat_content().class_definition(cat->class_name).child("levelup_stats");
    if (stats.child_count() > 0 && stats.is_container())
        auto_stat = stats.item(random_index(stats.child_count(), random)).get_string_or("");
    // Replaces the stat after the draw above was made, so the generator has moved on by the same
    // amount and later rerolls are not affected by the replacement.
    if (run.act == 0 && !run.boss_node) auto_stat = "int";
    const int32_t stat = levelup_stat_index(auto_stat);
    // Levels 1 to 9 give the automatic stat. An empty or unknown name has index -1 and gives
    // nothing, and auto_stat_applied is then left as it was.
    if (cat->level < 10 && stat >= 0) {
        // Constitution goes through its own method here and in select_option; the other stats are
        // added to the array directly.
        if (stat == CatStats::index_of("con"))
            cat->AddPermanentConstitution(stat_multiplier);
        else
            hold_add(cat->permanent_stats[stat], stat_multiplier);
        auto_stat_applied = true;
    }
}

// Appends to the pools, so a rebuild needs ClearPools first. An empty list stands for the cat's
// own level-up classes; Reroll passes "Jester" instead. multiclass is set here but not cleared, so
// a cat with two classes remains multiclass after its pools are rebuilt for Jester alone.
void LevelUpOffer::BuildPools(std::vector<std::string> classes) {
    if (classes.empty()) classes = cat->GetLevelUpClasses();
    if (classes.size() >= 2) multiclass = true;
    const CatContent& content = cat_content();
    const RukObject& colorless = content.class_definition("Colorless");
    const char* tutorial_actives =
        run.boss_node ? "tutorial_levelup_active_pool_2" : "tutorial_levelup_active_pool";
    const auto& abilities_ok = run.ability_unlocked;
    const auto& passives_ok = run.passive_unlocked;
    for (const std::string& c : classes) {
        const RukObject& definition = content.class_definition(c);
        // In act 0 the class pools come from the tutorial lists under "Colorless", whatever the
        // class is, and the complicated lists stay empty, so pick_new then passes over nothing.
        if (run.act != 0) {
            class_actives.AddAbilities(content.GetAbilityPool(c), abilities_ok);
            class_passives.AddPassives(content.GetPassivePool(c), passives_ok);
            complicated_abilities.AddAbilities(definition.child("complicated_abilities"), {});
            complicated_passives.AddPassives(definition.child("complicated_passives"), {});
        } else {
            class_actives.AddAbilities(colorless.child(tutorial_actives), abilities_ok);
            class_passives.AddPassives(colorless.child("tutorial_levelup_passive_pool"), passives_ok);
        }
        // The other-class pools are a subset by class: for a cat of class A that levels with A and
        // B, the class pools get both and these get B alone. The tutorial lists do not apply here.
        if (c != cat->class_name) {
            other_class_actives.AddAbilities(content.GetAbilityPool(c), abilities_ok);
            other_class_passives.AddPassives(content.GetPassivePool(c), passives_ok);
        }
        // Groups are keyed by name, so groups of the same name in two classes merge into one, and
        // holding an ability of either closes the merged group.
        for (const RukObject& group : definition.child("ability_groups"))
            ability_groups[group.name].AddAbilities(group, abilities_ok);
    }
    if (run.act != 0) {
        colorless_actives.AddAbilities(content.GetAbilityPool("Colorless"), abilities_ok);
        colorless_passives.AddPassives(content.GetPassivePool("Colorless"), passives_ok);
    } else {
        colorless_actives.AddAbilities(colorless.child(tutorial_actives), abilities_ok);
        colorless_passives.AddPassives(colorless.child("tutorial_levelup_passive_pool"), passives_ok);
    }
    jester_actives.AddAbilities(content.GetAbilityPool("Jester"), abilities_ok);
    jester_passives.AddPassives(content.GetPassivePool("Jester"), passives_ok);
}

void LevelUpOffer::ClearPools() {
    ability_groups.clear();
    for (LevelUpPool* pool : {&class_actives, &other_class_actives, &colorless_actives, &class_passives,
                              &other_class_passives, &colorless_passives, &complicated_abilities,
                              &complicated_passives, &jester_actives, &jester_passives})
        pool->names.clear();
}

// Spells the cat holds are reduced to their base names, because the pools are compared by name and
// an upgraded spell would otherwise not block its base form.
std::vector<std::string> LevelUpOffer::ExcludedAbilities() const {
    std::vector<std::string> out;
    for (const std::string& spell : cat->abilities.spells)
        if (spell != kNone) out.emplace_back(base_ability_name(spell));
    for (const LevelUpOption& o : options)
        if (o.type == LevelUpOption::NewAbility) out.push_back(o.key);
    return out;
}

// Disorders and passives share the slots, so they exclude each other's names as well. Options from
// earlier batches are still in the list, which keeps a reroll from bringing back a passive already
// turned down.
std::vector<std::string> LevelUpOffer::ExcludedPassives() const {
    std::vector<std::string> out;
    for (const CatPassiveSlot& slot : cat->abilities.passive_slots)
        if (slot.name != kNone) out.push_back(slot.name);
    for (const LevelUpOption& o : options)
        if (o.type == LevelUpOption::NewPassive || o.type == LevelUpOption::Disorder) out.push_back(o.key);
    return out;
}

// A group is open while none of its members is held or offered: one taken ability closes all of
// it. The test for an empty pool matters because a group without members would otherwise pass as
// open and then yield nothing.
std::vector<std::string> LevelUpOffer::OpenAbilityGroups() const {
    const std::vector<std::string> excluded = ExcludedAbilities();
    std::vector<std::string> out;
    for (const auto& [name, pool] : ability_groups) {
        if (pool.names.empty()) continue;
        bool open = true;
        for (const std::string& n : pool.names) open = open && !listed(excluded, n);
        if (open) out.push_back(name);
    }
    return out;
}

// Gives an empty name when nothing is left, which can happen with a filled pool if each remaining
// name is complicated and the skip chance is 1. The callers turn that into an Error option, and
// RollOption moves on to a fallback.
std::string LevelUpOffer::pick_new(const LevelUpPool& pool, const std::vector<std::string>& excluded,
                                   const LevelUpPool& complicated) {
    std::vector<std::string> candidates;
    for (const std::string& name : pool.names) {
        if (listed(excluded, name)) continue;
        // Drawn for each name that is not excluded, even if it is not complicated or the chance is
        // 0, so the number of draws does not depend on the skip chance. At a chance of 0.75 a
        // complicated name goes with u = 0.6 and stays with u = 0.8.
        const double u = random_unit(random);
        if (u < complicated_skip_chance && complicated.contains(name)) continue;
        candidates.push_back(name);
    }
    if (candidates.empty()) return {};
    return candidates[size_t(random_index(int(candidates.size()), random))];
}

LevelUpOption LevelUpOffer::RollAbility(const LevelUpPool& pool) {
    const std::string name = pick_new(pool, ExcludedAbilities(), complicated_abilities);
    if (name.empty()) return error_option();
    LevelUpOption o;
    o.type = LevelUpOption::NewAbility;
    o.key = name;
    // The class is looked up under the picked name, before the key may change to the next level's
    // name.
    const std::string cls = class_of(cat_content().ability_definitions.child(o.key).child("meta").child("class"));
    // An ability already at its top level is offered as it is, not as no ability at all.
    if (listed(upgrade_active_classes, cls)) o.key = cat_content().NextLevelAbilityName(o.key, true);
    return o;
}

LevelUpOption LevelUpOffer::RollPassive(const LevelUpPool& pool) {
    const std::string name = pick_new(pool, ExcludedPassives(), complicated_passives);
    if (name.empty()) return error_option();
    LevelUpOption o;
    o.type = LevelUpOption::NewPassive;
    o.key = name;
    // A passive keeps its key when it is upgraded and carries its level in amount, unlike an
    // ability, whose level is part of its name.
    o.amount = listed(upgrade_passive_classes, class_of(passive_definition(o.key).child("class"))) ? 2 : 1;
    return o;
}

// Unlike the other passives, disorders are read straight from the content pool, with neither an
// unlock test nor a skip for complicated ones.
LevelUpOption LevelUpOffer::RollDisorder(const std::string& pool_name) {
    const std::vector<std::string> excluded = ExcludedPassives();
    std::vector<std::string> candidates;
    for (const RukObject& entry : cat_content().passive_pools.child(pool_name)) {
        const std::string name = entry.get_string_or("");
        if (!name.empty() && !listed(excluded, name)) candidates.push_back(name);
    }
    if (candidates.empty()) return error_option();
    LevelUpOption o;
    o.type = LevelUpOption::Disorder;
    o.key = candidates[size_t(random_index(int(candidates.size()), random))];
    o.amount = 1;
    return o;
}

// Shuffles the seven stats and takes the first that is missing from the window of recent options.
// The options of the current batch rolled so far are already in the list, so its size modulo 4
// tells how far the batch has come.
LevelUpOption LevelUpOffer::RollStat(int32_t points) {
    std::vector<std::string> stats(kStatNames.begin(), kStatNames.end());
    random_shuffle(stats, random);
    // Drawn whether or not it ends up as the key, so each stat roll uses the generator in the same
    // way.
    const std::string fallback = random_pick(stats, random);
    // The window: since the last full cycle of seven stat options, and at least this batch of
    // four, so that a batch never repeats a stat while another is still missing.
    size_t cycle_start = 0;
    int32_t count = 0;
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].type == LevelUpOption::Stat && ++count % 7 == 0) cycle_start = i + 1;
    // With five stat options so far, no cycle is complete and the window starts at 0, leaving two
    // stats to choose from. With seven, the cycle starts at 7 but the batch at 4, so the window is
    // 4 and the eighth option avoids the last three. With nine, the cycle start 7 lies before the
    // batch start 8 and is used.
    const size_t window = std::min(cycle_start, options.size() - options.size() % 4);
    std::vector<std::string> seen;
    for (size_t i = window; i < options.size(); ++i)
        if (options[i].type == LevelUpOption::Stat) seen.push_back(options[i].key);
    LevelUpOption o;
    o.type = LevelUpOption::Stat;
    o.key = fallback;
    for (const std::string& s : stats)
        if (!listed(seen, s)) {
            o.key = s;
            break;
        }
    // The multiplier is already in the amount, so select_option adds it as it stands: 2 points at
    // a multiplier of 2 give an option of 4.
    o.amount = held_product(points, stat_multiplier);
    return o;
}

// The key stays the spell's current name, not the upgraded one: select_option finds the slot by it
// and FillOptionText works out the next name from it. Spells without a next level and upgrades
// offered in any batch so far are left out.
LevelUpOption LevelUpOffer::RollAbilityUpgrade() {
    std::vector<std::string> candidates;
    for (const std::string& spell : cat->abilities.spells) {
        if (cat_content().NextLevelAbilityName(spell) == kNone) continue;
        bool offered = false;
        for (const LevelUpOption& o : options) offered = offered || (o.type == LevelUpOption::UpgradeAbility && o.key == spell);
        if (!offered) candidates.push_back(spell);
    }
    if (candidates.empty()) return error_option();
    LevelUpOption o;
    o.type = LevelUpOption::UpgradeAbility;
    o.key = candidates[size_t(random_index(int(candidates.size()), random))];
    return o;
}

// Looks at the first two passive slots alone, and a passive at level 2 or more is not offered
// again.
LevelUpOption LevelUpOffer::RollPassiveUpgrade() {
    std::vector<std::string> candidates;
    for (int i = 0; i < 2; ++i) {
        const CatPassiveSlot& slot = cat->abilities.passive_slots[size_t(i)];
        if (slot.level >= 2 || slot.name == kNone) continue;
        bool offered = false;
        for (const LevelUpOption& o : options)
            offered = offered || (o.type == LevelUpOption::UpgradePassive && o.key == slot.name);
        if (!offered) candidates.push_back(slot.name);
    }
    if (candidates.empty()) return error_option();
    LevelUpOption o;
    o.type = LevelUpOption::UpgradePassive;
    o.key = candidates[size_t(random_index(int(candidates.size()), random))];
    return o;
}

// A cat of another class counts as Jester-like once it has spent a reroll and has the effect, so
// its first batch is rolled by the ordinary rules.
bool LevelUpOffer::jester_like() const {
    if (cat->class_name == "Jester") return true;
    return rerolls < initial_rerolls && !cat->collect_effect_entries("JesterLevelUpRerolls").empty();
}

// Makes one attempt at one resolved kind. An Error result says that the kind cannot be filled now;
// choosing what comes next is left to RollOption.
LevelUpOption LevelUpOffer::draw(int32_t kind) {
    switch (kind) {
        case kRollGroupAbility: {
            const std::vector<std::string> open = OpenAbilityGroups();
            if (open.empty()) return error_option();
            // The members of an open group are all free, yet the roll can still fail if each of
            // them is passed over as complicated.
            return RollAbility(ability_groups[random_pick(open, random)]);
        }
        case kRollClassAbility: return RollAbility(class_actives);
        case kRollOtherClassAbility: return RollAbility(other_class_actives);
        case kRollColorlessAbility: return RollAbility(colorless_actives);
        case kRollJesterAbility: return RollAbility(jester_actives);
        case kRollClassPassive: return RollPassive(class_passives);
        case kRollOtherClassPassive: return RollPassive(other_class_passives);
        case kRollColorlessPassive: return RollPassive(colorless_passives);
        case kRollJesterPassive: return RollPassive(jester_passives);
        case kRollStatWithHeal:
        case kRollDoubleStatWithHeal: {
            LevelUpOption o = RollStat(kind == kRollStatWithHeal ? 1 : 2);
            o.full_heal = 1;
            return o;
        }
        case kRollStatPlain: return RollStat(1);
        case kRollAbilityUpgrade: return RollAbilityUpgrade();
        case kRollPassiveUpgrade: return RollPassiveUpgrade();
        case kRollAnyUpgrade: {
            // The draw decides which kind of upgrade is tried first, not which one is given: the
            // other follows if the first has no candidate, and Error means that neither has.
            if (random_unit(random) >= 0.5) {
                LevelUpOption o = RollPassiveUpgrade();
                return o.type != LevelUpOption::Error ? o : RollAbilityUpgrade();
            }
            LevelUpOption o = RollAbilityUpgrade();
            return o.type != LevelUpOption::Error ? o : RollPassiveUpgrade();
        }
        // Goes round the pools and exclusions, so this request can be filled at any time and may
        // repeat.
        case kRollSunburn: {
            LevelUpOption o;
            o.type = LevelUpOption::NewAbility;
            o.key = "Sunburn";
            return o;
        }
        case kRollItem: {
            if (!run.roll_item) return error_option();
            // Luck 5 is neutral: luck 8 gives a bias of 0.3 and luck 3 one of -0.2.
            const double bias = (cat->GetStats().lck - 5.0) * 0.1;
            std::string name;
            // Rolls again while the item is among the last twelve options, which are three batches
            // of four. The limit keeps a small item pool from looping forever; after 100 tries the
            // last item stands, repeated or not. An empty name matches no option and so ends the
            // loop at once.
            for (int t = 0; t < 100; ++t) {
                name = run.roll_item(bias, random);
                bool recent = false;
                for (size_t i = options.size() > 12 ? options.size() - 12 : 0; i < options.size(); ++i)
                    recent = recent || (options[i].type == LevelUpOption::Item && options[i].key == name);
                if (!recent) break;
            }
            if (name.empty()) return error_option();
            LevelUpOption o;
            o.type = LevelUpOption::Item;
            o.key = name;
            o.item = Equipment(name);
            return o;
        }
        case kRollDisorder: return RollDisorder("all_disorders");
        default: return error_option();
    }
}

// Turns a list of kinds into one option. Each step resolves the front kind to a concrete one,
// draws it, and on Error goes on to the next kind in the list or, after the last, to the fallback
// table. The result is an Error option only if the requests run out.
LevelUpOption LevelUpOffer::RollOption(std::vector<int32_t> kinds) {
    // A Jester-like cat turns a colorless passive into a class passive, whose fallback is the
    // colorless passive again: with an empty class pool that chain would never end. Past this
    // many steps the request is a stat with a heal, which is always there.
    constexpr int kMaxSteps = 64;
    for (int step = 0; !kinds.empty(); ++step) {
        if (step == kMaxSteps) kinds = {kRollStatWithHeal};
        int32_t k = kinds.front();
        if (k == kRollNoOption) return error_option();
        const auto& spells = cat->abilities.spells;
        const auto& passives = cat->abilities.passive_slots;
        // The "IfRoom" kinds become the plain colorless ones while a slot is free, one of the
        // first two in the case of passives, and a stat with a heal otherwise. This comes before
        // the rewrites below so that they also apply to the resolved kind.
        if (k == kRollColorlessAbilityIfRoom)
            k = std::find(spells.begin(), spells.end(), kNone) != spells.end() ? kRollColorlessAbility : kRollStatWithHeal;
        else if (k == kRollColorlessPassiveIfRoom)
            k = passives[0].name == kNone || passives[1].name == kNone ? kRollColorlessPassive : kRollStatWithHeal;
        // Set when the Jester rule has chosen the pool, so that the multiclass and luck rules
        // below do not redirect the request a second time.
        bool changed = false;
        if (jester_like()) {
            if (k == kRollGroupAbility) {
                k = kRollClassAbility;
                changed = true;
            } else if (k == kRollColorlessPassive) {
                k = multiclass ? kRollOtherClassPassive : kRollClassPassive;
                changed = true;
            }
        }
        if (!changed) {
            // Luck above or below 5 moves both sides of the comparison. At luck 7, h is 2: a
            // colorless passive becomes a class passive if the roll, made with -0.2, is under 0.2,
            // and a colorless ability becomes a class ability under 0.39. A multiclass cat goes to
            // its other classes without a draw.
            const double h = cat->GetStats().lck - 5.0;
            if (k == kRollColorlessPassive) {
                if (multiclass)
                    k = kRollOtherClassPassive;
                else if (random_luck_roll(-0.1 * h, random) < 0.1 + 0.05 * h)
                    k = kRollClassPassive;
            } else if (k == kRollColorlessAbility) {
                if (multiclass)
                    k = kRollOtherClassAbility;
                else if (random_luck_roll(-0.1 * h, random) < 0.25 + 0.07 * h)
                    k = kRollClassAbility;
            }
        }
        LevelUpOption o = draw(k);
        if (o.type != LevelUpOption::Error) return o;
        // The request's own second kind comes before the table: for {9, 11} a failed 9 leads to
        // 11, and the fallback is looked up only if that fails too.
        if (kinds.size() >= 2) {
            kinds.erase(kinds.begin());
            continue;
        }
        // Looked up for the kind as rewritten above, not as requested. A negative entry ends the
        // chain: the next step sees kRollNoOption and returns the Error option.
        const int32_t fallback = director::levelup_fallback(k);
        kinds = {fallback < 0 ? kRollNoOption : fallback};
    }
    return error_option();
}

// Appends a batch of four to the options and sets the prompt; earlier batches stay, since the
// exclusions and the stat window read them. The order of the tests is a ranking: superchaos goes
// before the quests, and at level 9 with both quest tags the disorders win over the items.
void LevelUpOffer::RollOffer() {
    const size_t first = options.size();
    const int32_t level = cat->level;
    // Read after Reroll has counted down, so the batch bought with the last reroll already uses
    // the column for no rerolls left.
    const bool rerolls_left = rerolls >= 1;
    if (has_global_tag("superchaos_levelups")) {
        prompt = "LEVELUP_PROMPT_CHAOS";
        std::vector<int32_t> primary = {18, 19, 10, 6}, backup = {18, 19, 6};
        // The comma joins both additions under the one condition, so the lists grow together. With
        // both quest tags the first choice falls on each of six kinds with equal chance, and the
        // second is used if the first cannot be filled.
        if (has_global_tag("item_levelup_quest")) primary.push_back(17), backup.push_back(17);
        if (has_global_tag("disorder_levelup_quest")) primary.push_back(20), backup.push_back(20);
        for (int i = 0; i < 4; ++i) {
            const int32_t a = primary[size_t(random_index(int(primary.size()), random))];
            const int32_t b = backup[size_t(random_index(int(backup.size()), random))];
            options.push_back(RollOption({a, b}));
        }
    } else if (has_global_tag("disorder_levelup_quest") && (level == 3 || level == 7 || level == 9)) {
        prompt = "LEVELUP_PROMPT_DISORDER";
        for (int i = 0; i < 4; ++i) options.push_back(RollOption(kRollDisorder));
    } else if (has_global_tag("item_levelup_quest") &&
               (level == 1 || level == 2 || level == 5 || level == 6 || level == 9)) {
        prompt = "LEVELUP_PROMPT_ITEM";
        for (int i = 0; i < 4; ++i) options.push_back(RollOption(kRollItem));
    } else if (level < 1) {
        prompt = "LEVELUP_PROMPT_ERROR";
    } else {
        const LevelRow row = row_of_level(level, run.act == 0 && !run.boss_node);
        prompt = row.prompt;
        // The first three options use columns 0 to 2; the fourth uses column 3 while a reroll is
        // left and column 4 otherwise. At level 3 that is 13 or 15.
        for (int i = 0; i < 4; ++i) options.push_back(RollOption(row.requests[size_t(i == 3 && !rerolls_left ? 4 : i)]));
    }
    // Starts at this batch, since the options before it have had their texts filled already.
    for (size_t i = first; i < options.size(); ++i) FillOptionText(options[i]);
}

// Writes the shown texts from the type, key and amount and changes none of these, so the option
// can still be applied by its key afterwards.
void LevelUpOffer::FillOptionText(LevelUpOption& o) const {
    using content::SpawnDatabase;
    switch (o.type) {
        case LevelUpOption::Stat: {
            const int32_t i = levelup_stat_index(o.key);
            o.label = text("LEVELUP_CHOICE_STATS");
            // Two points of Strength read "[s:2]+2 [img:str][/s]". An unknown stat leaves the
            // image and the description empty.
            o.name = u"[s:2]+" + utf8_to_wide(std::to_string(o.amount)) + u" " +
                     utf8_to_wide(i >= 0 ? kStatImages[size_t(i)] : "") + u"[/s]";
            if (o.full_heal) o.name += u"\n" + text("LEVELUP_CHOICE_EXTRAFULLHEAL");
            o.description = i >= 0 ? text(kStatDescriptions[size_t(i)]) : std::u16string();
            break;
        }
        case LevelUpOption::UpgradeAbility: {
            const std::string next = cat_content().NextLevelAbilityName(o.key);
            o.label = text("LEVELUP_CHOICE_UPGRADE_ABILITY");
            o.name = SpawnDatabase::AbilityName(next, cat);
            o.description = SpawnDatabase::AbilityDescription(next, cat);
            break;
        }
        case LevelUpOption::UpgradePassive: {
            const int32_t level = held_passive_level(*cat, o.key) + 1;
            o.label = text("LEVELUP_CHOICE_UPGRADE_PASSIVE");
            o.name = SpawnDatabase::PassiveName(o.key, level, cat);
            o.description = SpawnDatabase::PassiveDescription(o.key, level, cat);
            break;
        }
        case LevelUpOption::NewAbility:
            o.label = text("LEVELUP_CHOICE_ABILITY");
            o.name = SpawnDatabase::AbilityName(o.key, cat);
            o.description = SpawnDatabase::AbilityDescription(o.key, cat);
            break;
        case LevelUpOption::NewPassive:
            o.label = text("LEVELUP_CHOICE_PASSIVE");
            o.name = SpawnDatabase::PassiveName(o.key, o.amount, cat);
            o.description = SpawnDatabase::PassiveDescription(o.key, o.amount, cat);
            break;
        case LevelUpOption::Item:
            o.label = text("LEVELUP_CHOICE_ITEM");
            o.name = SpawnDatabase::ItemName(&o.item);
            o.description = SpawnDatabase::ItemTooltip(o.item);
            break;
        case LevelUpOption::Disorder:
            o.label = text("LEVELUP_CHOICE_DISORDER");
            o.name = SpawnDatabase::PassiveName(o.key, 1, cat);
            o.description = SpawnDatabase::PassiveDescription(o.key, 1, cat);
            break;
        default:
            o.label = text("LEVELUP_CHOICE_ERROR_NAME");
            o.name = o.label;
            o.description = text("LEVELUP_CHOICE_ERROR_DESC");
            break;
    }
}

// Gives false and changes nothing when no reroll is left. The count goes down before the new
// batch, because jester_like and RollOffer both read it. With the effect the pools are emptied and
// rebuilt for Jester alone; without the clearing, the old classes' names would stay mixed in.
bool LevelUpOffer::Reroll() {
    if (rerolls <= 0) return false;
    --rerolls;
    if (rerolls < initial_rerolls && !cat->collect_effect_entries("JesterLevelUpRerolls").empty()) {
        ClearPools();
        BuildPools({"Jester"});
    }
    RollOffer();
    return true;
}

// Copies the newest options, up to four. Batches are added four at a time, so these are the
// current batch and not a mix with the one before.
std::vector<LevelUpOption> LevelUpOffer::shown() const {
    const size_t n = std::min<size_t>(4, options.size());
    return {options.end() - std::ptrdiff_t(n), options.end()};
}

// Works once: later calls return an untouched result until answer_slot cancels. When a slot has to
// be chosen the cat is not given the option yet, and the caller passes the same option to
// answer_slot with the slot picked. The number in the result is the level at which the new entry
// would be held.
LevelUpTake LevelUpOffer::select_option(const LevelUpOption& o) {
    LevelUpTake take;
    if (option_chosen) return take;
    option_chosen = true;
    auto done = [&take] { take.outcome = LevelUpTake::kDone; };
    auto choose = [&take](int32_t mode, const char* question, int32_t number) {
        take.outcome = LevelUpTake::kChooseSlot;
        take.chooser_mode = mode;
        take.prompt = question;
        take.number = number;
    };
    auto& passives = cat->abilities.passive_slots;
    switch (o.type) {
        case LevelUpOption::Stat: {
            const int32_t i = levelup_stat_index(o.key);
            if (i == CatStats::index_of("con"))
                cat->AddPermanentConstitution(o.amount);
            else if (i >= 0)
                hold_add(cat->permanent_stats[i], o.amount);
            // Done after the stat is added, so that a gain in constitution counts towards the
            // maximum health used for the heal.
            if (o.full_heal) cat->AddHealth(cat->GetMaxHealth());
            done();
            break;
        }
        case LevelUpOption::UpgradeAbility:
            for (int s = 0; s < CatAbilitySlots::kSpellCount; ++s)
                if (cat->abilities.spells[size_t(s)] == o.key) {
                    cat->UpgradeAbility(s);
                    done();
                    break;
                }
            break;
        case LevelUpOption::UpgradePassive:
            for (int s = 0; s < 4; ++s)
                if (passives[size_t(s)].name == o.key) {
                    cat->UpgradePassive(s);
                    done();
                    break;
                }
            break;
        case LevelUpOption::NewAbility:
            if (cat->AddAbility(o.key, true))
                done();
            else
                choose(0, "LEVELUP_REPLACE_ABILITY", 1);
            break;
        case LevelUpOption::NewPassive:
            // A free one of the first two slots is filled at once, the first before the second;
            // otherwise the player has to name the passive to replace.
            if (o.key != kNone && (passives[0].name == kNone || passives[1].name == kNone)) {
                cat->SetPassiveSlot(o.key, passives[0].name == kNone ? 0 : 1, o.amount);
                done();
            } else {
                choose(1, "LEVELUP_REPLACE_PASSIVE", o.amount);
            }
            break;
        case LevelUpOption::Disorder:
            if (cat->AddDisorder(o.key, false, false))
                done();
            else
                choose(2, "LEVELUP_REPLACE_DISORDER", 1);
            break;
        case LevelUpOption::Item:
            if (CatGame* game = current_cat_game()) game->insert_into_backpack(o.item);
            done();
            break;
        default: break;
    }
    return take;
}

// Completes a choice that select_option left waiting for a slot. A slot of -1 cancels and lets
// select_option be used again. A slot out of range also gives false but keeps the choice pending,
// so another answer can follow.
bool LevelUpOffer::answer_slot(const LevelUpOption& o, int32_t slot) {
    if (slot == -1) {
        option_chosen = false;
        return false;
    }
    switch (o.type) {
        case LevelUpOption::NewAbility:
            if (slot < 0 || slot >= CatAbilitySlots::kSpellCount) return false;
            cat->abilities.spells[size_t(slot)] = o.key;
            return true;
        case LevelUpOption::NewPassive:
            // Passive slots are numbered from 100 to keep them apart from the ability slots, which
            // count from 0: 102 means passive slot 2.
            if (slot < 100 || slot >= 104) return false;
            cat->SetPassiveSlot(o.key, slot - 100, o.amount);
            return true;
        case LevelUpOption::Disorder:
            if (slot < 100 || slot >= 104) return false;
            cat->SetPassiveSlot(o.key, slot - 100, 1);
            return true;
        default: return false;
    }
}

}  // namespace brennic::cats
