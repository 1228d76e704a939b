/*
 * Matches the progress record against the loaded favour data to find the level a character works
 * on, and answers from it what the character wants, which cats pass and what the map tooltip says.
 * CurrentLevel is the entry: the requirement, display and reward functions read from the level it
 * returns. It may write a newly chosen level into the record, so even plain queries take the
 * record as non-const. AdvanceLevel moves the record on once a level is cashed in. The
 * GlobalProgressionData methods at the end run a character through its levels and adjust class
 * lists and office clips.
 */
#include "game/rules/director/NPCFavor.h"

#include <algorithm>
#include <cctype>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "game/rules/director/CampaignComponents.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::director {

NPC::NPC NPC::string_to_npc(const std::string& key, const std::string& where) {
    std::string lower = key;
    // std::tolower is undefined for negative values other than EOF, so each byte goes in as an
    // unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static constexpr std::pair<const char*, NPC> kKeys[] = {
        {"beanies", Beanies}, {"butch", Butch},  {"tink", Tink},   {"frank", Frank},          {"jack", Jack},
        {"babyjack", Jack},   {"tracy", Tracy},  {"organ", Organ}, {"organgrinder", Organ},  {"steven", Steven},
        {"auto", NPC_AUTO},
    };
    for (const auto& [name, npc] : kKeys)
        if (lower == name) return npc;
    Logger::warning(where + ": unknown npc: " + lower, "auto");
    // NPC_COUNT lies just below NPC_AUTO, so a caller testing npc < NPC_COUNT passes over both.
    return NPC_COUNT;
}

namespace NPCFavor {

namespace {

// Goes by the level name alone, so a single record, whatever its times, takes the level out of
// choose_next's search.
bool finished(const GlobalProgressionData::NpcProgress& rec, const std::string& level) {
    return std::any_of(rec.completed_favor_levels.begin(), rec.completed_favor_levels.end(),
                       [&](const auto& done) { return done.level == level; });
}

const RukObject& levels_of(int32_t npc) { return FavorData().child(FavorDataName(npc)); }

// The first level in file order that is not finished becomes current; none leaves it as it is.
void choose_next(GlobalProgressionData::NpcProgress& rec, const RukObject& levels) {
    if (!levels.is_container()) return;
    for (const RukObject& level : levels) {
        if (finished(rec, level.name)) continue;
        rec.current_favor_level = level.name;
        // The count belongs to the level being worked on, so a newly chosen level starts from
        // zero.
        rec.favor_level_repeats = 0;
        return;
    }
}

// Keeps NPC_COUNT and NPC_AUTO, as well as negative values, from being used as an index.
bool valid(int32_t npc) { return npc >= 0 && npc < NPC::NPC_COUNT; }

}  // namespace

std::string FavorDataName(int32_t npc) {
    // Indexed by the NPC value, so the order must follow the enum; an entry out of place would
    // give one character another's levels.
    static constexpr const char* kNames[] = {"Beanies", "Butch", "Tink", "Frank", "Jack", "Tracy", "OrganGrinder", "Steven"};
    return valid(npc) ? kNames[npc] : "";
}

const RukObject& FavorData() { return content::spawn_content().npc_favor_unlocks; }

const RukObject& CurrentLevel(GlobalProgressionData& record, int32_t npc) {
    // Static, so that the reference returned for no level outlives the call.
    static const RukObject kNone;
    if (!valid(npc)) return kNone;
    GlobalProgressionData::NpcProgress& rec = record.npcs[size_t(npc)];
    const RukObject& levels = levels_of(npc);
    // Only an empty name leads to a choice. After the last level choose_next finds nothing new and
    // leaves the name, so that finished level stays current and is still returned.
    if (rec.current_favor_level.empty()) choose_next(rec, levels);
    if (rec.current_favor_level.empty() || !levels.is_container()) return kNone;
    const RukObject& level = levels.child(rec.current_favor_level);
    return level.exists() ? level : kNone;
}

// With a repeat of 3, the first two calls raise the count to 1 and 2 and return with the level
// still current; the third reaches 3, records the level with times 3 and moves on. A level without
// a repeat has times 0 and is finished by one call.
void AdvanceLevel(GlobalProgressionData& record, int32_t npc) {
    if (!valid(npc)) return;
    GlobalProgressionData::NpcProgress& rec = record.npcs[size_t(npc)];
    const RukObject& level = CurrentLevel(record, npc);
    if (level.exists()) {
        rec.favor_level_repeats += 1;
        const RukObject& repeat = level.child("repeat");
        const int32_t times = repeat.get_int_or(0);
        const bool infinite = repeat.type == RukObject::Type::String && repeat.get_string_or("") == "infinite";
        if (rec.favor_level_repeats < times) {
            rec.favor = 0;
            rec.reward_ready = false;
            return;
        }
        // The record must be written before choose_next runs, or the search would meet the same
        // level unfinished and choose it again. An infinite level, left out here, stays open to
        // the search in just that way.
        if (!infinite) rec.completed_favor_levels.push_back({rec.current_favor_level, rec.favor_level_repeats});
    }
    choose_next(rec, levels_of(npc));
    rec.favor = 0;
    rec.reward_ready = false;
}

// Finished levels done 1 and 3 times give 4; repeats of a level in progress count only once
// AdvanceLevel records it.
int32_t LevelDisplay(GlobalProgressionData& record, int32_t npc) {
    if (!valid(npc)) return 0;
    if (CurrentLevel(record, npc).child("level_display").get_string_or("") == "max") return -1;
    int32_t sum = 0;
    for (const auto& done : record.npcs[size_t(npc)].completed_favor_levels) sum += done.times;
    return sum;
}

int32_t RequiredAct(GlobalProgressionData& record) {
    return CurrentLevel(record, NPC::Butch).child("required_act").get_int_or(0);
}
int32_t RequiredChapter(GlobalProgressionData& record) {
    return CurrentLevel(record, NPC::Butch).child("required_chapter").get_int_or(0);
}
int32_t RequiredDifficulty(GlobalProgressionData& record) {
    return CurrentLevel(record, NPC::Butch).child("required_difficulty").get_int_or(0);
}

// The last age asked for is stored in the record and serves as the default. If one level asks for
// 10 and the next names no age, the result stays 10.
int32_t RequiredAge(GlobalProgressionData& record) {
    GlobalProgressionData::NpcProgress& tracy = record.npcs[NPC::Tracy];
    tracy.last_required_age = CurrentLevel(record, NPC::Tracy).child("required_age").get_int_or(tracy.last_required_age);
    return tracy.last_required_age;
}

namespace {

// Shared by AcceptsCat and MapStatusText, so Beanies refuses cats at the same count at which his
// tooltip changes to full.
constexpr size_t kBeaniesFullQuests = 5;

// Looks the key up first and fills the placeholders in the text found; local adds values for this
// one text, such as {age}.
std::u16string text_of(const std::string& key, const StringReplacements* local = nullptr) {
    StringsDatabase& db = strings_database();
    return db.do_replacements(db.lookup(key, true), local);
}

// A waiting reward closes the character until it is cleared, as AdvanceLevel does.
bool open_for_cats(const GlobalProgressionData::NpcProgress& rec) { return !rec.reward_ready && rec.accepting_cats && rec.unlocked; }

// The parasite mark stands in the item's definition, so each equipped item is looked up by name;
// null entries are skipped.
bool carries_parasite(const cats::CatData& cat) {
    for (const items::Equipment* e : cats::list_equipped_items(cat.equipment))
        if (e != nullptr && cats::item_definition(e->name).child("parasite").get_bool_or(false)) return true;
    return false;
}

}  // namespace

// Steven is answered first, so neither a dead cat nor his own closed state matters to him. Dead
// cats are then refused for all but Organ, which is why the other cases need no such test.
bool AcceptsCat(GlobalProgressionData& record, int32_t npc, const cats::CatData& cat) {
    if (npc == NPC::Steven) return true;
    if (!valid(npc)) return false;
    const bool dead = (cat.flags & cats::cat_flags::kDied) != 0 || cat.carried_state.dead;
    if (dead && npc != NPC::Organ) return false;
    if (!open_for_cats(record.npcs[size_t(npc)])) return false;
    switch (npc) {
        case NPC::Beanies: {
            if (record.open_side_quests.size() >= kBeaniesFullQuests) return false;
            if (!cat.GetMutations().empty()) return true;
            const auto& slots = cat.abilities.passive_slots;
            if (slots[cats::CatAbilitySlots::kDisorder0].name != "None" || slots[cats::CatAbilitySlots::kDisorder1].name != "None")
                return true;
            return carries_parasite(cat);
        }
        case NPC::Butch:
            // The three bests are compared separately: where act 2 and chapter 3 are asked, a cat
            // with best act 3 and best chapter 2 is refused.
            return (cat.flags & cats::cat_flags::kRetired) != 0 && cat.best_act >= RequiredAct(record) &&
                   cat.best_chapter >= RequiredChapter(record) && cat.best_difficulty >= RequiredDifficulty(record);
        case NPC::Tink: return cat.IsKitten();
        case NPC::Frank: return (cat.flags & cats::cat_flags::kRetired) != 0;
        case NPC::Jack: {
            int32_t injuries = 0;
            for (int32_t n : cat.injury_counts) injuries += n;
            return injuries > 0;
        }
        case NPC::Tracy: return cat.GetAgeInDays() >= RequiredAge(record);
        // Living cats get this far too, so the test is needed here.
        case NPC::Organ: return dead;
        default: return false;
    }
}

// show_reward may be null. It starts true and is cleared where the character is closed or full, so
// MapTooltip leaves the reward out there.
std::u16string MapStatusText(GlobalProgressionData& record, int32_t npc, bool* show_reward) {
    if (show_reward != nullptr) *show_reward = true;
    if (npc == NPC::Steven) return text_of("NPC_MAP_TOOLTIP_STEVEN");
    if (!valid(npc) || !open_for_cats(record.npcs[size_t(npc)])) {
        if (show_reward != nullptr) *show_reward = false;
        return text_of("NPC_MAP_TOOLTIP_CLOSED");
    }
    switch (npc) {
        case NPC::Beanies:
            if (record.open_side_quests.size() < kBeaniesFullQuests) return text_of("NPC_MAP_TOOLTIP_BEANIES");
            if (show_reward != nullptr) *show_reward = false;
            return text_of("NPC_MAP_TOOLTIP_BEANIES_FULL");
        case NPC::Butch: {
            const int32_t act = RequiredAct(record), chapter = RequiredChapter(record), difficulty = RequiredDifficulty(record);
            // This takes in act 0, the value of a level that names no act.
            if (act < 1 || act > 3) return text_of("NPC_MAP_TOOLTIP_BUTCH1");
            // Chapters 2 and 3 of the three acts number the keys 2 to 7: act 1 chapter 2 gives 2,
            // act 2 chapter 3 gives 5, act 3 chapter 3 gives 7.
            if (chapter == 2 || chapter == 3) return text_of("NPC_MAP_TOOLTIP_BUTCH" + std::to_string(2 * act + chapter - 2));
            // The numbering goes on at 8 with one key per difficulty, so 0 gives 8 and 3 gives 11.
            // Other pairs, such as act 1 chapter 1, have no key and end in the error text.
            if (act == 3 && chapter == 4 && difficulty >= 0 && difficulty <= 3)
                return text_of("NPC_MAP_TOOLTIP_BUTCH" + std::to_string(8 + difficulty));
            return u"ERROR(this is a bug)";
        }
        case NPC::Tink: return text_of("NPC_MAP_TOOLTIP_TINK");
        case NPC::Frank: return text_of("NPC_MAP_TOOLTIP_FRANK");
        case NPC::Jack: return text_of("NPC_MAP_TOOLTIP_JACK");
        case NPC::Tracy: {
            const StringReplacements age{{"{age}", std::to_string(RequiredAge(record))}};
            return text_of("NPC_MAP_TOOLTIP_TRACY", &age);
        }
        case NPC::Organ: return text_of("NPC_MAP_TOOLTIP_ORGANGRINDER");
        default: return {};
    }
}

std::u16string NextRewardText(GlobalProgressionData& record, int32_t npc) {
    const RukObject& reward_key = CurrentLevel(record, npc).child("reward_text");
    if (!reward_key.exists()) return {};
    // reward_text holds a string key, so it is looked up by itself before it replaces {reward} in
    // the outer text.
    const StringReplacements reward{{"{reward}", text_of(reward_key.get_string_or(""))}};
    return u"\n\n" + text_of("NPC_MAP_TOOLTIP_NEXTREWARD", &reward);
}

std::u16string MapTooltip(GlobalProgressionData& record, int32_t npc) {
    bool show_reward = false;
    std::u16string out = MapStatusText(record, npc, &show_reward);
    if (show_reward) out += NextRewardText(record, npc);
    return out;
}

}  // namespace NPCFavor

// AddFavor raises the favour and the ready flag but finishes no level, so the loop relies on
// CacheInReward to move the record on. It stops at a missing level, an infinite one or a finished
// one that is still current.
void GlobalProgressionData::MaxFavor(int32_t npc) {
    if (npc < 0 || npc >= NPC::NPC_COUNT) return;
    NpcProgress& rec = npcs[size_t(npc)];
    for (;;) {
        const RukObject& level = NPCFavor::CurrentLevel(*this, npc);
        if (!level.exists()) return;
        const RukObject& repeat = level.child("repeat");
        if (repeat.type == RukObject::Type::String && repeat.get_string_or("") == "infinite") return;
        const std::string name = rec.current_favor_level;
        if (std::any_of(rec.completed_favor_levels.begin(), rec.completed_favor_levels.end(),
                        [&](const auto& done) { return done.level == name; }))
            return;
        // The null cat keeps AddFavor from noting donated abilities.
        AddFavor(npc, nullptr, 999999);
        CacheInReward(npc);
    }
}

// Replaces whatever out held. The blank collar classes are rolled from the unlocked ones, so a
// class can stand in the list more than once.
std::vector<std::string>& GlobalProgressionData::DepartureClassList(std::vector<std::string>& out) {
    out = save_file != nullptr ? save_file->GetUnlockedClasses(false) : std::vector<std::string>{};
    out.insert(out.end(), blank_collar_classes.begin(), blank_collar_classes.end());
    return out;
}

// Changes clip in place, and only for these two offices when their flag is not 0; other names pass
// through untouched.
void GlobalProgressionData::OfficeClipName(std::string& clip) {
    if (save_file == nullptr) return;
    if (clip == "BeaniesOffice" && save_file->GetIntProperty("PlotFlag_Beanies_Homeless", 0) != 0) clip = "BeaniesOffice2";
    else if (clip == "FrankOffice" && save_file->GetIntProperty("PlotFlag_FrankBeanies", 0) != 0) clip = "FrankOffice2";
}

}  // namespace brennic::director
