// Finding a character's components by class: one table of lookups (CharacterLookups.inc), one
// template for every row, so each lookup agrees on what a live component is. Also the small list
// operations the character's code shares.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/characters/Uses.h"
#include "game/rules/passives/Passive.h"

namespace brennic::characters {

class Character;

enum class CharacterLookup : uint8_t {
#define QUILL_CHARACTER_LOOKUP(lookup, cls, id, live) lookup,
#include "game/rules/characters/CharacterLookups.inc"
#undef QUILL_CHARACTER_LOOKUP
};

template <CharacterLookup L> struct CharacterLookupRow;
#define QUILL_CHARACTER_LOOKUP(lookup, cls, id, live)                                                        \
    template <> struct CharacterLookupRow<CharacterLookup::lookup> {                                         \
        using Class = cls;                                                                                   \
        static constexpr int32_t class_id = id;                                                              \
        static constexpr bool live_only = live;                                                              \
    };
#include "game/rules/characters/CharacterLookups.inc"
#undef QUILL_CHARACTER_LOOKUP

template <CharacterLookup L> using CharacterLookupClass = typename CharacterLookupRow<L>::Class;

// Whether a component of the entity answers lookup L.
template <CharacterLookup L> bool answers_lookup(const Component* c) {
    using Row = CharacterLookupRow<L>;
    if (!c || c->destroyed || !c->has_type(Row::class_id)) return false;
    if constexpr (std::is_base_of_v<Passive, typename Row::Class>)
        if (static_cast<const Passive*>(c)->removed) return false;
    return !Row::live_only || c->is_live();
}

// The first component of the entity that answers L, in the entity's order; null when none does.
template <CharacterLookup L> CharacterLookupClass<L>* first_component(const Entity* e) {
    if (!e) return nullptr;
    for (Component* c : e->components)
        if (answers_lookup<L>(c)) return static_cast<CharacterLookupClass<L>*>(c);
    return nullptr;
}

// Every component of the entity that answers L, in the entity's order.
template <CharacterLookup L> std::vector<CharacterLookupClass<L>*> all_components(const Entity* e) {
    std::vector<CharacterLookupClass<L>*> out;
    if (!e) return out;
    for (Component* c : e->components)
        if (answers_lookup<L>(c)) out.push_back(static_cast<CharacterLookupClass<L>*>(c));
    return out;
}

// Appends c unless the list holds it already; true when it was appended.
inline bool add_unique_character(std::vector<Character*>& list, Character* c) {
    if (std::find(list.begin(), list.end(), c) != list.end()) return false;
    list.push_back(c);
    return true;
}

inline bool holds_text(const std::vector<std::string>& list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace brennic::characters
