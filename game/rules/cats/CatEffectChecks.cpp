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

// Nearly every definition is sound: the file of an entry and the key's text are only spelt out
// for a message, so each check takes them as functions (`where` gives the file, `key` the text).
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
                const auto where = [&] { return file_of_("mutations", group.name); };
                for (const char* key : {"override_basic_attack", "override_move"})
                    check_ability(entry.child(key), where, [&] { return group.name + "." + entry.name + "." + key; });
            }
    }

private:
    template <class Where, class Key>
    void report(const Where& where, const Key& key, const std::string& problem) {
        errors_.add(content_source_of(where()), key(), problem);
    }

    template <class Where, class Key>
    void check_item_name(const RukObject& value, const Where& where, const Key& key) {
        const std::string& name = text_of(value);
        if (!content_.items.contains(name)) report(where, key, "no item named \"" + name + "\"");
    }

    // An ability given in place of the basic attack or move; "None" gives none. Abilities are
    // checked once the content has any (the abilities' own data may come later than the cats').
    template <class Where, class Key>
    void check_ability(const RukObject& value, const Where& where, const Key& key) {
        if (!value.exists() || content_.ability_definitions.child_count() == 0) return;
        const std::string& name = text_of(value);
        if (name != "None" && !content_.ability_definitions.contains(name))
            report(where, key, "no ability named \"" + name + "\"");
    }

    // What get_string_or("") reads, without the copy.
    static const std::string& text_of(const RukObject& value) {
        static const std::string none;
        const bool scalar = value.type == RukObject::Type::String || value.type == RukObject::Type::Number ||
                            value.type == RukObject::Type::Bool;
        return scalar ? value.string_value : none;
    }

    void check_class(const RukObject& definition) {
        const auto where = [&] { return file_of_("classes", definition.name); };
        for (const RukObject& entry : definition.child("innate_items")) {
            const auto key = [&] { return definition.name + ".innate_items." + entry.name; };
            if (!is_worn_kind(entry.name)) report(where, key, "no item slot named \"" + entry.name + "\"");
            check_item_name(entry, where, key);
        }
    }

    // The keys of a passive that the level rule reads, at the top and under each level; `check`
    // is given the value and the key's text as a function.
    template <class Check>
    void at_every_level(const RukObject& definition, std::string_view key, Check&& check) {
        check(definition.child(key), [&] { return definition.name + "." + std::string(key); });
        for (const RukObject& level : definition.children)
            if (level.type == RukObject::Type::Object && !level.name.empty() &&
                std::all_of(level.name.begin(), level.name.end(), [](char c) { return c >= '0' && c <= '9'; }))
                check(level.child(key), [&] { return definition.name + "." + level.name + "." + std::string(key); });
    }

    void check_passive(const RukObject& definition) {
        const auto where = [&] { return file_of_("passives", definition.name); };
        at_every_level(definition, "bonus_items", [&](const RukObject& items, const auto& key) {
            for (const RukObject& item : items) check_item_name(item, where, key);
        });
        for (const char* key : {"override_basic_attack", "override_move"})
            at_every_level(definition, key, [&](const RukObject& value, const auto& at) { check_ability(value, where, at); });
        for (const RukObject& slot : definition.child("lock_item_slot").child("slot")) {
            const std::string& name = text_of(slot);
            if (name != "none" && !is_worn_kind(name))
                report(where, [&] { return definition.name + ".lock_item_slot.slot"; },
                       "no item slot named \"" + name + "\"");
        }
    }

    void check_item(const RukObject& definition) {
        const auto where = [&] { return file_of_("items", definition.name); };
        const RukObject& kind = definition.child("kind");
        if (kind.exists() && str_to_equipment_kind(text_of(kind)) == Equipment::kOtherKind)
            report(where, [&] { return definition.name + ".kind"; }, "no item kind named \"" + text_of(kind) + "\"");
        for (const char* key : {"attack", "move"})
            check_ability(definition.child(key), where, [&] { return definition.name + "." + key; });
        for (const RukObject& set : definition.child("set")) {
            const std::string& name = text_of(set);
            if (name != "*" && !content_.item_setbonuses.contains(name))
                report(where, [&] { return definition.name + ".set"; }, "no item set named \"" + name + "\"");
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
