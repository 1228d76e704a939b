/*
 * Keeps a campaign's stores and draws its levels, events and special events. Inventory moves
 * coins, food and item lists between memory and the save, while GlobalProgressionData answers
 * lookups on the stored progress. TrollEngine's picks share one drawing routine that reads and
 * extends the used lists, and its special events depend on node counters and flags. Those counters
 * grow as nodes are finished; StartChapter clears the chapter's share and ResetRun clears the
 * whole run's.
 */
#include "game/rules/director/CampaignComponents.h"

#include <algorithm>
#include <functional>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::director {

namespace {

// The live instance of a one-per-director class, kept in its director's context.
template <class T> struct LiveInstance {
    PooledHandle<T> handle;
};

// LiveInstance is a separate slot for each T, so different classes on one director do not collide.
// Claiming again with the same object is accepted, and a component without a director claims
// nothing.
template <class T> void claim_single(T* self, Director* d) {
    if (d == nullptr) return;
    PooledHandle<T>& live = d->context.template local<LiveInstance<T>>().handle;
    if (live.get() != nullptr && live.get() != self) Logger::raise_error("More than one inventory", "auto");
    live = PooledHandle<T>(self);
}

// Returns the object by value, so it does not depend on the loaded resource staying alive. A file
// that is left out gives a default RukObject.
RukObject read_ruk(const char* path) {
    const auto resource = get_ruk_or_leave_out(path, "content");
    return resource ? resource->object : RukObject();
}

}  // namespace

void Inventory::init() { claim_single(this, director); }

void Inventory::AddCoins(int32_t n) {
    // The sum is made in 64 bits so that a large n cannot overflow before the clamp: 95 + 10 gives
    // 99, and 5 - 8 gives 0.
    coins = static_cast<int32_t>(std::clamp<int64_t>(int64_t(coins) + n, 0, kTutorialCoinsMax));
}

void Inventory::GrantCoins(int64_t n) { coins = saves::QuilSaveFile::AddWithinAcceptedRange("adventure_coins", coins, n); }

void Inventory::GrantFood(int64_t n) { food = saves::QuilSaveFile::AddWithinAcceptedRange("adventure_food", food, n); }

void Inventory::Load(saves::QuilSaveFile& save) {
    coins = static_cast<int32_t>(save.GetIntProperty("adventure_coins", 0));
    food = static_cast<int32_t>(save.GetIntProperty("adventure_food", 0));
    furniture_boxes = static_cast<int32_t>(save.GetIntProperty("adventure_furniture_boxes", 0));
    // Loaded items take new ids, in the order they were saved, so the lists keep their order.
    for (auto [where, name] : {std::pair{&items.backpack, kBackpackList}, std::pair{&items.storage, kStorageList},
                                std::pair{&items.trash, kTrashList}}) {
        where->clear();
        for (items::Equipment& item : save.LoadEquipmentList(name)) where->emplace(item.id, std::move(item));
    }
}

void Inventory::Save(saves::QuilSaveFile& save) const {
    save.CacheIntProperty("adventure_coins", coins);
    save.CacheIntProperty("adventure_food", food);
    save.CacheIntProperty("adventure_furniture_boxes", furniture_boxes);
    for (auto [where, name] : {std::pair{&items.backpack, kBackpackList}, std::pair{&items.storage, kStorageList},
                                std::pair{&items.trash, kTrashList}}) {
        // Save is const but SaveEquipmentList takes pointers to mutable items, so it is given
        // copies.
        std::vector<items::Equipment> copies;
        for (const auto& [item_id, item] : *where) copies.push_back(item);
        // Pointers are taken only once `copies` is complete, because a growing vector may move its
        // elements and leave earlier pointers dangling.
        std::vector<items::Equipment*> list;
        for (items::Equipment& item : copies) list.push_back(&item);
        save.SaveEquipmentList(name, list);
    }
}

items::Equipment* Inventory::add_item(const std::string& name, int32_t location) {
    const items::Equipment item(name);
    items.insert_item(item, location, -1);
    // The id is new: wherever it is found, the insertion put it there.
    return items.find_item(item.id);
}

void GlobalProgressionData::init() {
    progression_unlocks = read_ruk("data/adventure_progression_unlocks.ruk");
    save_file_percentages = read_ruk("data/save_file_percentages.ruk");
}

void GlobalProgressionData::PickTimeTravelFrame() {
    const auto frames = get_ruk_or_leave_out("data/time_travel_frames.ruk", "content");
    if (!frames || save_file == nullptr) return;
    const RukObject& clip = frames->object.random_item(thread_random);
    // A clip of one frame, or none named, still changes between two.
    const int32_t count = clip.type == RukObject::Type::Number && clip.number_value == double(clip.int_value) && clip.int_value >= 2
                              ? clip.int_value
                              : 2;
    const std::string key = kTimeTravelFramePrefix + clip.name;
    // A clip not stored yet counts as showing frame 0, so its first pick is another frame. With
    // two frames the picks simply alternate.
    const int64_t shown = save_file->GetIntProperty(key, 0);
    int64_t frame = shown;
    while (frame == shown) frame = random_index(count, thread_random);
    save_file->CacheIntProperty(key, frame);
}

// kNpcs and npcs share one index order, so the position of the name is also the position of the
// record.
GlobalProgressionData::NpcProgress* GlobalProgressionData::npc(const std::string& name) {
    for (size_t i = 0; i < kNpcs.size(); ++i)
        if (name == kNpcs[i]) return &npcs[i];
    return nullptr;
}

namespace {

void record_once(std::vector<std::string>& used, const std::string& name) {
    if (std::find(used.begin(), used.end(), name) == used.end()) used.push_back(name);
}

// Up to `tries` draws, stopping at the first candidate not used that `fits` (unset: any); the
// last draw stands. Records and returns it.
std::string pick_unused(const std::vector<std::string>& candidates, std::vector<std::string>& used, int32_t tries,
                        Random& rules, const std::function<bool(const std::string&)>& fits = {}) {
    // An empty list returns before any draw, so it neither advances the random stream nor records
    // an empty name.
    if (candidates.empty()) return {};
    std::string picked;
    for (int32_t i = 0; i < std::max(tries, 1); ++i) {
        picked = candidates[size_t(random_index(int(candidates.size()), rules))];
        // Stopping early makes the number of draws vary. Once every candidate is used, all the
        // tries are spent, and the last draw is returned even if it is used or does not fit.
        if (std::find(used.begin(), used.end(), picked) == used.end() && (!fits || fits(picked))) break;
    }
    record_once(used, picked);
    return picked;
}

}  // namespace

std::string TrollEngine::PickLevel(const std::vector<std::string>& levels, Random& rules) {
    return pick_unused(levels, used_levels, retry_count, rules);
}

std::string TrollEngine::PickEvent(const std::vector<std::string>& events, Random& rules, const EventAllowed& allowed) {
    return pick_unused(events, used_events, retry_count, rules, allowed);
}

std::string TrollEngine::PickEventFor(const std::vector<std::string>& events, const std::vector<const cats::CatData*>& living,
                                      int64_t& forced_cat, Random& rules, const EventAllowed& allowed,
                                      const std::vector<const cats::CatData*>& adventure_cats,
                                      const EventAllowed& special_exists) {
    const bool shaped = std::any_of(living.begin(), living.end(), [](const cats::CatData* c) {
        return !c->collect_effect_entries("ChanceToForceEvent").empty() || !c->collect_effect_entries("ExcludeFromEvents").empty();
    });
    // Kept as a call, not a value, because rolling draws numbers and sets flags. A forced event
    // returns before it is made.
    auto special = [&] { return retry_count > 0 ? RollSpecialEvent(adventure_cats, special_exists, rules) : std::string(); };
    if (!shaped || events.empty()) {
        if (std::string s = special(); !s.empty()) return s;
        return PickEvent(events, rules, allowed);
    }
    // `shaped` is false for an empty `living`, so there is at least one cat to index here.
    const cats::CatData& cat = *living[size_t(random_index(int(living.size()), rules))];
    std::vector<std::string> excluded;
    for (const RukObject* entry : cat.collect_effect_entries("ExcludeFromEvents")) {
        // The entry may be a single name or a list of names; a list contributes its children.
        if (!entry->is_container()) excluded.push_back(entry->get_string_or(""));
        for (const RukObject& v : *entry) excluded.push_back(v.get_string_or(""));
    }
    for (const RukObject* entry : cat.collect_effect_entries("ChanceToForceEvent")) {
        const double chance = entry->child("chance").get_percent_or(0.25);
        const double roll = random_luck_roll(-cat.GetLuckBonus(), rules);
        // A low roll fires the entry: with the default chance of 0.25, a roll of 0.2 forces the
        // event and 0.25 does not. The roll comes before the event is checked, so an entry without
        // one still uses a draw.
        if (roll >= chance) continue;
        const RukObject& event = entry->child("event");
        if (!event.exists() || event.get_string_or("").empty()) {
            Logger::warning("cat " + std::to_string(cat.id) + ": a \"ChanceToForceEvent\" entry names no \"event\"; it is passed over",
                            "TrollEngine");
            continue;
        }
        // The first entry to fire wins, without consulting `allowed` or the cat's exclusions. On
        // the other paths forced_cat keeps the caller's value.
        forced_cat = cat.id;
        return event.get_string_or("");
    }
    if (std::string s = special(); !s.empty() && std::find(excluded.begin(), excluded.end(), s) == excluded.end()) return s;
    return pick_unused(events, used_events, retry_count, rules, [&](const std::string& picked) {
        return std::find(excluded.begin(), excluded.end(), picked) == excluded.end() && (!allowed || allowed(picked));
    });
}

std::string TrollEngine::RollSpecialEvent(const std::vector<const cats::CatData*>& adventure_cats, const EventAllowed& exists,
                                          Random& rules) {
    auto known = [&exists](const char* name) { return exists && exists(name); };
    // The random draw stands last in each of these conditions, so an event that is already spent
    // or unknown leaves the random stream untouched.
    if (!extra_life_given && party_count < team_size && known("ExtraLife") && random_unit(rules) < 0.5) {
        extra_life_given = true;
        return "ExtraLife";
    }
    // The chapter's event nodes finished so far; the one being entered is not yet among them.
    const size_t k = size_t(std::clamp(chapter_node_visits[9], 0, 3));
    // Indexed by finished event nodes, with three or more sharing the last entry. The happening
    // becomes rarer, from 0.15 to 0.025, while the fate roll becomes likelier, from 0.05 to 0.3.
    static constexpr double kHappening[] = {0.15, 0.1, 0.05, 0.025};
    static constexpr double kFate[] = {0.05, 0.1, 0.2, 0.3};
    if (!happening_given && known("Happening") && random_unit(rules) < kHappening[k]) {
        happening_given = true;
        return "Happening";
    }
    if (!fate_rolled && known("Blessing") && known("Tragedy") && random_unit(rules) < kFate[k]) {
        fate_rolled = true;
        double strength = 0.0, injuries = 0.0;
        for (const cats::CatData* cat : adventure_cats) {
            strength += 0.5 * cat->level + 1.0;
            injuries += cat->GetTotalInjuryCount();
        }
        // `a` weighs for a tragedy and `b` for a blessing, whose chance is b / (a + b). Four
        // unhurt level 2 cats in a team of 4 give strength 8, so a = 8, b = 4 and a blessing one
        // time in three. Two injuries raise b to 8 and make it even. Each earlier outcome adds 3
        // against its own repetition, and b is at least 4, so the sum stays above zero.
        const double a = (4.0 / std::max(team_size, 1)) * strength + 3.0 * blessings;
        const double b = 4.0 + 2.0 * injuries + 3.0 * tragedies;
        if (random_unit(rules) * (a + b) >= a) {
            blessings += 1;
            return "Blessing";
        }
        tragedies += 1;
        return "Tragedy";
    }
    return {};
}

void TrollEngine::RecordNodeFinished(int32_t kind) {
    // The sign is tested before the cast, since a negative kind would turn into a huge index.
    if (kind < 0 || size_t(kind) >= kNodeKinds) return;
    chapter_node_visits[size_t(kind)] += 1;
    adventure_node_visits[size_t(kind)] += 1;
    chapter_nodes_entered += 1;
    adventure_nodes_entered += 1;
}

// The adventure totals, used lists, blessing and tragedy counts and the extra life carry over, as
// they belong to the whole run.
void TrollEngine::StartChapter() {
    chapter_nodes_entered = 0;
    chapter_node_visits.fill(0);
    happening_given = fate_rolled = false;
}

void TrollEngine::RecordLevel(const std::string& level) { record_once(used_levels, level); }
void TrollEngine::RecordEvent(const std::string& event) { record_once(used_events, event); }

void TrollEngine::ResetRun() {
    chapter_node_visits.fill(0);
    used_levels.clear();
    used_events.clear();
    rolled_items.clear();
    event_cat_ids.clear();
    luck_report = 0.0;
    // Starting at full size keeps "ExtraLife" from being offered until party_count drops below
    // team_size.
    party_count = team_size;
    extra_life_given = happening_given = fate_rolled = false;
    chapter_nodes_entered = adventure_nodes_entered = 0;
    chapter_node_visits.fill(0);
    adventure_node_visits.fill(0);
    blessings = tragedies = reserved = 0;
    savescum_count = 0;
}

// Both names must match exactly. The result points into completion_records, so it must not be kept
// across changes to that list.
const GlobalProgressionData::CompletionRecord* GlobalProgressionData::FindCompletionRecord(const std::string& class_name,
                                                                                       const std::string& area) const {
    for (const CompletionRecord& r : completion_records)
        if (r.class_name == class_name && r.area == area) return &r;
    return nullptr;
}

int32_t GlobalProgressionData::HouseBossResult(int32_t act, int32_t index) const {
    // Checked before the step to zero-based indices, where 0 would wrap to a huge size_t. Act 2,
    // index 3 reads [1][2].
    if (act < 1 || act > 3 || index < 1 || index > 3) return -1;
    return house_boss_results[size_t(act - 1)][size_t(index - 1)];
}

bool GlobalProgressionData::HouseBossMet(const std::string& name) const {
    // house_boss is empty while no boss is on its way, so without the first test an empty name
    // would count as met.
    if (!name.empty() && name == house_boss) return true;
    for (const auto& [boss, count] : house_boss_encounters)
        if (boss == name && count > 0) return true;
    return false;
}

}  // namespace brennic::director

namespace brennic::house {

// The house's stores are one per director, claimed like the run's inventory.
void HouseInventory::init() { director::claim_single(this, director); }

}  // namespace brennic::house
