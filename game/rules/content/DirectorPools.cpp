/*
 * Builds item, ability and passive pools on demand from shared content filtered by one save's
 * unlock tests, and keeps the results until the caches are cleared. A request takes the lock,
 * returns the kept pool if there is one, and otherwise builds it while still holding the lock.
 * use_unlocks replaces the tests and then clears the caches, so the next request builds with the
 * new tests. Aliases follow a separate path: they are read from a map definition and survive a
 * cache clear.
 */
#include "game/rules/content/DirectorPools.h"

#include "engine/ComponentSystem/Context.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/SpawnContent.h"

namespace brennic::content {

void DirectorPools::use_unlocks(PoolUnlocks unlocks) {
    {
        // The inner scope ends before ClearPoolCaches runs, because that takes the same
        // non-recursive mutex and would deadlock if it were still held here.
        std::lock_guard guard(lock_);
        unlocks_ = std::move(unlocks);
        has_unlocks_ = true;
    }
    ClearPoolCaches();
}

void DirectorPools::ClearPoolCaches() {
    std::lock_guard guard(lock_);
    // Only the flag is reset: the old item pools stay in items_ until the next item_pools call
    // rebuilds them, while the ability and passive pools are destroyed at once.
    items_built_ = false;
    ability_cache_.clear();
    passive_cache_.clear();
}

// While items_built_ is set, the arguments are ignored and the earlier build is returned, so a
// change of content or unlocks shows only after ClearPoolCaches.
const ItemPools& DirectorPools::item_pools(const SpawnContent& spawn, const RukObject& items) {
    std::lock_guard guard(lock_);
    if (!items_built_) {
        std::vector<std::pair<std::string, const RukObject*>> files;
        files.reserve(spawn.item_pool_files.size());
        for (const auto& [path, root] : spawn.item_pool_files) files.emplace_back(path, &root);
        // The content's own build already named every problem of these files.
        ContentErrors quiet;
        items_.build(files, items, unlocks_.item, quiet);
        items_built_ = true;
    }
    return items_;
}

// Kept twice: aliases_ is the list handed out to callers, and the copy in items_ is the one
// lookups follow. ItemPools::build leaves aliases alone, so they can be set before or after the
// pools are built.
void DirectorPools::SetItemPoolAlias(const std::string& alias, const std::string& pool) {
    std::lock_guard guard(lock_);
    aliases_[alias] = pool;
    items_.SetItemPoolAlias(alias, pool);
}

void DirectorPools::clear_item_pool_aliases() {
    std::lock_guard guard(lock_);
    aliases_.clear();
    items_.clear_aliases();
}

std::vector<std::pair<std::string, std::string>> map_item_pool_aliases(const RukObject& map_definition) {
    std::vector<std::pair<std::string, std::string>> aliases;
    auto set = [&aliases](const std::string& alias, const std::string& pool) {
        for (auto& [name, value] : aliases)
            if (name == alias) {
                // Overwriting in place keeps the position of the first mention, so the order of
                // the list doesn't depend on repeats.
                value = pool;
                return;
            }
        aliases.emplace_back(alias, pool);
    };
    for (const RukObject& alias : map_definition.child("item_pools")) {
        if (alias.type != RukObject::Type::String || alias.name.empty()) continue;
        // With the value "caves", this sets current_chapter_common to caves_common and so on up to
        // current_chapter_very_rare. No legendary alias is made.
        if (alias.name == "chapter_item_pool") {
            for (const char* rarity : {"common", "uncommon", "rare", "very_rare"})
                set(std::string("current_chapter_") + rarity, alias.string_value + "_" + rarity);
        } else {
            set(alias.name, alias.string_value);
        }
    }
    return aliases;
}

// Holds no lock itself, since the clear and each set lock on their own.
void DirectorPools::use_map_aliases(const RukObject& map_definition) {
    clear_item_pool_aliases();
    for (const auto& [alias, pool] : map_item_pool_aliases(map_definition)) SetItemPoolAlias(alias, pool);
}

// Takes no lock, because the pool builders call it through their lambdas while lock_ is already
// held.
std::vector<std::string> DirectorPools::unlocked_classes(bool include_colorless) const {
    return unlocks_.classes ? unlocks_.classes(include_colorless) : std::vector<std::string>{};
}

const RukObject& DirectorPools::ability_pool(const cats::CatContent& content, const std::string& name) {
    std::lock_guard guard(lock_);
    if (auto it = ability_cache_.find(name); it != ability_cache_.end()) return it->second;
    RukObject built = content.build_ability_pool(
        name, [this](bool include_colorless) { return unlocked_classes(include_colorless); }, unlocks_.ability);
    // Inserting into a std::map doesn't move its other entries, so references returned earlier
    // stay good as more pools are added.
    return ability_cache_.emplace(name, std::move(built)).first->second;
}

const RukObject& DirectorPools::passive_pool(const cats::CatContent& content, const std::string& name) {
    std::lock_guard guard(lock_);
    if (auto it = passive_cache_.find(name); it != passive_cache_.end()) return it->second;
    RukObject built = content.build_passive_pool(
        name, [this](bool include_colorless) { return unlocked_classes(include_colorless); }, unlocks_.passive);
    return passive_cache_.emplace(name, std::move(built)).first->second;
}

DirectorPools& director_pools(Context& context) { return context.local<DirectorPools>(); }

DirectorPools* running_pools() {
    // The registries of a context are its director's own state, written on the thread its work
    // runs on; the running context is handed out read-only only because the content is.
    const Context* running = running_context();
    return running ? &const_cast<Context*>(running)->local<DirectorPools>() : nullptr;
}

}  // namespace brennic::content
