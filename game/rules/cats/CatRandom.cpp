// New cats without parents, and a cat's first class: the random record, the personality roll,
// stats and slots from data, and the class set-up with its starting kit.
#include <algorithm>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"
#include "util/core/Random.h"

namespace brennic::cats {
namespace {

// A pool entry as text: its text when it is a string, number or bool, else the fallback.
std::string entry_text(const RukObject& entry, const std::string& fallback) {
    switch (entry.type) {
        case RukObject::Type::String:
        case RukObject::Type::Number:
        case RukObject::Type::Bool: return entry.string_value;
        default: return fallback;
    }
}

}  // namespace

// Expects a cat that is still Colorless at level 0, because set_class below returns early
// otherwise and would leave the palette override unset. A gender_code of 3 leaves the sex to
// chance; another value is used as given.
void CatData::Randomize(int32_t gender_code, bool use_name_history) {
    Random& r = thread_random;
    const CatContent& content = cat_content();
    CatGame* game = current_cat_game();

    seed = static_cast<int64_t>(random_next(r));
    base_stats = CatStats::all(5);
    base_stats.mutate(7, 7, 4, 6, true);
    base_stats.mutate(1, 1, 3, 7, true);
    abilities.basic_move = "DefaultMove";
    abilities.basic_attack = "BasicMelee";
    LearnRandomAbility(game ? content.GetAbilityPool("Colorless")
                            : content.class_definition("Colorless").child("ability_pool"));
    // Copied right after the first ability, so birth_spells keeps what the cat was born with when
    // later levels change its spells.
    abilities.birth_spells = abilities.spells;

    // Both numbers are drawn even when the sex is given, so the draws after them do not shift.
    // Left to chance, the odds are 45% for 0, 45% for 1 and 10% for 2.
    sex = random_unit(r) >= 0.5 ? 1 : 0;
    if (random_unit(r) < 0.1) sex = 2;
    if (gender_code != 3) sex = gender_code;
    gender = sex;
    visuals.Randomize(gender);

    const RukObject& colorless = content.class_definition("Colorless");
    abilities.basic_move = entry_text(colorless.child("move_pool").random_item(r), "DefaultMove");
    abilities.basic_attack = entry_text(colorless.child("attack_pool").random_item(r), "BasicMelee");
    // Without the kit the level stays 0 and the class stays Colorless, which is what lets a later
    // set_class give the cat a real class.
    set_class("Colorless", false);

    const bool gender_given = gender_code != 3;
    CatDatabase* database = game ? game->cat_database() : nullptr;
    if (game && use_name_history && database)
        name = database->GenerateUniqueName(sex, gender_given);
    else
        name = content.GenerateCatName(sex, gender_given);
    personality.Randomize();
    // Two days back puts the cat just past the kitten limit of one day: made on day 10, it is born
    // on day 8 and has age 2.
    birth_day = game ? game->current_day() - 2 : 0;
}

void CatData::RandomizeWithParts(const RukObject& graphics) {
    // The full roll comes first because it fills the looks at random; loading the given graphics
    // before it would have them overwritten.
    Randomize(3, false);
    visuals.Load(graphics);
}

// Lays data over an existing cat, with two rules for gaps. Base stats and the basic attack keep
// their present values when the data has none, but spell, passive and disorder slots without a
// string become "None". The basic move and birth_spells are not touched.
void CatData::LoadFromRuk(const RukObject& data) {
    base_stats = CatStats::load(data.child("base_stats"), base_stats);
    const RukObject& a = data.child("abilities");
    const RukObject& attack = a.child("attack");
    if (attack.type == RukObject::Type::String) abilities.basic_attack = attack.string_value;
    static constexpr const char* kSpells[] = {"spell0", "spell1", "spell2", "spell3"};
    for (int i = 0; i < CatAbilitySlots::kSpellCount; ++i) {
        const RukObject& v = a.child(kSpells[i]);
        abilities.spells[static_cast<size_t>(i)] = v.type == RukObject::Type::String ? v.string_value : "None";
    }
    const RukObject& p = data.child("passives");
    static constexpr const char* kSlots[] = {"passive0", "passive1", "disorder0", "disorder1"};
    for (size_t i = 0; i < 4; ++i) {
        const RukObject& v = p.child(kSlots[i]);
        abilities.passive_slots[i].name = v.type == RukObject::Type::String ? v.string_value : "None";
        abilities.passive_slots[i].level = 1;
    }
}

void CatData::set_class(const std::string& new_class, bool with_kit) {
    // A class is given once: a cat that already has a real class is left entirely unchanged,
    // palette included.
    if (class_name != "Colorless") return;
    if (new_class == "Colorless" && level != 0) return;
    Random& r = thread_random;
    const CatContent& content = cat_content();
    CatGame* game = current_cat_game();
    class_name = new_class;
    const RukObject& definition = content.class_definition(new_class);

    // Only the first class given with its kit makes the cat level 1; a class without the kit (a
    // random cat's Colorless, a class-changing status) leaves the level where it was.
    if (level == 0 && with_kit) {
        // Hands out items for passives the cat already holds; the loop runs before the kit below
        // is drawn. A passive at level 2 gives its general items plus those listed under both "1"
        // and "2".
        if (game && game->IsAdventureStarted(true)) {
            for (const CatPassiveSlot& slot : abilities.passive_slots) {
                const RukObject& passive = content.passive_definitions.child(slot.name);
                for (const RukObject& item : passive.child("bonus_items"))
                    game->insert_into_backpack(Equipment(item.get_string_or("")));
                for (int i = 1; i <= slot.level; ++i)
                    for (const RukObject& item : passive.child(std::to_string(i)).child("bonus_items"))
                        game->insert_into_backpack(Equipment(item.get_string_or("")));
            }
        }
        level = 1;
    }
    // A Colorless cat keeps the move and attack that Randomize drew just before calling here.
    if (new_class != "Colorless") {
        abilities.basic_move = entry_text(definition.child("move_pool").random_item(r), "DefaultMove");
        abilities.basic_attack = entry_text(definition.child("attack_pool").random_item(r), "BasicMelee");
    }
    EquipInnateItems();

    if (with_kit) {
        // When fuzz testing, the kit is a broad random mix of passives, upgrades, disorders, items
        // and mutations, in place of the normal one ability and one passive.
        if (fuzz_testing()) {
            const RukObject& colorless = content.class_definition("Colorless");
            for (int i = 0; i < 2; ++i)
                LearnRandomPassive(random_chance(0.25, r) ? colorless.child("passive_pool")
                                                          : definition.child("passive_pool"));
            for (int i = 0; i < 3; ++i) LearnRandomAbility(definition.child("ability_pool"));
            for (int slot = 0; slot < 2; ++slot)
                if (random_chance(0.5, r)) UpgradePassive(slot);
            for (int slot = 0; slot < CatAbilitySlots::kSpellCount; ++slot)
                if (random_chance(0.5, r)) UpgradeAbility(slot);
            for (int i = 0; i < 2; ++i)
                if (random_chance(0.1, r)) LearnRandomDisorder(content.GetPassivePool("disorders"));
            for (int i = 0; i < 5; ++i) {
                if (!random_chance(0.3, r)) continue;
                // The roll may come back empty, in which case this round equips nothing.
                const std::string item = content.RollItem("all");
                if (!item.empty()) TryEquipToEmptySlot(Equipment(item), 4);
            }
            if (random_chance(0.5, r)) {
                const int n = random_int(1, 5, r);
                for (int i = 0; i < n; ++i) MutateRandomPiece(random_unit(r) < 0.8, "none", {});
            }
        } else {
            // A class's own starter list takes precedence; the general class pool is used when the
            // definition has none.
            if (definition.contains("starter_abilities"))
                LearnRandomAbility(definition.child("starter_abilities"));
            else
                LearnRandomAbility(content.GetAbilityPool(class_name));
            const RukObject& pool = content.GetPassivePool(class_name);
            if (game) {
                const int64_t n = game->GetIntProperty("SeenLevelupActiveAbilitiesCounter_" + class_name, 0);
                // The chance of a simpler passive falls as the class's counter grows: 1 at 0, 0.75
                // at 1, 0.25 at 3, and 0 from 4 on, where max stops it going negative. A sandbox
                // game uses the plain draw.
                const double chance = game->sandbox() ? 0.0 : std::max(0.0, 1.0 - 0.25 * static_cast<double>(n));
                if (random_chance(chance, r)) {
                    const RukObject& complicated = definition.child("complicated_passives");
                    // Skips passives already in the first two slots and those the class lists as
                    // complicated. If that rules out the whole pool, the cat gets no passive here;
                    // there is no fallback to the full pool.
                    const RukObject& pick = pool.random_item_where(
                        [&](const RukObject& e) {
                            const std::string n2 = e.get_string_or("");
                            if (n2 == abilities.passive_slots[0].name || n2 == abilities.passive_slots[1].name)
                                return false;
                            for (const RukObject& c : complicated)
                                if (c.get_string_or("") == n2) return false;
                            return true;
                        },
                        r);
                    if (pick.exists()) AddPassive(pick.get_string_or(""), -1, 1);
                } else {
                    LearnRandomPassive(pool);
                }
            } else {
                LearnRandomPassive(pool);
            }
        }
    }

    // Runs with or without the kit, so the colours follow the class in both cases.
    visuals.palette_override = class_palette_override(definition);
}

// Writes the class name directly, past the guards in set_class, and leaves the level alone. After
// previewing a class other than Colorless, set_class on the same cat does nothing, so use a cat
// that is meant for display.
void CatData::PreviewClass(const std::string& new_class) {
    const RukObject& definition = cat_content().class_definition(new_class);
    class_name = new_class;
    // The first entry, not a draw: looking at a collar takes nothing from the rules' stream.
    if (new_class == "Jester")
        abilities.basic_attack = "ATTACK_PLACEHOLDER_JesterBasic";
    else if (new_class != "Colorless")
        abilities.basic_attack = entry_text(definition.child("attack_pool").item(0), "BasicMelee");
    // Placeholder names stand where the kit's random ability and passive would go, so the preview
    // does not reveal or draw them.
    AddAbility("STARTER_PLACEHOLDER_" + new_class, true);
    AddPassive("STARTER_PLACEHOLDER_" + new_class, -1, 1);
    visuals.palette_override = class_palette_override(definition);
}

}  // namespace brennic::cats
