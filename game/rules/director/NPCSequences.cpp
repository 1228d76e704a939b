// The NPCs' sequences (queued, reset, played to the end) and the NPC events of the progress
// record that are not rewards: favour added, Tracy's idol pool filled, the day's blank collar
// classes rolled.
#include <algorithm>
#include <string>

#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {

namespace {

constexpr const char* kScriptFiles[] = {
    "data/npc_scripts/beanies_progression.ruk", "data/npc_scripts/butch_progression.ruk",
    "data/npc_scripts/tink_progression.ruk",    "data/npc_scripts/frank_progression.ruk",
    "data/npc_scripts/jack_progression.ruk",    "data/npc_scripts/tracy_progression.ruk",
    "data/npc_scripts/organ_progression.ruk",   "data/npc_scripts/steven_progression.ruk",
};

bool holds_sequence(int32_t npc, const std::string& name) {
    const auto script = ResourceManager::get<RukResource>(kScriptFiles[npc]);
    // A missing script file is one without sequences.
    return script && script->object.child("sequences").child(name).exists();
}

}  // namespace

int32_t GlobalProgressionData::ResolveSequenceNpc(int32_t npc, const std::string& name) {
    if (npc != NPC::NPC_AUTO) return npc;
    int32_t found = NPC::NPC_AUTO;
    for (int32_t i = 0; i < NPC::NPC_COUNT; ++i) {
        if (!holds_sequence(i, name)) continue;
        if (found != NPC::NPC_AUTO) {
            // Which NPC plays it cannot be told: the second file is passed over.
            Logger::warning(std::string(kScriptFiles[i]) + ": sequence " + name + ": NPC Sequence " + name +
                                " exists on multiple different NPCs, please specify which (" + kScriptFiles[found] +
                                " keeps it)",
                            "auto");
            continue;
        }
        found = i;
    }
    return found;
}

void GlobalProgressionData::TriggerNPCUnlockSequence(int32_t npc, const std::string& name) {
    const NpcSequence entry{ResolveSequenceNpc(npc, name), name};
    if (std::find(finished_npc_sequences.begin(), finished_npc_sequences.end(), entry) != finished_npc_sequences.end())
        return;
    if (std::find(queued_npc_sequences.begin(), queued_npc_sequences.end(), entry) != queued_npc_sequences.end()) return;
    queued_npc_sequences.push_back(entry);
}

void GlobalProgressionData::ResetNPCUnlockSequence(int32_t npc, const std::string& name, bool keep_finished) {
    const NpcSequence entry{ResolveSequenceNpc(npc, name), name};
    if (!keep_finished) std::erase(finished_npc_sequences, entry);
    std::erase(queued_npc_sequences, entry);
}

void GlobalProgressionData::FinishNPCSequence(int32_t npc, const std::string& name) {
    const NpcSequence entry{npc, name};
    auto at = std::find(queued_npc_sequences.begin(), queued_npc_sequences.end(), entry);
    if (at == queued_npc_sequences.end()) return;
    // The rename can come again whenever the owner's name changes.
    if (name != "organ_rename") finished_npc_sequences.push_back(entry);
    queued_npc_sequences.erase(at);
}

void GlobalProgressionData::AddFavor(int32_t npc, int32_t amount) {
    if (npc < 0 || npc >= NPC::NPC_COUNT) return;
    NpcProgress& rec = npcs[size_t(npc)];
    rec.favor += amount;
    if (rec.favor >= NPCFavor::CurrentLevel(*this, npc).child("favor").get_int_or(0)) rec.reward_ready = true;
}

void GlobalProgressionData::RefillTracyIdols(Random& rules) {
    if (!tracy_idol_pool.empty() || !tracy_idols_given.empty()) return;
    for (const RukObject& idol : NPCFavor::FavorData().child("tracy_idols")) tracy_idol_pool.push_back(idol.get_string_or(""));
    random_shuffle(tracy_idol_pool, rules);
}

void GlobalProgressionData::RollBlankCollarClasses(int32_t blank_collars, Random& rules) {
    std::vector<std::string> candidates;
    if (save_file) candidates = save_file->GetUnlockedClasses(false);
    blank_collar_classes.clear();
    if (random_unit(rules) >= 0.1) {
        for (int32_t i = 0; i < blank_collars; ++i) blank_collar_classes.push_back(random_pick(candidates, rules));
    } else {
        const std::string one = random_pick(candidates, rules);
        blank_collar_classes.assign(size_t(std::max(blank_collars, 0)), one);
    }
}

}  // namespace brennic::director
