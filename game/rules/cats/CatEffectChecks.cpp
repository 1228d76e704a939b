// The load-time check of the names that a cat's effect sources refer to: the items a class wears
// from the start and the items a passive hands out, the slots a passive locks, the abilities a
// passive, item or mutation puts in place of the basic attack and move, the kinds and sets of
// items. A name that the rules would only look up later, and then silently find nothing for,
// is reported here with the file and the entry that wrote it.
#include <algorithm>
#include <array>
#include <string>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/items/EquipmentRules.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
namespace {

constexpr std::array<std::string_view, 5> kWornKinds = {"head", "face", "neck", "weapon", "trinket"};

bool is_worn_kind(std::string_view name) {
    return std::find(kWornKinds.begin(), kWornKinds.end(), name) != kWornKinds.end();
}

class EffectChecker {
public:
    EffectChecker(const CatContent& content, const EntryFile& file_of, ContentErrors& errors)
        : content_(content), file_of_(file_of), errors_(errors) {}

    void run() {
        for (const RukObject& definition : content_.classes.children) check_class(definition);
        for (const RukObject& definition : content_.passive_definitions.children) check_passive(definition);
        for (const RukObject& definition : content_.items.children) check_item(definition);
        for (const RukObject& group : content_.mutations.children)
            for (const RukObject& entry : group.children) {
                const std::string file = file_of_("mutations", group.name);
                const std::string key = group.name + "." + entry.name;
                check_ability(entry.child("override_basic_attack"), file, key + ".override_basic_attack");
                check_ability(entry.child("override_move"), file, key + ".override_move");
            }
    }

private:
    void report(const std::string& file, const std::string& key, const std::string& problem) {
        errors_.add(content_source_of(file), key, problem);
    }

    void check_item_name(const RukObject& value, const std::string& file, const std::string& key) {
        const std::string name = value.get_string_or("");
        if (!content_.items.contains(name)) report(file, key, "no item named \"" + name + "\"");
    }

    // An ability given in place of the basic attack or move; "None" gives none. Abilities are
    // checked once the content has any (the abilities' own data may come later than the cats').
    void check_ability(const RukObject& value, const std::string& file, const std::string& key) {
        if (!value.exists() || content_.ability_definitions.child_count() == 0) return;
        const std::string name = value.get_string_or("");
        if (name != "None" && !content_.ability_definitions.contains(name))
            report(file, key, "no ability named \"" + name + "\"");
    }

    void check_class(const RukObject& definition) {
        const std::string file = file_of_("classes", definition.name);
        for (const RukObject& entry : definition.child("innate_items")) {
            const std::string key = definition.name + ".innate_items." + entry.name;
            if (!is_worn_kind(entry.name)) report(file, key, "no item slot named \"" + entry.name + "\"");
            check_item_name(entry, file, key);
        }
    }

    // The keys of a passive that the level rule reads, at the top and under each level.
    template <class Check>
    void at_every_level(const RukObject& definition, std::string_view key, Check&& check) {
        check(definition.child(key), definition.name + "." + std::string(key));
        for (const RukObject& level : definition.children)
            if (level.type == RukObject::Type::Object && !level.name.empty() &&
                std::all_of(level.name.begin(), level.name.end(), [](char c) { return c >= '0' && c <= '9'; }))
                check(level.child(key), definition.name + "." + level.name + "." + std::string(key));
    }

    void check_passive(const RukObject& definition) {
        const std::string file = file_of_("passives", definition.name);
        at_every_level(definition, "bonus_items", [&](const RukObject& items, const std::string& key) {
            for (const RukObject& item : items) check_item_name(item, file, key);
        });
        for (const char* key : {"override_basic_attack", "override_move"})
            at_every_level(definition, key, [&](const RukObject& value, const std::string& where) {
                check_ability(value, file, where);
            });
        for (const RukObject& slot : definition.child("lock_item_slot").child("slot")) {
            const std::string name = slot.get_string_or("");
            if (name != "none" && !is_worn_kind(name))
                report(file, definition.name + ".lock_item_slot.slot", "no item slot named \"" + name + "\"");
        }
    }

    void check_item(const RukObject& definition) {
        const std::string file = file_of_("items", definition.name);
        const RukObject& kind = definition.child("kind");
        if (kind.exists() && str_to_equipment_kind(kind.get_string_or("")) == Equipment::kOtherKind)
            report(file, definition.name + ".kind", "no item kind named \"" + kind.get_string_or("") + "\"");
        check_ability(definition.child("attack"), file, definition.name + ".attack");
        check_ability(definition.child("move"), file, definition.name + ".move");
        for (const RukObject& set : definition.child("set")) {
            const std::string name = set.get_string_or("");
            if (name != "*" && !content_.item_setbonuses.contains(name))
                report(file, definition.name + ".set", "no item set named \"" + name + "\"");
        }
    }

    const CatContent& content_;
    const EntryFile& file_of_;
    ContentErrors& errors_;
};

}  // namespace

void check_effect_references(const CatContent& content, const EntryFile& file_of, ContentErrors& errors) {
    EffectChecker(content, file_of, errors).run();
}

}  // namespace brennic::cats
