#include "game/view/dialogue/TutorialDrivers.h"
#include "game/view/dialogue/Uses.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleTutorial.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/dialogue/TutorialEvents.h"
#include "util/ruk/RukObject.h"

namespace brennic::dialogue {

namespace {

// What a battle driven by a tutorial asks of it, through the driver of the battle's scene.
class DriverHooks final : public battlefield::BattleTutorial {
public:
    bool holds_battle(const Component& in_battle) const override {
        const CombatTutorialDriver* driver = in_battle.FindSceneComponent<CombatTutorialDriver>();
        const Tutorial* guide = driver != nullptr ? driver->live_guide() : nullptr;
        // A wait for the player is the one piece the battle goes on through: the player acts.
        return guide != nullptr && guide->current_sequence != nullptr && guide->CurrentPiece().name != "wait_for";
    }
    void player_choice(const Component& in_battle, const std::string& event) override {
        const CombatTutorialDriver* driver = in_battle.FindSceneComponent<CombatTutorialDriver>();
        if (Tutorial* guide = driver != nullptr ? driver->live_guide() : nullptr) guide->TryCompleteWait(event);
    }
    bool may_end_turn(const Component& in_battle) override {
        CombatTutorialDriver* driver = in_battle.FindSceneComponent<CombatTutorialDriver>();
        return driver == nullptr || driver->MayEndTurn();
    }
};

DriverHooks g_hooks;

template <class T> T* first_in_scenes(Director& director) {
    for (Scene* s : director.scenes) {
        if (s->destroy_requested || s->shutting_down) continue;
        if (Component* c = s->first_of_type(T::kTypeId)) return static_cast<T*>(c);
    }
    return nullptr;
}

}  // namespace

CombatTutorialDriver* first_combat_driver(Director& director) { return first_in_scenes<CombatTutorialDriver>(director); }
HouseTutorialDriver* first_house_driver(Director& director) { return first_in_scenes<HouseTutorialDriver>(director); }

CombatTutorialDriver::CombatTutorialDriver()
    : notify_listener(events::TutorialNotify, this, [this](const char* text) { OnTutorialNotify(text); }) {}

void CombatTutorialDriver::init() {
    if (director == nullptr) return;
    Tutorial* found = campaign_guide(*director);
    if (found == nullptr) {
        destroy_entity();
        return;
    }
    guide = PooledHandle<Tutorial>(found);
    battlefield::set_battle_tutorial(director->context, &g_hooks);
}

void CombatTutorialDriver::update() { TutorialStep(); }

Tutorial* CombatTutorialDriver::live_guide() const { return guide.get(); }

void CombatTutorialDriver::OnTutorialNotify(const char* text) {
    if (Tutorial* g = live_guide(); g != nullptr && text != nullptr) g->TryCompleteWait(text);
}

void CombatTutorialDriver::OnCharacter(Character* character) { remembered = PooledHandle<Character>(character); }

void CombatTutorialDriver::ResetTurn(const std::string& what) {
    auto* control = FindSceneComponent<battlefield::TurnControl>();
    Character* c = control != nullptr ? control->current_character : nullptr;
    if (c == nullptr || c->definition == nullptr) return;
    // The points the character's turn began with (one of each unless its definition says).
    const RukObject& properties = c->definition->child("properties");
    if (what == "act" || what == "both") c->act_points = properties.child("act_points").get_int_or(1);
    if (what == "move" || what == "both") c->move_points = properties.child("move_points").get_int_or(1);
}

void CombatTutorialDriver_BeaniesFinalInstructions::ForceCurrentCatUseAbility(const std::string& ability) {
    auto* control = FindSceneComponent<battlefield::TurnControl>();
    Character* c = control != nullptr ? control->current_character : nullptr;
    if (c == nullptr) return;
    if (Ability* a = c->FindAbility(ability, true)) control->QueueActionFront(battlefield::TurnAction::use_ability(a, c->position(), {0, 0}, c));
}

HouseTutorialDriver::HouseTutorialDriver()
    : notify_listener(events::TutorialNotify, this, [this](const char* text) { OnTutorialNotify(text, nullptr); }),
      notify_cat_listener(events::TutorialNotifyCat, this,
                          [this](const char* text, cats::CatData* cat) { OnTutorialNotify(text, cat); }) {}

void HouseTutorialDriver::init() {
    if (director != nullptr)
        if (Tutorial* found = campaign_guide(*director)) guide = PooledHandle<Tutorial>(found);
}

void HouseTutorialDriver::OnTutorialNotify(const char* text, cats::CatData* cat) {
    Tutorial* g = guide.get();
    if (g == nullptr || text == nullptr) return;
    const std::string event = text;
    g->TryCompleteWait(event);
    // Each box of the house is explained the first time the player tries it.
    if (event == "try_box_retired") g->StartSequence("house_retired_cat_box", cat, true);
    if (event == "try_box_kitten") g->StartSequence("house_kitten_box", cat, true);
    if (event == "try_box_starred") g->StartSequence("house_starred_box", cat, true);
}

}  // namespace brennic::dialogue
