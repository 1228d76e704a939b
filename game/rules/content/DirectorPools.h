// The pools one director's game draws from: the item pools holding the items its open save has
// unlocked, the chapter's aliases over them, and the ability and passive pools of the save's
// unlocked classes, abilities and passives. The content they are built from is frozen and shared
// by every director; what a save lets in is this director's own, so the built pools live in its
// context. Each pool is built on first use and kept until the director opens a save.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "game/rules/content/ItemPools.h"
#include "util/ruk/RukObject.h"

namespace brennic {
struct Context;
}  // namespace brennic
namespace brennic::cats {
class CatContent;
}  // namespace brennic::cats

namespace brennic::content {

class SpawnContent;

// The item pool aliases of a chapter map's "item_pools", alias to pool, in the order given (a later
// alias of a name replaces the earlier). "chapter_item_pool" P stands for the four aliases
// "current_chapter_common" to "current_chapter_very_rare", to P + "_common" and so on.
std::vector<std::pair<std::string, std::string>> map_item_pool_aliases(const RukObject& map_definition);

// What an open save lets into the pools. A test left empty lets everything in.
struct PoolUnlocks {
    std::function<std::vector<std::string>(bool include_colorless)> classes;
    std::function<bool(const std::string&)> ability;
    std::function<bool(const std::string&)> passive;
    std::function<bool(const std::string&)> item;
};

class DirectorPools {
public:
    // The director's save from now on; the pools built so far are dropped.
    void use_unlocks(PoolUnlocks unlocks);
    bool has_unlocks() const { return has_unlocks_; }
    // Drops every built pool; the aliases stay. The next use builds them from the unlocks then.
    void ClearPoolCaches();

    // The item pools of the content's pool files, with the items the save has unlocked.
    const ItemPools& item_pools(const SpawnContent& spawn, const RukObject& items);
    // Aliases lead a fixed pool name ("current_chapter_rare") to a chapter's own pool.
    void SetItemPoolAlias(const std::string& alias, const std::string& pool);
    void clear_item_pool_aliases();
    // The aliases of a chapter map (map_item_pool_aliases), in place of the earlier ones.
    void use_map_aliases(const RukObject& map_definition);
    const std::map<std::string, std::string, std::less<>>& item_pool_aliases() const { return aliases_; }

    // The classes the save has unlocked, in its order.
    std::vector<std::string> unlocked_classes(bool include_colorless) const;
    // An ability or passive pool by name, with the save's unlocked entries (see CatContent's
    // pools for the names). The reference stays good until the caches are cleared.
    const RukObject& ability_pool(const cats::CatContent& content, const std::string& name);
    const RukObject& passive_pool(const cats::CatContent& content, const std::string& name);

private:
    // The director's parallel work (the AI's speculation) may ask for a pool from several threads
    // at once: building and the caches are under this lock. A built pool stays put until the
    // director itself clears them, outside such work.
    mutable std::mutex lock_;
    PoolUnlocks unlocks_;
    bool has_unlocks_ = false;
    ItemPools items_;
    bool items_built_ = false;
    std::map<std::string, std::string, std::less<>> aliases_;
    std::map<std::string, RukObject, std::less<>> ability_cache_;
    std::map<std::string, RukObject, std::less<>> passive_cache_;
};

// A director's pools (made empty, with everything unlocked, on first use).
DirectorPools& director_pools(Context& context);
// The pools of the director whose work runs on this thread, or null outside any director's work.
DirectorPools* running_pools();

}  // namespace brennic::content
