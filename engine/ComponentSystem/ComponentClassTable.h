// Identity of every component class by id and by name, usable without declaring or instantiating
// the class: ComponentClassTable.inc expanded into id constants and one array in ascending id.
// Construction by name and the class-declaration checks of DeriveComponentWithBoilerplate read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/ComponentSystem/Component.h"

namespace brennic {

// Class ids as constants, for code that tests for a class it does not include:
// `c->type_id() == class_id::PlayerBrain`.
namespace class_id {
enum : int32_t {
    Component = 0,
#define QUILL_COMPONENT_CLASS(name, base, id) name = id,
#include "engine/ComponentSystem/ComponentClassTable.inc"
#undef QUILL_COMPONENT_CLASS
};
}  // namespace class_id

struct ComponentClassInfo {
    // Pointer and length rather than a string_view: building 1,684 string_views from literals
    // costs every including translation unit a fifth of a second of constant evaluation.
    const char* name_data;
    uint32_t name_size;
    int32_t id;
    int32_t base;  // the direct base's id; -1 for Component

    constexpr std::string_view name() const { return {name_data, name_size}; }
};

// Component first, then every class of the table in ascending id (checked once, in the .cpp).
inline constexpr ComponentClassInfo kComponentClasses[] = {
    {"Component", 9, 0, -1},
#define QUILL_COMPONENT_CLASS(name, base, id) {#name, sizeof(#name) - 1, id, class_id::base},
#include "engine/ComponentSystem/ComponentClassTable.inc"
#undef QUILL_COMPONENT_CLASS
};

// Classes declared through DeriveComponentWithBoilerplate (Component itself is not).
inline constexpr size_t kDeclaredComponentClassCount = std::size(kComponentClasses) - 1;

// The table position of a class id, or -1 for an id that no class holds. Bisection: usable in
// constant expressions without costing each declaring translation unit a scan of the whole table.
// (A position rather than a pointer: GCC will not compare the address of an inline variable's
// element with null in a constant expression.)
constexpr int component_class_index(int32_t id) {
    size_t lo = 0, hi = std::size(kComponentClasses);
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (kComponentClasses[mid].id < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < std::size(kComponentClasses) && kComponentClasses[lo].id == id) return static_cast<int>(lo);
    return -1;
}

// The entry of a class id, or null for an id that no class holds.
inline const ComponentClassInfo* find_component_class(int32_t id) {
    const int i = component_class_index(id);
    return i < 0 ? nullptr : &kComponentClasses[i];
}

// The chain of a class from Component (0) down to itself. A count of 0 means no such class, or a
// path deeper than the 16 entries of TypeIdChain.
constexpr TypeIdChain make_component_class_chain(int32_t id) {
    TypeIdChain chain{};
    int32_t path[17] = {};
    uint64_t depth = 0;
    for (int i = component_class_index(id); i >= 0; i = component_class_index(kComponentClasses[i].base)) {
        if (depth == 17) return TypeIdChain{};
        path[depth++] = kComponentClasses[i].id;
        if (kComponentClasses[i].id == 0) break;
    }
    if (depth == 0 || depth > 16 || path[depth - 1] != 0) return TypeIdChain{};
    for (uint64_t i = 0; i < depth; ++i) chain.ids[i] = path[depth - 1 - i];
    chain.count = depth;
    return chain;
}

// Run-time lookups over the same table.
// The class's name; empty for an id that no class holds.
std::string_view class_name_of(int32_t id);
// The id of the class with exactly this name (bytes and case); -1 when none has it.
int32_t class_id_of(std::string_view name);
// The direct base's id; -1 for Component and for ids that no class holds.
int32_t class_base_of(int32_t id);
namespace class_table_detail {
// Every class id's chain (count 0 where no class holds the id), built at compile time in the .cpp.
extern const std::array<TypeIdChain, kComponentClassIdCount> kChains;
}  // namespace class_table_detail

// The class's constant chain record; null for ids that no class holds. Inline: a scene reads a
// component's chain when it destroys it and again when it cleans it up.
inline const TypeIdChain* class_chain_of(int32_t id) {
    if (id < 0 || id >= kComponentClassIdCount) return nullptr;
    const TypeIdChain& chain = class_table_detail::kChains[static_cast<size_t>(id)];
    return chain.count ? &chain : nullptr;
}
// True when base_id lies on the chain of class id (a class is a kind of itself).
bool class_is_a(int32_t id, int32_t base_id);

}  // namespace brennic
