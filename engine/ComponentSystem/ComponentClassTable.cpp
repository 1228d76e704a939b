// Run-time lookups over the component class table. Every derived table is built at compile time,
// so a broken hand edit of ComponentClassTable.inc fails the build here, once.
#include "engine/ComponentSystem/ComponentClassTable.h"

#include <algorithm>
#include <array>

namespace brennic {
namespace {

constexpr size_t kEntries = std::size(kComponentClasses);

// Ids ascend strictly from Component's 0 and stay inside the scenes' per-class tables, and every
// base names a class of the table.
constexpr bool table_is_well_formed() {
    if (kComponentClasses[0].id != 0 || kComponentClasses[0].base != -1) return false;
    for (size_t i = 1; i < kEntries; ++i) {
        const ComponentClassInfo& c = kComponentClasses[i];
        if (c.id <= kComponentClasses[i - 1].id || c.id >= kComponentClassIdCount) return false;
        if (c.name().empty() || component_class_index(c.base) < 0) return false;
    }
    return true;
}
static_assert(table_is_well_formed(), "ComponentClassTable.inc: ids out of order, out of range or base unknown");

constexpr std::array<TypeIdChain, kComponentClassIdCount> make_chains() {
    std::array<TypeIdChain, kComponentClassIdCount> chains{};
    for (const ComponentClassInfo& c : kComponentClasses) chains[static_cast<size_t>(c.id)] = make_component_class_chain(c.id);
    return chains;
}
}  // namespace

constexpr std::array<TypeIdChain, kComponentClassIdCount> class_table_detail::kChains = make_chains();

namespace {
using class_table_detail::kChains;

constexpr bool every_class_has_a_chain() {
    for (const ComponentClassInfo& c : kComponentClasses)
        if (kChains[static_cast<size_t>(c.id)].count == 0) return false;
    return true;
}
static_assert(every_class_has_a_chain(), "ComponentClassTable.inc: a base loop or a path deeper than 16 classes");

// Table positions ordered by name, for lookups by name by bisection.
constexpr std::array<uint16_t, kEntries> make_name_order() {
    std::array<uint16_t, kEntries> order{};
    for (size_t i = 0; i < kEntries; ++i) order[i] = static_cast<uint16_t>(i);
    std::sort(order.begin(), order.end(),
              [](uint16_t a, uint16_t b) { return kComponentClasses[a].name() < kComponentClasses[b].name(); });
    return order;
}
constexpr std::array<uint16_t, kEntries> kNameOrder = make_name_order();

constexpr bool names_are_unique() {
    for (size_t i = 1; i < kEntries; ++i)
        if (kComponentClasses[kNameOrder[i - 1]].name() == kComponentClasses[kNameOrder[i]].name()) return false;
    return true;
}
static_assert(names_are_unique(), "ComponentClassTable.inc: two classes share a name");

}  // namespace

std::string_view class_name_of(int32_t id) {
    const ComponentClassInfo* c = find_component_class(id);
    return c ? c->name() : std::string_view();
}

int32_t class_id_of(std::string_view name) {
    const auto it = std::lower_bound(kNameOrder.begin(), kNameOrder.end(), name,
                                     [](uint16_t i, std::string_view n) { return kComponentClasses[i].name() < n; });
    if (it == kNameOrder.end() || kComponentClasses[*it].name() != name) return -1;
    return kComponentClasses[*it].id;
}

int32_t class_base_of(int32_t id) {
    const ComponentClassInfo* c = find_component_class(id);
    return c ? c->base : -1;
}

bool class_is_a(int32_t id, int32_t base_id) {
    const TypeIdChain* chain = class_chain_of(id);
    if (!chain) return false;
    for (uint64_t i = 0; i < chain->count; ++i)
        if (chain->ids[i] == base_id) return true;
    return false;
}

}  // namespace brennic
