// The fate state's save form ("trollengine_state"), the item draws with slot restrictions and the
// skill draws of the item generator.
#include <algorithm>
#include <stdexcept>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/ItemPools.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/director/StartupTables.h"
#include "game/rules/saves/RecordFields.h"
#include "util/diagnostics/Logger.h"
#include "util/files/ByteStream.h"

namespace brennic::director {

namespace {

using saves::record_fields::field;
using saves::record_fields::reading;

// A broken rule of the record ends in this exception, which carries the read position at the
// moment of the check. It never returns, so the code after a call may rely on the value that was
// tested.
[[noreturn]] void damaged(ByteStream& s, const std::string& why) {
    throw TrollEngine::DamagedState("the record \"trollengine_state\" is damaged at byte " + std::to_string(s.read_pos) +
                                    ": " + why);
}

// A bool is stored as one byte, 0 or 1. A read refuses every other byte instead of taking it as
// true, so a walk that has fallen out of step with the data is more likely to be noticed here.
void flag(ByteStream& s, bool& value) {
    uint8_t byte = value ? 1 : 0;
    field(s, byte);
    if (!reading(s)) return;
    if (byte > 1) damaged(s, "a flag holds " + std::to_string(byte));
    value = byte != 0;
}

// The form is a 64-bit count and then that many 8-byte ids. A read replaces the list's former
// content, and a count of 0 leaves it empty.
void id_list(ByteStream& s, std::vector<int64_t>& ids) {
    uint64_t count = ids.size();
    field(s, count);
    if (!reading(s)) {
        for (int64_t& id : ids) field(s, id);
        return;
    }
    // The count comes from the data, so it is held against the bytes left before memory is sized
    // by it. With 20 bytes left at most 2 ids fit; a count of 3 makes the stream skip 21 bytes,
    // past its end. Dividing the bytes left, not multiplying the count, keeps a huge count from
    // overflowing the test.
    if (count > uint64_t(s.remaining()) / 8) s.skip(s.remaining() + 1);
    ids.assign(size_t(count), 0);
    for (int64_t& id : ids) field(s, id);
}

void string_list(ByteStream& s, std::vector<std::string>& list) {
    if (reading(s))
        s.read_string_vector(list);
    else
        s.write_string_vector(list);
}

// A count list as its version stores it; afterwards both lists are made 19 long by the caller.
void visit_list(ByteStream& s, int32_t version, std::array<int32_t, TrollEngine::kNodeKinds>& out,
                                      uint64_t& stored) {
    if (reading(s) && version < 2) {
        // The old block is passed over unread, and the stored count of 0 tells the caller that no
        // kind has a usable value.
        s.skip(72);
        stored = 0;
        return;
    }
    uint64_t count = reading(s) ? 0 : out.size();
    field(s, count);
    if (!reading(s)) {
        for (int32_t& v : out) field(s, v);
        return;
    }
    // The same bound as in id_list, here for 4-byte values: 20 bytes left allow a count of at most
    // 5.
    if (count > uint64_t(s.remaining()) / 4) s.skip(s.remaining() + 1);
    out.fill(0);
    for (uint64_t i = 0; i < count; ++i) {
        int32_t v = 0;
        field(s, v);
        // Each stored value is read even when the array has no place for it, so the stream stands
        // at the next field afterwards. Surplus values are dropped, and a shorter stored list
        // leaves the remaining kinds at the 0 filled in above.
        if (i < out.size()) out[size_t(i)] = v;
    }
    stored = count;
}

// The fields in their stored order; one walk for both directions, over the engine itself when
// writing and over a scratch copy when reading, so a failed read leaves the engine untouched.
template <class Fate> void fate_fields(Fate& f, ByteStream& s) {
    // A write stores the current version; a read overwrites this variable with the record's own,
    // which then steers the version tests below.
    int32_t version = TrollEngine::kStateVersion;
    field(s, version);
    if (reading(s) && (version < 1 || version > TrollEngine::kStateVersion))
        damaged(s, "version " + std::to_string(version) + " (this build reads 1 to " +
                       std::to_string(TrollEngine::kStateVersion) + ")");
    field(s, f.luck_report);
    string_list(s, f.used_levels);
    string_list(s, f.used_events);
    string_list(s, f.rolled_items);
    id_list(s, f.event_cat_ids);
    field(s, f.team_size);
    flag(s, f.extra_life_given);
    flag(s, f.happening_given);
    flag(s, f.fate_rolled);
    field(s, f.chapter_nodes_entered);
    field(s, f.adventure_nodes_entered);
    // Both counts stay 0 on a write, so the clearing loop below then visits every kind. Its
    // reading test keeps it from wiping live counts, because `f` is the engine itself in that
    // direction. On a read, an adventure count of 17 clears the kinds from 17 up.
    uint64_t chapter_stored = 0, adventure_stored = 0;
    visit_list(s, version, f.chapter_node_visits, chapter_stored);
    visit_list(s, version, f.adventure_node_visits, adventure_stored);
    // Kinds the stored adventure list did not have count nothing in either list.
    for (size_t k = size_t(std::min<uint64_t>(adventure_stored, TrollEngine::kNodeKinds)); k < TrollEngine::kNodeKinds; ++k)
        if (reading(s)) f.chapter_node_visits[k] = f.adventure_node_visits[k] = 0;
    field(s, f.blessings);
    field(s, f.tragedies);
    field(s, f.party_count);
    field(s, f.reserved);
    // A write includes this field in every record. A read of an older version leaves the value
    // that Serialize put into the scratch copy.
    if (!reading(s) || version >= 3) field(s, f.savescum_count);
    // The record must fill the stream to its end, so a field added to the write but not to the
    // read shows up here.
    if (reading(s) && s.remaining() > 0) damaged(s, std::to_string(s.remaining()) + " bytes follow the record");
}

// The scratch copy of a read. Its members carry the engine's names because fate_fields is compiled
// for both types; a new saved field has to be added here, in fate_fields and in the copying at the
// end of Serialize.
struct Fate {
    std::vector<std::string> used_levels, used_events, rolled_items;
    std::vector<int64_t> event_cat_ids;
    double luck_report = 0.0;
    int32_t team_size = 0, party_count = 0, chapter_nodes_entered = 0, adventure_nodes_entered = 0;
    bool extra_life_given = false, happening_given = false, fate_rolled = false;
    std::array<int32_t, TrollEngine::kNodeKinds> chapter_node_visits{}, adventure_node_visits{};
    int32_t blessings = 0, tragedies = 0, reserved = 0, savescum_count = 0;
};

}  // namespace

void TrollEngine::Serialize(ByteStream& s) {
    if (!reading(s)) {
        fate_fields(*this, s);
        return;
    }
    Fate f;
    // A version 1 or 2 record has no save-scum count: the engine keeps its own.
    f.savescum_count = savescum_count;
    // Everything that can throw on bad data happens in this call, before the first member of the
    // engine is assigned.
    fate_fields(f, s);
    used_levels = std::move(f.used_levels);
    used_events = std::move(f.used_events);
    rolled_items = std::move(f.rolled_items);
    event_cat_ids = std::move(f.event_cat_ids);
    luck_report = f.luck_report;
    team_size = f.team_size;
    extra_life_given = f.extra_life_given;
    happening_given = f.happening_given;
    fate_rolled = f.fate_rolled;
    chapter_nodes_entered = f.chapter_nodes_entered;
    adventure_nodes_entered = f.adventure_nodes_entered;
    chapter_node_visits = f.chapter_node_visits;
    adventure_node_visits = f.adventure_node_visits;
    blessings = f.blessings;
    tragedies = f.tragedies;
    party_count = f.party_count;
    reserved = f.reserved;
    savescum_count = f.savescum_count;
}

// An empty restriction accepts every item. "armor" stands for three kinds at once, and any other
// text must equal the item's "kind" exactly. "any" has no meaning here: RollItem turns it into a
// slot first.
bool TrollEngine::ItemMatchesRestriction(const RukObject& item_definitions, const std::string& item,
                                         const std::string& restriction) {
    if (restriction.empty()) return true;
    const std::string kind = item_definitions.child(item).child("kind").get_string_or("");
    if (restriction == "armor") return kind == "head" || kind == "face" || kind == "neck";
    return kind == restriction;
}

// Draws from the pool until an item fits both slot and filter, at most retry_count times. When the
// tries run out the last draw is returned, so the restriction steers the result without
// guaranteeing it.
std::string TrollEngine::RollItem(const content::ItemPools& pools, const content::ItemPool& pool,
                                  const std::string& restriction, const std::function<bool(const std::string&)>& filter,
                                  double bias, const RukObject& item_definitions, Random& r) {
    std::string slot = restriction;
    // The slot is picked once, before the loop, so the tries all look for the same one.
    if (restriction == "any") slot = kEquipmentSlots[size_t(random_index(int(std::size(kEquipmentSlots)), r))];
    std::string result;
    for (int32_t i = 0; i < retry_count; ++i) {
        result = pools.RollFromItemPool(pool, bias, r);
        if (ItemMatchesRestriction(item_definitions, result, slot) && (!filter || filter(result))) break;
        // A pool may hold nothing for the random slot. The 22nd failed draw (i = 21) drops the
        // slot, and from the next draw on only the filter decides. A slot the caller named is kept
        // to the end.
        if (restriction == "any" && i > 20) slot.clear();
    }
    // The list holds each item once, however often it is rolled.
    if (std::find(rolled_items.begin(), rolled_items.end(), result) == rolled_items.end()) rolled_items.push_back(result);
    return result;
}

namespace {

const RukObject& item_definitions() { return cats::cat_content().items; }

// The engine's own entity is asked first, then the scene. The null test on `entity` has to come
// before GetComponent.
const content::ItemPools& pools_of(TrollEngine& engine) {
    QuilDirector* d = engine.entity != nullptr ? engine.GetComponent<QuilDirector>() : nullptr;
    if (d == nullptr) d = engine.FindSceneComponent<QuilDirector>();
    // Static because the function returns a reference, which must stay valid after the call when
    // there is no director.
    static const content::ItemPools none;
    return d != nullptr ? d->item_pools() : none;
}

}  // namespace

// A draw without a text under "restrict" counts as "any" and so gets a random slot.
std::string TrollEngine::RollItemFromDraw(const RukObject& draw, double bias, Random& r) {
    const RukObject& restrict_value = draw.child("restrict");
    const std::string restriction = restrict_value.get_string_or("any");
    // The draw either wraps its pool under "pool" or is the pool entry itself.
    const RukObject& pool_entry = draw.type == RukObject::Type::Object && draw.contains("pool") ? draw.child("pool") : draw;
    const content::ItemPools& pools = pools_of(*this);
    const content::ItemPool pool = pools.pool_of(pool_entry);
    return RollItem(pools, pool, restriction, nullptr, bias, item_definitions(), r);
}

std::string TrollEngine::RollItemFromPool(const std::string& pool, const std::string& restriction,
                                          const std::function<bool(const std::string&)>& filter, double bias, Random& r) {
    const content::ItemPools& pools = pools_of(*this);
    return RollItem(pools, pools.GetItemPool(pool), restriction, filter, bias, item_definitions(), r);
}

void remove_strings(std::vector<std::string>& list, const std::vector<std::string>& remove) {
    std::erase_if(list, [&remove](const std::string& s) { return std::find(remove.begin(), remove.end(), s) != remove.end(); });
}

namespace {

// A single value counts as a list of itself.
bool has_text(const RukObject& values, const char* text) {
    // A missing value holds no text, so a definition without tags never matches.
    if (!values.is_container()) return values.exists() && values.get_string_or("") == text;
    for (const RukObject& v : values)
        if (v.get_string_or("") == text) return true;
    return false;
}

QuilDirector* director_of(TrollEngine& engine) {
    QuilDirector* d = engine.entity != nullptr ? engine.GetComponent<QuilDirector>() : nullptr;
    return d != nullptr ? d : engine.FindSceneComponent<QuilDirector>();
}

// Gives an empty text, without using the random stream, when no class is left: no director, a save
// that did not open, or nothing unlocked beyond the two classes removed here.
std::string random_class(TrollEngine& engine, Random& r) {
    QuilDirector* d = director_of(engine);
    std::vector<std::string> classes;
    if (d != nullptr && d->open_error.empty()) classes = d->save.GetUnlockedClasses(false);
    remove_strings(classes, {"Jester", "Colorless"});
    return classes.empty() ? std::string() : classes[size_t(random_index(int(classes.size()), r))];
}

std::string copyable(const RukObject& pool, const std::string& name, const std::function<bool(const RukObject&)>& test,
                     Random& r) {
    const RukObject& entry = pool.random_item_where(test, r);
    // The picked entry has to pass the test itself before its name is handed out; otherwise the
    // pool is logged and the result is an empty text.
    if (!entry.exists() || !test(entry)) {
        Logger::log("skill pool \"" + name + "\" holds nothing a copy may give", "TrollEngine");
        return {};
    }
    return entry.get_string_or("");
}

}  // namespace

// `entry` is a pool entry whose text names the ability; the rules are then read from that
// ability's definition.
bool TrollEngine::IsCopyableAbility(const RukObject& definitions, int32_t max_mana, const RukObject& entry) {
    const RukObject& def = definitions.child(entry.get_string_or(""));
    const RukObject& cost = def.child("cost");
    // An ability without a "cost" is refused, which also covers a name the definitions lack.
    if (!cost.exists() || cost.child("once_per_fight").get_bool_or(false)) return false;
    // A negative max_mana means no limit. The limit itself is allowed: with 3, a cost of 3 passes
    // and 4 does not.
    if (max_mana >= 0 && cost.child("mana").get_number_or(0) > max_mana) return false;
    const RukObject& hit = def.child("damage_instance").child("effects");
    if (hit.type == RukObject::Type::Object && hit.contains("TransformAbility")) return false;
    if (def.child("self_damage").child("effects").contains("TransformAbility")) return false;
    if (def.child("bonus_passives").contains("DeadAltAbility")) return false;
    return !has_text(def.child("tags"), "noncopyable");
}

bool TrollEngine::IsCopyablePassive(const RukObject& definitions, const RukObject& entry) {
    return !has_text(definitions.child(entry.get_string_or("")).child("tags"), "noncopyable");
}

std::string TrollEngine::RandomClassAbility(Random& r) {
    const std::string cls = random_class(*this, r);
    return cats::cat_content().GetAbilityPool(cls).random_item(r).get_string_or("");
}

std::string TrollEngine::RandomClassPassive(Random& r) {
    const std::string cls = random_class(*this, r);
    return cats::cat_content().GetPassivePool(cls).random_item(r).get_string_or("");
}

// The pool is chosen first and the ability within it second, so a small pool weighs as much as a
// large one. If the chosen pool has nothing copyable the result is empty; the other pools are not
// tried.
std::string TrollEngine::roll_copyable_ability(const std::vector<std::string>& pools, int32_t max_mana, Random& r) {
    if (pools.empty()) return {};
    const std::string name = pools[size_t(random_index(int(pools.size()), r))];
    const cats::CatContent& content = cats::cat_content();
    const RukObject& definitions = content.ability_definitions;
    return copyable(content.GetAbilityPool(name), name,
                    [&definitions, max_mana](const RukObject& e) { return IsCopyableAbility(definitions, max_mana, e); }, r);
}

// Works as roll_copyable_ability does, without a mana limit.
std::string TrollEngine::roll_copyable_passive(const std::vector<std::string>& pools, Random& r) {
    if (pools.empty()) return {};
    const std::string name = pools[size_t(random_index(int(pools.size()), r))];
    const cats::CatContent& content = cats::cat_content();
    const RukObject& definitions = content.passive_definitions;
    return copyable(content.GetPassivePool(name), name,
                    [&definitions](const RukObject& e) { return IsCopyablePassive(definitions, e); }, r);
}

}  // namespace brennic::director
