// Named, weighted lists of item names ("data/item_pools") from which shops, rewards and events
// roll items, skewed by the roller's luck. An entry may name another pool, in which the roll goes
// on; a roll that finds nothing to draw gives "Garbage".
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/content/ContentSource.h"
#include "util/memory/FlatHashMap.h"
#include "util/ruk/RukObject.h"

namespace brennic {
struct Random;
}  // namespace brennic

namespace brennic::content {

struct ItemPoolEntry {
    // An item, or another pool.
    std::string name;
    // -1 is "auto": the entry weighs as much as the pool it names has entries.
    double weight = 1;
};

struct ItemPool {
    std::vector<ItemPoolEntry> entries;
    // A ruk value rolled from instead of the entries (a pool another definition holds inline);
    // not owned: the pool is only good while that value lives.
    const RukObject* source = nullptr;
    // Whether the roller's luck skews this pool's own draw (a keyed entry sets it).
    bool luck_applies = false;
};

class ItemPools {
public:
    // The item a roll gives when there is nothing to draw.
    static constexpr std::string_view kGarbage = "Garbage";
    // How many pools deep a roll follows entries that name pools. Data whose pools lead back to
    // each other would otherwise recurse for as long as the draws stay in the cycle.
    static constexpr int kMaxDepth = 32;
    // The suffix of a pool definition whose items are sorted into one pool per rarity.
    static constexpr std::string_view kAutorarity = "!autorarity";

    // Builds every pool from the roots of the item pool files (in load order), keeping the items
    // `unlocked` accepts (every item when it is empty). Autorarity items go to the pool of their
    // "rarity" in `items`; one without a rarity is left out with a message naming its file.
    // A plain entry naming no item, pool or one of `alias_names` (the aliases the maps can set)
    // is said, but stays: which aliases stand is only known when a chapter's map is set up.
    void build(const std::vector<std::pair<std::string, const RukObject*>>& files, const RukObject& items,
               const std::function<bool(const std::string&)>& unlocked, ContentErrors& errors,
               const std::set<std::string, std::less<>>& alias_names = {});
    // Adds one definition (a top-level child of a pool file) to its pool or pools.
    void BuildItemPool(const RukObject& definition, const RukObject& items,
                       const std::function<bool(const std::string&)>& unlocked, const ContentSource& source,
                       ContentErrors& errors);

    // The pool of the name (after one level of alias), or the empty pool.
    const ItemPool& GetItemPool(std::string_view name) const;
    // A string value is the pool of its text; any other value a pool that rolls from it.
    ItemPool pool_of(const RukObject& value) const;
    bool HasItemPool(std::string_view name) const;
    void SetItemPoolAlias(const std::string& alias, const std::string& pool) { aliases_[alias] = pool; }
    void clear_aliases() { aliases_.clear(); }
    size_t size() const { return pools_.size(); }
    // The pool names in the order they were built.
    std::vector<std::string> names() const;

    // One weighted draw among the entries: an entry naming a pool weighs as that pool has
    // entries when "auto", as given otherwise, and 0 when the pool is empty; a positive luck
    // favours the entries towards the end of the list.
    ItemPoolEntry roll_pool_entries(const std::vector<ItemPoolEntry>& entries, double luck, Random& r) const;
    // An item of the pool, following entries that name pools (each with its own luck rule).
    std::string RollFromItemPool(const ItemPool& pool, double luck, Random& r) const;
    // An item of the named pool; "all" is any item definition of `items`, luck and unlocks aside.
    std::string RollItem(const std::string& name, double luck, const RukObject& items, Random& r) const;

private:
    std::string roll(const ItemPool& pool, double luck, Random& r, int depth) const;

    // Insertion-ordered, so a walk over the pools is the same on every run.
    FlatHashMap<std::string, ItemPool> pools_;
    FlatHashMap<std::string, std::string> aliases_;
};

}  // namespace brennic::content
