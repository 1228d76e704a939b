/*
 * Runs the campaign's guide: locks the input while a sequence runs, saves and restores its flags,
 * and picks the driver that teaches a given battle or house. Starting and ending a sequence wrap
 * the base controller, so the lock is taken only after a successful start and given back at the
 * end. The free functions build the guide on its own scene, in the order scene settings,
 * components, script, and find it again through the director while a campaign is live.
 */
#include "game/view/dialogue/Tutorial.h"
#include "game/view/dialogue/Uses.h"

#include <cstdint>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/dialogue/TutorialDrivers.h"
#include "game/view/map/MapTutorialDrivers.h"
#include "util/files/ByteStream.h"

namespace brennic::dialogue {

namespace {

constexpr int32_t kLayers = 48;
constexpr int32_t kDefaultLayer = 30;

}  // namespace

bool Tutorial::StartSequence(std::string name, cats::CatData* cat, bool once) {
    const bool sequence_started = NPCDialogController::StartSequence(std::move(name), cat, once);
    // Its first piece may already have handed over to a sequence that could not start: then
    // nothing runs, and nothing may stay locked.
    if (sequence_started && current_sequence != nullptr) LockControls();
    return sequence_started;
}

// The unlock belongs with the reset: Dismiss relies on this call to free the input that
// StartSequence locked.
void Tutorial::EndSequence() {
    current_sequence = nullptr;
    piece_index = 0;
    UnlockControls();
}

void Tutorial::Dismiss() {
    // Comes first because the steps after it can be cut short: without a director the function
    // returns, and the controls must be free by then.
    EndSequence();
    if (animator != nullptr) animator->set_state_with_animation(state_of_label("offscreen"), "offscreen", "_DEFAULT");
    if (director == nullptr) return;
    for (Scene* s : director->scenes) {
        if (s->destroy_requested || s->shutting_down) continue;
        // Each scene offers its first map driver, and one that is already destroyed does not end
        // the search. The whole entity goes, and the loop stops after the first one removed.
        if (Component* map = s->first_of_type(map::MapTutorialDriver::kTypeId); map != nullptr && !map->destroyed) {
            map->destroy_entity();
            break;
        }
    }
    if (HouseTutorialDriver* house = first_house_driver(*director)) house->destroy_entity();
}

void Tutorial::SerializeFlags(ByteStream& stream) {
    // The set is sorted, so the same flags give the same bytes: two flags are written as the int64
    // 2 and then two strings.
    if (stream.mode == ByteStream::WritingMemory || stream.mode == ByteStream::WritingFile) {
        stream.write(static_cast<int64_t>(flags.size()));
        for (const std::string& flag : flags) stream.write_string(flag);
        return;
    }
    if (stream.mode != ByteStream::Reading) return;
    flags.clear();
    // No blob at all: a campaign that has not met the guide yet.
    if (stream.remaining() == 0) return;
    // The reads below depend on checking being on, which makes a short blob throw instead of
    // reading on. The stream's own setting is put back at the end, after a failure as well, since
    // the catch block does not leave the function.
    const bool was_checked = stream.checked;
    stream.set_checked(true);
    try {
        int64_t count = 0;
        stream.read(count);
        if (count < 0) throw ByteStreamError("a negative count of tokens", stream.read_pos);
        for (int64_t i = 0; i < count; ++i) {
            std::string flag;
            stream.read_string(flag);
            flags.insert(std::move(flag));
        }
    } catch (const ByteStreamError& e) {
        // Flags read before the failure are dropped too: a count of 5 followed by three strings
        // leaves no flags, not three.
        flags.clear();
        report(std::string("the save's \"tutorial_tokens\" cannot be read (") + e.what() + " at byte " +
               std::to_string(e.offset()) + "): the tutorial starts over");
    }
    stream.set_checked(was_checked);
}

void Tutorial::CreateCombatTutorialDriver(Scene* battle) {
    if (battle == nullptr || battle->shutting_down || director == nullptr) return;
    director::QuilDirector* campaign = director::QuilDirector::live(*director);
    if (campaign == nullptr) return;
    // In act 0 a battle node gets the first fight and any other kind of node the boss fight. Past
    // act 0, a driver is made only for the boss node of act 3, chapter 4.
    if (campaign->act == 0) {
        if (campaign->node_kind == director::kNodeBattle)
            battle->AddComponent<CombatTutorialDriver_FirstFight>(battle->create_entity());
        else
            battle->AddComponent<CombatTutorialDriver_BossFight>(battle->create_entity());
        return;
    }
    if (campaign->act == 3 && campaign->chapter == 4 && campaign->node_kind == director::kNodeBoss)
        battle->AddComponent<CombatTutorialDriver_BeaniesFinalInstructions>(battle->create_entity());
}

void Tutorial::CreateHouseTutorialDriver(Scene* house) {
    if (house == nullptr || house->shutting_down) return;
    house->AddComponent<HouseTutorialDriver>(house->create_entity());
}

Tutorial* create_guide(Scene& tutorial) {
    if (tutorial.shutting_down) return nullptr;
    tutorial.priority = Tutorial::kScenePriority;
    if (auto* core = tutorial.AddComponent<RenderCore>(tutorial.create_entity(), kLayers)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        core->default_layer = kDefaultLayer;
    }
    // Interface coordinates are those of the 1280 x 720 screen.
    if (Camera* camera = tutorial.AddComponent<Camera>(tutorial.create_entity())) camera->set_screen_space({1280.0, 720.0});
    Entity* e = tutorial.create_entity();
    Tutorial* guide = tutorial.AddComponent<Tutorial>(e);
    if (guide == nullptr) return nullptr;
    // Nobody hears a headless run: it opens no audio device.
    if (tutorial.director == nullptr || !tutorial.director->context.headless) {
        guide->FindOrCreateSharedComponent<AudioCore>();
        if (auto* listener = tutorial.AddComponent<AudioListener>(tutorial.create_entity())) listener->spatial = false;
    }
    guide->init(Tutorial::kScript);
    return guide;
}

Tutorial* campaign_guide(Director& director) {
    if (director::QuilDirector::live(director) == nullptr) return nullptr;
    for (Scene* s : director.scenes) {
        // A scene about to go is passed over, so a guide being replaced is not handed out in place
        // of its successor.
        if (s->destroy_requested) continue;
        if (Component* c = s->first_of_type(Tutorial::kTypeId)) return static_cast<Tutorial*>(c);
    }
    return nullptr;
}

}  // namespace brennic::dialogue
