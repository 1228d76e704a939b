#include "game/rules/director/NPCFavor.h"

#include <algorithm>
#include <cctype>

#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {

NPC::NPC NPC::string_to_npc(const std::string& key, const std::string& where) {
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static constexpr std::pair<const char*, NPC> kKeys[] = {
        {"beanies", Beanies}, {"butch", Butch},  {"tink", Tink},   {"frank", Frank},          {"jack", Jack},
        {"babyjack", Jack},   {"tracy", Tracy},  {"organ", Organ}, {"organgrinder", Organ},  {"steven", Steven},
        {"auto", NPC_AUTO},
    };
    for (const auto& [name, npc] : kKeys)
        if (lower == name) return npc;
    Logger::warning(where + ": unknown npc: " + lower, "auto");
    return NPC_COUNT;
}

namespace NPCFavor {

namespace {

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
        rec.favor_level_repeats = 0;
        return;
    }
}

bool valid(int32_t npc) { return npc >= 0 && npc < NPC::NPC_COUNT; }

}  // namespace

std::string FavorDataName(int32_t npc) {
    static constexpr const char* kNames[] = {"Beanies", "Butch", "Tink", "Frank", "Jack", "Tracy", "OrganGrinder", "Steven"};
    return valid(npc) ? kNames[npc] : "";
}

const RukObject& FavorData() { return content::spawn_content().npc_favor_unlocks; }

const RukObject& CurrentLevel(GlobalProgressionData& record, int32_t npc) {
    static const RukObject kNone;
    if (!valid(npc)) return kNone;
    GlobalProgressionData::NpcProgress& rec = record.npcs[size_t(npc)];
    const RukObject& levels = levels_of(npc);
    if (rec.current_favor_level.empty()) choose_next(rec, levels);
    if (rec.current_favor_level.empty() || !levels.is_container()) return kNone;
    const RukObject& level = levels.child(rec.current_favor_level);
    return level.exists() ? level : kNone;
}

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
        if (!infinite) rec.completed_favor_levels.push_back({rec.current_favor_level, rec.favor_level_repeats});
    }
    choose_next(rec, levels_of(npc));
    rec.favor = 0;
    rec.reward_ready = false;
}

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

int32_t RequiredAge(GlobalProgressionData& record) {
    GlobalProgressionData::NpcProgress& tracy = record.npcs[NPC::Tracy];
    tracy.last_required_age = CurrentLevel(record, NPC::Tracy).child("required_age").get_int_or(tracy.last_required_age);
    return tracy.last_required_age;
}

}  // namespace NPCFavor

}  // namespace brennic::director
