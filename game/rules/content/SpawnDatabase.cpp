// Item, ability and passive names as the player reads them.
#include "game/rules/content/SpawnDatabase.h"

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/cats/CatStats.h"
#include "game/rules/cats/TextGarbling.h"
#include "game/rules/characters/Character.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/EquipmentRules.h"
#include "resource_manager/FurnitureInfo.h"
#include "util/ruk/RukObject.h"

#include <algorithm>
#include <cmath>
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::content {

namespace {

// One "+" per level above 1.
std::u16string spawn_plus_signs(int32_t level) { return level > 1 ? std::u16string(size_t(level - 1), u'+') : u""; }

// A fixed text that is no key: looked up (it comes back as it is) and then filled from the global
// replacements, which turn the key in braces into its localised text.
std::u16string spawn_item_addition(const char* markup) {
    StringsDatabase& db = strings_database();
    return db.do_replacements(db.lookup(markup, true));
}

// Joins b to a with a line break; an empty side adds nothing.
void furniture_join(std::u16string& a, const std::u16string& b) { a = join_nonempty(a, b, u"\n"); }

// A stat that is not given, or a piece with no definition, reads as 0: FurnitureTooltip then shows
// no line for it and FurniturePrice adds nothing.
double furniture_stat(const RukObject& definition, std::string_view stat) {
    return definition.child(stat).get_number_or(0);
}

// Joins b to a with a separator; an empty side adds nothing.
void setbonus_join(std::u16string& a, const std::u16string& b, const std::u16string& separator) {
    a = join_nonempty(a, b, separator);
}

// A value of these types can be read through string_value as the name of a status or ability.
// Containers are refused here and looked into instead.
bool keyword_has_text(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

// The value of each of these entries names an ability, and CollectKeywords follows it into that
// ability's own definition. A passive that grants an ability but is missing here is walked like
// any other entry, so the ability gets no explanation of its own.
constexpr std::string_view kAbilityGrantingPassives[] = {
    "TransformBasicAttack", "TransformAbility",      "BonusAbility",        "ReplaceBasicAttackWhenCastable",
    "ReplaceBasicAttack",   "AllyBonusAbilityAura",  "FamiliarBonusAbility", "TeamBonusAbility",
    "ReplaceBasicAttackWhenDead", "ReplaceSpellsWhenDead", "OverrideBasicAttack",
};

}  // namespace

std::u16string SpawnDatabase::SetBonusDescription(const std::string& set_bonus) {
    const RukObject& definition = item_set_definition(set_bonus);
    std::u16string text;
    for (const auto& [key, image] : {std::pair{"shield", u"[nbsp][img:shield]"}, std::pair{"divine_shield", u"[nbsp][img:divineshield]"}}) {
        const RukObject& shield = definition.child(key);
        if (!shield.exists()) continue;
        // A shield given as anything but a number, such as true, counts as 1. With "shield" 2 and
        // "divine_shield" true the text starts with +2 and +1, each before its image, parted by a
        // comma.
        const int n = shield.type == RukObject::Type::Number ? shield.int_value : 1;
        setbonus_join(text, u"+" + utf8_to_wide(std::to_string(n)) + image, u", ");
    }
    // The stats follow the shields on the same line, and the description goes on a line below. An
    // empty part adds no separator, so a set with nothing but a description starts with it.
    setbonus_join(text, CatStats::load(definition, CatStats::all(0)).ToText(u", "), u", ");
    setbonus_join(text, strings_database().get_text(definition.child("desc").get_string_or("unknown item")), u"\n");
    return text;
}

void SpawnDatabase::CollectKeywords(const RukObject& value, std::vector<KeywordEntry>& out, bool recurse,
                                    std::vector<std::string>* collected_abilities) {
    // A definition that lists its own "keyword_tooltips" is explained by that list alone: its
    // other entries are not read, and recursion is switched off so that unmatched entries of the
    // list are not searched.
    if (value.type == RukObject::Type::Object && value.contains("keyword_tooltips")) {
        CollectKeywords(value.child("keyword_tooltips"), out, false, collected_abilities);
        return;
    }
    std::vector<std::string> own;
    // The outermost call passes null and uses its own list; the nested calls get that same list
    // handed down. An ability met in two different branches of a definition is therefore still
    // found to be a repeat.
    std::vector<std::string>& collected = collected_abilities ? *collected_abilities : own;
    const RukObject& keywords = spawn_content().keyword_tooltips;
    for (const RukObject& p : value) {
        std::string key = p.name;
        // Under "status" the keyword is the value and not the key, so a status entry with the text
        // X is looked up as X. A container keeps "status" as its key and may be searched further
        // below.
        if (key == "status" && keyword_has_text(p)) key = p.string_value;
        if (std::find(std::begin(kAbilityGrantingPassives), std::end(kAbilityGrantingPassives), key) !=
            std::end(kAbilityGrantingPassives)) {
            // The ability is given either directly as the value or under "ability" in an object;
            // both forms end in the same name.
            const RukObject& named = p.type == RukObject::Type::Object && p.contains("ability") ? p.child("ability") : p;
            const std::string ability = keyword_has_text(named) ? named.string_value : std::string();
            // An ability granted twice, or granting itself, is explained once.
            if (std::find(collected.begin(), collected.end(), ability) != collected.end()) continue;
            // The name is recorded before the recursion. If A grants B and B grants A, the second
            // A is found in the list and the walk ends; recorded afterwards, the two would call
            // each other without end.
            collected.push_back(ability);
            // An ability entry carries 0 and true, while the keyword entries below carry a number
            // and false. It is added ahead of the keywords found inside the ability, so these
            // follow it.
            out.push_back({ability, 0, true});
            CollectKeywords(ability_definitions().child(ability), out, recurse, &collected);
        } else if (keywords.type == RukObject::Type::Object && keywords.contains(key)) {
            // The number shown is the first element of a container or the value itself: 3 for a
            // list of 3 and 5, and 1 for a value that is no number. A matched keyword is not
            // searched for more keywords within it.
            const RukObject& number = p.is_container() ? p.item(0) : p;
            out.push_back({key, number.type == RukObject::Type::Number ? number.int_value : 1, false});
        } else if (key == "requires_reload") {
            const RukObject& number = p.item(0);
            // "start_reloaded" is read from the object around this entry, beside
            // "requires_reload", and picks which of the two reload keywords is shown. This branch
            // is reached when the tooltip table has no "requires_reload" entry of its own.
            out.push_back({value.child("start_reloaded").get_bool_or(false) ? "ReloadB" : "Reload",
                           number.type == RukObject::Type::Number ? number.int_value : 1, false});
        } else if (recurse && value.is_container()) {
            // An entry that matched nothing may still hold keywords deeper down. A scalar has no
            // children to walk, so the descent ends there.
            CollectKeywords(p, out, recurse, &collected);
        }
    }
}

// Entries come in the order in which the definition holds them. Repeated abilities are dropped,
// but a keyword that occurs twice is listed twice.
std::vector<KeywordEntry> SpawnDatabase::GetKeywords(const RukObject& definition) {
    std::vector<KeywordEntry> out;
    CollectKeywords(definition, out, true, nullptr);
    return out;
}

std::vector<KeywordEntry> SpawnDatabase::GetItemKeywords(const Equipment& item) {
    std::vector<KeywordEntry> out;
    CollectKeywords(item_definition(item.name), out, true, nullptr);
    // The curse belongs to this one item and not to its definition, so it is added after the walk,
    // and also for a definition that lists its own "keyword_tooltips".
    if (item.IsCursed()) out.push_back({"Cursed", 1, false});
    return out;
}

std::u16string SpawnDatabase::FurnitureName(const std::string& piece, bool rare) {
    const RukObject& definition = spawn_content().furniture_effects.child(piece);
    const std::u16string name = strings_database().get_text(definition.child("name").get_string_or(""));
    if (!rare) return name;
    // The rare format wraps the plain name, which therefore has to be looked up first.
    StringReplacements replacements;
    replacements.replacements[u"{furniturename}"] = name;
    return localized_text("FURNITURE_RARE_FORMAT", replacements);
}

std::u16string SpawnDatabase::FurnitureTooltip(const std::string& piece, bool rare) {
    // The first of each pair is the key in the furniture table, the second the text shown for it.
    // The order here is the order of the lines in the tooltip.
    static constexpr std::pair<std::string_view, const char*> kLines[] = {
        {"Comfort", "HOUSE_FURNITURE_STAT_COMFORT"},     {"Stimulation", "HOUSE_FURNITURE_STAT_STIMULATION"},
        {"Appeal", "HOUSE_FURNITURE_STAT_APPEAL"},       {"Health", "HOUSE_FURNITURE_STAT_HEALTH"},
        {"Evolution", "HOUSE_FURNITURE_STAT_MUTATION"},
    };
    const RukObject& definition = spawn_content().furniture_effects.child(piece);
    const double multiplier = rare ? 2 : 1;
    std::u16string text;
    for (const auto& [stat, key] : kLines) {
        const double value = furniture_stat(definition, stat) * multiplier;
        if (value == 0) continue;
        // A rare piece is doubled before the rounding: a stat of 1.5 shows as 3, where rounding
        // first would give 4.
        const std::u16string amount = utf8_to_wide(format_signed_int(std::llround(value), false, true));
        StringReplacements replacements;
        replacements.replacements[u"{amount}"] = amount;
        furniture_join(text, localized_text(key, replacements));
    }
    furniture_join(text, strings_database().get_text(definition.child("desc").get_string_or("")));
    return text;
}

int32_t SpawnDatabase::FurniturePrice(const std::string& piece, bool rare) {
    const RukObject& definition = spawn_content().furniture_effects.child(piece);
    // Evolution is worth four points of any other stat.
    const double stats[] = {furniture_stat(definition, "Comfort"), furniture_stat(definition, "Stimulation"),
                            4 * furniture_stat(definition, "Evolution"), furniture_stat(definition, "Health"),
                            furniture_stat(definition, "Appeal")};
    // Bonuses and penalties are summed apart because they weigh differently below: a point of
    // penalty takes off 30, half of what a point of bonus adds.
    double positive = 0, negative = 0;
    for (double v : stats) {
        positive += std::max(v, 0.0);
        negative += std::min(v, 0.0);
    }
    // Both counts stay 0 when the furniture resource or the footprint of the piece is not there,
    // and the price then rests on the stats alone. A cell of 2 counts in both sums, a cell of 1 in
    // the first one.
    int solid = 0, surface = 0;
    if (auto meta = FurnitureMetaResource::Get()) {
        if (auto it = meta->footprints.find(piece); it != meta->footprints.end()) {
            for (uint8_t cell : it->second.tiles) {
                solid += cell == 1 || cell == 2;
                surface += cell == 2;
            }
        }
    }
    // The 3 keeps the divisor above zero, and a larger footprint makes the same stats cheaper.
    // Comfort 2, Evolution 1 and Health -1 give 6 positive and -1 negative; with solid 3 and
    // surface 1 that is 330 / 6 + 5, so 60. The cast drops any fraction.
    const auto base = static_cast<int32_t>((30 * negative + 60 * positive) / (solid + 3) + 5 * surface);
    // A base of 60 becomes 75 here, for a price of 150, or 400 when rare. The floor of 5 also
    // catches pieces whose penalties outweigh their bonuses, so no price falls below 10, or 120
    // when rare.
    const auto value = static_cast<int32_t>(std::max(std::round(base * 1.25), 5.0));
    return rare ? 4 * value + 100 : 2 * value;
}

std::u16string SpawnDatabase::ItemName(const Equipment* item) {
    StringsDatabase& db = strings_database();
    if (!item) return db.do_replacements(db.lookup("ITEM_NAME_ERROR", true));
    // Computed only where the name holds the token: most names name nothing they carry.
    const std::string carried = item->str_aux;
    // The lambdas below hold their own copy of the carried name, so they don't depend on the item
    // while the text is being filled.
    StringReplacements replacements;
    replacements.replacements[u"{str_aux_active_name}"] =
        StringReplacements::static_replacement::constructor([carried] { return AbilityName(carried); });
    replacements.replacements[u"{str_aux_passive_name}"] =
        StringReplacements::static_replacement::constructor([carried] { return PassiveName(carried, 1); });
    // An item with no definition or no "name" ends at the same error key that is used for a null
    // item.
    const std::string key = item_definition(item->name).child("name").get_string_or("ITEM_NAME_ERROR");
    std::u16string name = db.do_replacements(db.lookup(key, true), &replacements);
    // Both worn states get the same mark, and an item is marked either worn or broken, never both.
    // In any other state the name stays as it is.
    if (item->storage_state == kWornState || item->storage_state == kWornLateState)
        name += spawn_item_addition(" [s:.7][c:660000]{ITEM_NAME_ADDITION_WORN}[/c][/s]");
    else if (item->storage_state == kBrokenState)
        name += spawn_item_addition(" [s:.7][c:FF0000]{ITEM_NAME_ADDITION_BROKEN}[/c][/s]");
    return name;
}

namespace {

// The placeholders of the cat a text is built for, else those of no particular cat.
void text_placeholders(const CatData* cat, const Character* character = nullptr) {
    // A character takes precedence when a cat is given as well. The placeholders are shared state
    // that the text lookups read, so this has to run before the first lookup of a text; otherwise
    // the values set for the previous text would show.
    if (character)
        character->set_text_replacements();
    else if (cat)
        set_cat_text_replacements(*cat, "");
    else
        set_unknown_cat_text_replacements();
}

// A key of a passive's level object when it holds one, else of the passive itself.
const RukObject& passive_level_key(const RukObject& definition, int32_t level, std::string_view key) {
    // For level 2 and "shield" this looks for "shield" inside the child "2", then beside it. A
    // level value of 0 exists, so it hides the passive's own value instead of falling back to it.
    const RukObject& own = definition.child(std::to_string(level)).child(key);
    return own.exists() ? own : definition.child(key);
}

std::u16string signed_number(int32_t n) { return utf8_to_wide(format_signed_int(n, true, false)); }

// Shields, then stats, each signed with its image, joined by ", ".
std::u16string bonus_prefix(int32_t shield, int32_t divine_shield, const CatStats& stats) {
    // A shield of 0 is left out, while a negative one is shown with its sign. The text is empty
    // when there is no bonus at all, and the callers' joins then add no line break before the
    // description.
    std::u16string text;
    if (shield != 0) setbonus_join(text, signed_number(shield) + u"[nbsp][img:shield]", u", ");
    if (divine_shield != 0) setbonus_join(text, signed_number(divine_shield) + u"[nbsp][img:divineshield]", u", ");
    setbonus_join(text, stats.ToText(u", "), u", ");
    return text;
}

std::u16string fixed_amount_text(const char* key, int32_t amount) {
    StringReplacements replacements;
    replacements.replacements[u"{amount}"] = utf8_to_wide(std::to_string(amount));
    return localized_text(key, replacements);
}

}  // namespace

// The text grows from top to bottom in a fixed order: bonuses, description, parasite, curse,
// durability or uses, quest. Each part is joined with a line break, and a part that yields no text
// leaves no blank line.
std::u16string SpawnDatabase::ItemTooltip(const Equipment& item) {
    StringsDatabase& db = strings_database();
    const RukObject& definition = item_definition(item.name);
    std::u16string text = bonus_prefix(ItemShield(item), ItemDivineShield(item), ItemStats(item));

    // Each value is worked out only where the description holds its token.
    const std::string carried = item.str_aux;
    const int32_t aux = item.aux;
    auto fn = [](auto f) { return StringReplacements::static_replacement::constructor(std::move(f)); };
    StringReplacements replacements;
    replacements.replacements[u"{aux}"] = utf8_to_wide(std::to_string(aux));
    replacements.replacements[u"{str_aux}"] = utf8_to_wide(carried);
    // The one carried string may name an ability, a passive or an item. Nothing here tells which;
    // the token used in the item's description decides where it is looked up.
    replacements.replacements[u"{str_aux_active_name}"] = fn([carried] { return AbilityName(carried); });
    replacements.replacements[u"{str_aux_active_desc}"] = fn([carried] { return AbilityDescription(carried); });
    replacements.replacements[u"{str_aux_passive_name}"] = fn([carried] { return PassiveName(carried, 1); });
    replacements.replacements[u"{str_aux_passive_desc}"] = fn([carried] { return PassiveDescription(carried, 1); });
    replacements.replacements[u"{str_aux_item_name}"] = fn([carried] {
        return strings_database().get_text(item_definition(carried).child("name").get_string_or("ITEM_NAME_ERROR"));
    });
    replacements.replacements[u"{str_aux_item_desc}"] = fn([carried] {
        return strings_database().get_text(item_definition(carried).child("desc").get_string_or("ITEM_NAME_ERROR"));
    });
    // The cat whose id the item holds, in the running game's cat database.
    replacements.replacements[u"{aux_cat_name}"] = fn([aux]() -> std::u16string {
        // The game is looked up when the token is filled and not held by the lambda. With no
        // running game, no cat database or no cat of that id, the text is "unknown cat".
        CatGame* game = current_cat_game();
        CatDatabase* cats = game ? game->cat_database() : nullptr;
        const CatData* cat = cats ? cats->GetCat(aux) : nullptr;
        return cat ? cat->GetDisplayName(false) : u"unknown cat";
    });
    const std::string desc_key = definition.child("desc").get_string_or("ITEM_NAME_ERROR");
    setbonus_join(text, db.do_replacements(db.lookup(desc_key, true), &replacements), u"\n");

    if (definition.child("parasite").get_bool_or(false))
        setbonus_join(text, db.get_text("ITEM_TOOLTIP_ADDITION_PARASITE"), u"\n");
    if (item.IsCursed()) setbonus_join(text, db.get_text("ITEM_TOOLTIP_ADDITION_CURSED"), u"\n");
    // An item with a durability of 0 or less gets no such line.
    if (item.durability > 0) {
        // An item without an ability wears out; one with an ability is used up.
        const bool wears = definition.child("ability").get_string_or("none") == "none";
        // The singular texts are for exactly 1. An item with an ability and durability 3 takes
        // ITEM_TOOLTIP_ADDITION_USES with 3 as its amount; one without an ability and durability 1
        // takes ITEM_TOOLTIP_ADDITION_DURABILITY_SINGULAR.
        const char* key = wears ? (item.durability == 1 ? "ITEM_TOOLTIP_ADDITION_DURABILITY_SINGULAR"
                                                        : "ITEM_TOOLTIP_ADDITION_DURABILITY")
                                : (item.durability == 1 ? "ITEM_TOOLTIP_ADDITION_USES_SINGULAR"
                                                        : "ITEM_TOOLTIP_ADDITION_USES");
        setbonus_join(text, fixed_amount_text(key, item.durability), u"\n");
    }
    // The quest's chapter: the record's chapter index, -1 for none.
    const int chapter = static_cast<int8_t>(item.hint_destination);
    // The signed cast above makes a byte of 255 read as -1. A quest item without a chapter gets
    // neither of the two quest lines, even with its complete flag set.
    if (item.IsQuestItem() && chapter != -1) {
        if (item.flags & kQuestCompleteFlag) {
            setbonus_join(text, db.get_text("ITEM_TOOLTIP_ADDITION_QUEST_COMPLETE"), u"\n");
        } else {
            // Negative values other than -1 get this far too, which is why the check below has a
            // lower bound as well as an upper one.
            const SpawnContent& spawn = spawn_content();
            // An index past the chapters the content lists names no place: the line is left out.
            if (chapter >= 0 && static_cast<size_t>(chapter) < spawn.chapter_names.size()) {
                const std::string& id = spawn.chapter_names[static_cast<size_t>(chapter)];
                // The place name comes from "chapter_names" under the chapter's id; an id without
                // an entry there is looked up as a text key itself.
                StringReplacements place;
                place.replacements[u"{chaptername}"] =
                    db.get_text(spawn.chapter_id_enum.child("chapter_names").child(id).get_string_or(id));
                setbonus_join(text, localized_text("ITEM_TOOLTIP_ADDITION_QUEST_LOCATION", place), u"\n");
            }
        }
    }
    return text;
}

// The name of the exact level is found first and compared with that of the base ability, and plus
// signs are added just where the two share one name key. The placeholders are set before any text
// is looked up.
std::u16string SpawnDatabase::AbilityName(std::string ability, const CatData* cat, const Character* character) {
    text_placeholders(cat, character);
    StringsDatabase& db = strings_database();
    // A name ending in 3 splits into its base name and 3. One without a number counts as level 1,
    // which returns early with no plus signs.
    const TrailingNumber split = split_trailing_number(ability, 1);
    const RukObject& meta = ability_definitions().child(ability).child("meta");
    const std::string own_key = meta.child("name").get_string_or(ability + " (x)");
    // Plus signs come after the scramble: they are never garbled.
    std::u16string text = cats::apply_dyslexia(db.get_text(own_key), cat);
    if (split.number == 1) return text;
    // Keys are compared, not the finished texts, so neither the scramble nor the placeholders can
    // affect the choice. A third level that shares the key of its base is shown with "++".
    const std::string base_key = ability_definitions().child(split.name).child("meta").child("name").get_string_or("None");
    // A level with a name of its own is shown by it alone.
    if (own_key != base_key) return text;
    // The switch is read from the level's own "meta", not the base ability's, and counts as on
    // when it is not given.
    if (meta.child("auto_plus_signs_on_name").get_bool_or(true)) text += spawn_plus_signs(split.number);
    return text;
}

std::u16string SpawnDatabase::AbilityDescription(const std::string& ability, const CatData* cat,
                                                const Character* character) {
    // With no cat the class is "None". That differs from the "Colorless" assumed for an ability
    // without a class, so such an ability shows its multiclass text whenever it has one.
    const std::string cat_class = cat ? cat->class_name : "None";
    text_placeholders(cat, character);
    const RukObject& meta = ability_definitions().child(ability).child("meta");
    const RukObject& multiclass = meta.child("desc_multiclass");
    // The multiclass text is for cats of a class other than the ability's. An ability that has
    // none shows its usual description to every class.
    std::string key;
    if (cat_class != meta.child("class").get_string_or("Colorless") && multiclass.exists())
        key = multiclass.get_string_or("error! no description");
    else
        key = meta.child("desc").get_string_or("error! no desc");
    return cats::apply_dyslexia(strings_database().get_text(key), cat);
}

std::u16string SpawnDatabase::PassiveName(const std::string& passive, int32_t level, const CatData* cat) {
    text_placeholders(cat);
    StringsDatabase& db = strings_database();
    const RukObject& definition = passive_definition(passive);
    const RukObject& level_name = definition.child(std::to_string(level)).child("name");
    // A level with a name of its own is shown without plus signs, as the name already tells the
    // level apart.
    if (level_name.exists()) return db.get_text(level_name.get_string());
    // A passive without a "name" has its own identifier looked up as the text key. At level 3 the
    // result gets "++", unless the definition turns the signs off.
    std::u16string text = cats::apply_dyslexia(db.get_text(definition.child("name").get_string_or(passive)), cat);
    if (definition.child("auto_plus_signs_on_name").get_bool_or(true)) text += spawn_plus_signs(level);
    return text;
}

std::u16string SpawnDatabase::PassiveDescription(const std::string& passive, int32_t level, const CatData* cat) {
    const std::string cat_class = cat ? cat->class_name : "None";
    text_placeholders(cat);
    StringsDatabase& db = strings_database();
    const RukObject& definition = passive_definition(passive);
    const RukObject& level_object = definition.child(std::to_string(level));
    // A level's "stats" replaces the passive's whole "stats" and is not merged with it, so a stat
    // given just on the passive is lost at a level that has its own block. The two shields are
    // chosen separately in the same way.
    const CatStats stats = CatStats::load(passive_level_key(definition, level, "stats"), CatStats::all(0));
    const std::u16string prefix = bonus_prefix(passive_level_key(definition, level, "shield").get_int_or(0),
                                               passive_level_key(definition, level, "divine_shield").get_int_or(0),
                                               stats);
    std::u16string text = prefix;
    // The level's multiclass text is tried before the passive's, and the first one found ends the
    // method, so the usual description is never added to it. If neither exists, the code falls
    // through to the usual one.
    if (cat_class != definition.child("class").get_string_or("Colorless")) {
        for (const RukObject* multiclass :
             {&level_object.child("desc_multiclass"), &definition.child("desc_multiclass")}) {
            if (!multiclass->exists()) continue;
            setbonus_join(text, cats::apply_dyslexia(db.get_text(multiclass->get_string()), cat), u"\n");
            return text;
        }
    }
    // The same order holds for the usual description: the level's own, then the passive's, then
    // the "DESC MISSING" key.
    const RukObject& level_desc = level_object.child("desc");
    const std::string key = level_desc.exists() ? level_desc.get_string()
                                                : definition.child("desc").get_string_or("DESC MISSING");
    setbonus_join(text, cats::apply_dyslexia(db.get_text(key), cat), u"\n");
    return text;
}

}  // namespace brennic::content

namespace brennic::content {

namespace {

// The sizes the settings panel offers, half to twice: a hand-edited size far past them (a billion)
// laid every character's bar over the whole board, one of four times pushed the tooltip off the
// screen, and one of nothing or less hid them.
constexpr double kMinUiScale = 0.5;
constexpr double kMaxUiScale = 2.0;

// The default stands in for a setting that is not there, and goes through the same limits as a
// stored value.
double ui_scale(Settings& settings, const char* key, float default_scale) {
    return Settings::kept_within(key, settings.get_float(key, default_scale), kMinUiScale, kMaxUiScale, "size");
}

}  // namespace

// The first reading is the same as any later one: update() takes every value from the settings
// again and builds on none of the old ones, so it can be called whenever a setting may have
// changed.
void SpawnDatabase::init() { update(); }

void SpawnDatabase::update() {
    // Without a director, or with one that has no settings, the method leaves all values as they
    // stand.
    if (director == nullptr) return;
    Settings* settings = director->context.settings;
    if (settings == nullptr) return;
    const Shell* shell = director->context.shell;
    // The device changes the default size and nothing else: a size stored in the settings is used
    // as it is, not multiplied by 4/3. With no shell the default is 1.
    const float scale = shell != nullptr && shell->on_steam_deck() ? 4.0f / 3.0f : 1.0f;
    ui_tooltip_scale = ui_scale(*settings, "ui_tooltip_scale", scale);
    ui_statusbar_scale = ui_scale(*settings, "ui_statusbar_scale", scale);
    // The settings keep volumes as percentages, and the factor turns them into fractions: 50
    // becomes 0.5, and the default of 100 becomes 1.
    meow_volume = Settings::percentage("MeowVolume", settings->get_float("MeowVolume", 100)) * 0.01;
    meow_volume_house = Settings::percentage("MeowVolumeHouse", settings->get_float("MeowVolumeHouse", 100)) * 0.01;
    max_status_display = settings->get_int("max_status_display", 4);
    collapse_multiple_elite_buffs = settings->get_bool("collapse_multiple_elite_buffs", true, true);
}

}  // namespace brennic::content
