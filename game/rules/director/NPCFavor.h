// The eight non-player characters by key, and their favour levels: which level each works on,
// finishing a level (with its repeat count), the level number the NPC map shows, and what Butch's
// and Tracy's current levels ask of a cat. Plain logic over the progress record and the favour
// data ("data/npc_favor_unlocks.ruk"); no state of its own.
#pragma once

#include <cstdint>
#include <string>

#include "game/rules/director/Uses.h"

namespace brennic {
class RukObject;
}  // namespace brennic
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::director {

class GlobalProgressionData;

namespace NPC {
enum NPC : int32_t { Beanies, Butch, Tink, Frank, Jack, Tracy, Organ, Steven, NPC_COUNT, NPC_AUTO };

// The NPC of a data key, without regard to case ("babyjack" is Jack, "organgrinder" the organ
// grinder, "auto" NPC_AUTO). A key that names none is a content mistake: a warning names `where`
// (the file and the entry) and the key, and the result is NPC_COUNT, which the caller passes over.
NPC string_to_npc(const std::string& key, const std::string& where);
}  // namespace NPC

namespace NPCFavor {

// The favour data's name of an NPC ("Beanies", "OrganGrinder"); empty for another value.
std::string FavorDataName(int32_t npc);
// The loaded favour data (the running content's, or the one a test set).
const RukObject& FavorData();
// The NPC's current level, choosing the first unfinished level in file order when none is
// current; the null object when the level named is not in the data or all are finished.
const RukObject& CurrentLevel(GlobalProgressionData& record, int32_t npc);
// Cashes the current level in: counts a repeat, records the level once it has been done as often
// as its "repeat" asks ("infinite" never), chooses the next unfinished level and clears the
// favour and the ready reward.
void AdvanceLevel(GlobalProgressionData& record, int32_t npc);
// The level number the NPC map shows: the repeats of every finished level, or -1 for a level
// whose "level_display" is "max".
int32_t LevelDisplay(GlobalProgressionData& record, int32_t npc);
// What Butch's current level asks of a retired cat (0 when it does not say).
int32_t RequiredAct(GlobalProgressionData& record);
int32_t RequiredChapter(GlobalProgressionData& record);
int32_t RequiredDifficulty(GlobalProgressionData& record);
// The age in days Tracy's current level asks for; kept when a level does not say.
int32_t RequiredAge(GlobalProgressionData& record);

// Whether the NPC takes this cat now: Steven any cat, the organ grinder only dead ones, the
// others living cats of what their current level asks, while they are open for cats and no
// reward waits.
bool AcceptsCat(GlobalProgressionData& record, int32_t npc, const cats::CatData& cat);
// The NPC map's tooltip of an NPC: what it asks for (or that it is closed), then, when it says so,
// the reward its current level announces.
std::u16string MapStatusText(GlobalProgressionData& record, int32_t npc, bool* show_reward);
std::u16string NextRewardText(GlobalProgressionData& record, int32_t npc);
std::u16string MapTooltip(GlobalProgressionData& record, int32_t npc);

}  // namespace NPCFavor

}  // namespace brennic::director
