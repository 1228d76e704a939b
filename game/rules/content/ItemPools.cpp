// Building item pools and rolling items from them.
#include "game/rules/content/ItemPools.h"

#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::content {
namespace {

using Type = RukObject::Type;

// One static object, so GetItemPool can return a reference that stays valid for an unknown name.
const ItemPool& pool_empty() {
    static const ItemPool empty;
    return empty;
}

// One pool entry as read from the data, before the unlock test. A weight of -1 stands for "auto".
struct EntryForm {
    std::string name;
    double weight;
    bool keyed;
};

// An item name with a weight ("Sword 3", "Bow auto") is keyed, and lets luck act on its pool;
// a bare name in a list weighs 1.
EntryForm pool_entry_form(const RukObject& e) {
    // "Sword" in a list gives name Sword, weight 1, not keyed. Bow with the value "auto" gives
    // name Bow, weight -1, keyed. Under a key, a string other than "auto" is itself taken as the
    // name, and the key is ignored.
    if (e.type == Type::String) {
        if (e.string_value == "auto") return {e.name, -1, true};
        return {e.string_value, 1, false};
    }
    if (e.type == Type::Number) return {e.name, e.number_value, true};
    return {e.name, 1, true};
}

bool pool_ends_with(std::string_view s, std::string_view tail) {
    // The length test comes first because the unsigned subtraction would wrap for a name shorter
    // than the tail, and substr would then throw.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

constexpr std::string_view kPoolRarities[] = {"common", "uncommon", "rare", "very_rare", "legendary"};

}  // namespace

void ItemPools::build(const std::vector<std::pair<std::string, const RukObject*>>& files, const RukObject& items,
                      const std::function<bool(const std::string&)>& unlocked, ContentErrors& errors,
                      const std::set<std::string, std::less<>>& alias_names) {
    // Only the pools are cleared. Aliases set earlier stay and count as known names in the check
    // below.
    pools_.clear();
    std::vector<std::pair<const RukObject*, ContentSource>> plain;
    for (const auto& [path, root] : files) {
        const ContentSource source = content_source_of(path);
        for (const RukObject& definition : *root) {
            BuildItemPool(definition, items, unlocked, source, errors);
            // Autorarity definitions are left out of the later check, since BuildItemPool already
            // reports their entries that have no rarity.
            if (!pool_ends_with(definition.name, kAutorarity)) plain.emplace_back(&definition, source);
        }
    }
    // A plain pool's entries may name pools of later files, so they are checked once all are built.
    // Without an item table (a tool's own pools) there is nothing to check the names against.
    // The entry stays either way: dropping it here would lose an alias set after this build for
    // the rest of the session.
    if (!items.is_container()) return;
    for (const auto& [definition, source] : plain) {
        for (const RukObject& e : *definition) {
            const std::string entry = pool_entry_form(e).name;
            if (items.contains(entry) || HasItemPool(entry) || alias_names.contains(entry)) continue;
            errors.add(source, definition->name + "." + entry,
                       "no item, item pool or map alias named \"" + entry + "\"; a roll landing on it gives that name");
        }
    }
}

void ItemPools::BuildItemPool(const RukObject& definition, const RukObject& items,
                              const std::function<bool(const std::string&)>& unlocked, const ContentSource& source,
                              ContentErrors& errors) {
    auto is_unlocked = [&](const std::string& name) { return !unlocked || unlocked(name); };
    const std::string& name = definition.name;
    if (!pool_ends_with(name, kAutorarity)) {
        // A definition whose name was seen before, in this file or an earlier one, adds its
        // entries to the same pool instead of replacing it.
        ItemPool& pool = pools_[name];
        for (const RukObject& e : definition) {
            EntryForm form = pool_entry_form(e);
            // Set before the unlock test, so a keyed entry turns luck on for the pool even when
            // the entry itself is locked and left out.
            if (form.keyed) pool.luck_applies = true;
            if (is_unlocked(form.name)) pool.entries.push_back({std::move(form.name), form.weight});
        }
        return;
    }
    const std::string base = name.substr(0, name.size() - kAutorarity.size());
    // For "shop_!autorarity" the base is "shop_", and the pools run from shop_common to
    // shop_legendary. Creating all five up front makes each a known pool name even if no item
    // lands in it.
    for (std::string_view rarity : kPoolRarities) pools_.try_emplace(base + std::string(rarity));
    for (const RukObject& e : definition) {
        EntryForm form = pool_entry_form(e);
        const RukObject& rarity = items.child(form.name).child("rarity");
        // An item missing from the table, one without a rarity and one whose rarity is "none" all
        // take the branch that reports and skips the entry.
        const std::string rarity_text = rarity.get_string_or("none");
        if (rarity_text == "none") {
            // A mod's pool naming an item without a rarity loses that item, not the game.
            errors.add(source, name + "." + form.name,
                       "added item without specified rarity to an autorarity item pool: " + form.name);
            continue;
        }
        // A rarity outside the five listed gets a pool of its own here, named from the base and
        // that text.
        ItemPool& pool = pools_[base + rarity_text];
        if (is_unlocked(form.name)) pool.entries.push_back({form.name, form.weight});
        if (form.keyed) pool.luck_applies = true;
    }
}

std::vector<std::string> ItemPools::names() const {
    std::vector<std::string> out;
    out.reserve(pools_.size());
    for (const auto& [name, pool] : pools_) out.push_back(name);
    return out;
}

const ItemPool& ItemPools::GetItemPool(std::string_view name) const {
    // An alias wins over a pool of the same name. Only one step is followed, so an alias that
    // leads to another alias finds a pool only if one is built under that second name.
    if (auto alias = aliases_.find(name); alias != aliases_.end()) name = alias->second;
    auto it = pools_.find(name);
    return it != pools_.end() ? it->second : pool_empty();
}

ItemPool ItemPools::pool_of(const RukObject& value) const {
    if (value.type == Type::String) return GetItemPool(value.string_value);
    ItemPool pool;
    pool.source = &value;
    return pool;
}

bool ItemPools::HasItemPool(std::string_view name) const { return pools_.contains(name) || aliases_.contains(name); }

// Draws by walking down the weights. With A at 1 and B at 3 the total is 4; a draw of 0.5 gives a
// target of 2, A leaves 1, B leaves -2, so B is returned. The result may still name a pool, which
// roll() then follows.
ItemPoolEntry ItemPools::roll_pool_entries(const std::vector<ItemPoolEntry>& entries, double luck, Random& r) const {
    if (entries.empty()) return {std::string(kGarbage), 1};
    std::vector<double> weights;
    weights.reserve(entries.size());
    double total = 0;
    for (const ItemPoolEntry& x : entries) {
        double w;
        if (HasItemPool(x.name)) {
            // An empty nested pool weighs 0 whatever its entry says, so the draw favours pools
            // that can give something. An "auto" entry on a pool of 7 entries weighs 7.
            const ItemPool& nested = GetItemPool(x.name);
            if (nested.entries.empty())
                w = 0;
            else if (x.weight < 0)
                w = static_cast<double>(nested.entries.size());
            else
                w = x.weight > 0 ? x.weight : 0;
        } else {
            w = x.weight > 0 ? x.weight : 0;
        }
        weights.push_back(w);
        total += w;
    }
    const double u = luck != 0 ? random_luck_roll(luck, r) : random_unit(r);
    double target = total * u;
    for (size_t i = 0; i < entries.size(); ++i) {
        target -= weights[i];
        // When every weight is 0 the target is 0 as well, and the first entry is returned. If that
        // names an empty pool, the roll ends in kGarbage.
        if (!(target > 0)) return entries[i];
    }
    // Reached only if the target is still above 0 after all the weights, as rounding can leave it;
    // the pick is then even, without weights.
    return entries[static_cast<size_t>(random_unit(r) * static_cast<double>(entries.size()))];
}

std::string ItemPools::RollFromItemPool(const ItemPool& pool, double luck, Random& r) const {
    return roll(pool, luck, r, 0);
}

// Draws one candidate and, if it names a pool or alias, draws again there one level deeper. The
// luck is passed on unchanged, so a pool that ignores it doesn't switch it off for the pools
// below.
std::string ItemPools::roll(const ItemPool& pool, double luck, Random& r, int depth) const {
    std::string candidate;
    // A pool with a source never looks at its entries or luck_applies: an array is drawn from
    // without luck, an object by its "weight" values with luck.
    if (const RukObject* v = pool.source) {
        if (v->type == Type::String) {
            if (depth >= kMaxDepth) return std::string(kGarbage);
            return roll(GetItemPool(v->string_value), luck, r, depth + 1);
        } else if (v->type == Type::Array) {
            const RukObject& e = v->random_item(r);
            candidate = e.type == Type::String || e.type == Type::Number || e.type == Type::Bool ? e.string_value
                                                                                                 : std::string(kGarbage);
        } else if (v->type == Type::Object) {
            const RukObject& e = v->random_weighted_item(luck, "weight", r);
            candidate = e.exists() ? e.name : std::string(kGarbage);
        } else {
            candidate = kGarbage;
        }
    } else {
        if (pool.entries.empty()) return std::string(kGarbage);
        candidate = roll_pool_entries(pool.entries, pool.luck_applies ? luck : 0, r).name;
    }
    // A name that is both an item and a pool is treated as the pool, so the roll goes on.
    if (!HasItemPool(candidate)) return candidate;
    // Counting starts at 0 and the limit is 32, so up to 33 pools can be drawn from before a
    // further pool name ends the roll.
    if (depth >= kMaxDepth) {
        Logger::warning("Item pools lead from one to another more than " + std::to_string(kMaxDepth) +
                            " times (last \"" + candidate + "\"); the roll gives " + std::string(kGarbage),
                        "content");
        return std::string(kGarbage);
    }
    return roll(GetItemPool(candidate), luck, r, depth + 1);
}

std::string ItemPools::RollItem(const std::string& name, double luck, const RukObject& items, Random& r) const {
    // Tested before any lookup, so a pool or alias called "all" can't be reached by this call.
    if (name == "all") return items.random_item(r).name;
    return roll(GetItemPool(name), luck, r, 0);
}

}  // namespace brennic::content
