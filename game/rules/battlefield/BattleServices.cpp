// The default battle services of a director: a battle that runs with nothing but the battlefield
// (tests, the demo level) and the slot through which the other subsystems install theirs.
#include "game/rules/battlefield/BattleServices.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/abilities/MotionAbilitySupport.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/director/RegistrySlots.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/diagnostics/Logger.h"

namespace brennic::battlefield {

namespace {

// The faction "allies_to_all": allied with every side.
constexpr int16_t kAlliesToAll = 5;

// Stored in the director's context. `defaults` lives inside the slot, so its adventure state and
// purse outlast a period in which other services are installed; `installed` is only borrowed and
// wins while it is not null.
struct ServicesSlot {
    static constexpr uint8_t kContextSlot = director::kBattleServicesSlot;
    BattleServices defaults;
    BattleServices* installed = nullptr;
};

}  // namespace

BattleServices& battle_services(Director& d) {
    ServicesSlot& slot = d.context.local<ServicesSlot>();
    // Repeated on each call because nothing else tells the defaults which director they serve.
    // With a null `served_director` the campaign methods below act as if there were no campaign.
    slot.defaults.served_director = &d;
    return slot.installed ? *slot.installed : slot.defaults;
}

// Returns a snapshot of raw pointers, so the caller may add characters to the scene while walking
// it. A character destroyed after the call stays in the vector, so code that destroys while it
// walks has to test `destroyed` again.
std::vector<Character*> scene_characters(const Component& in) {
    std::vector<Character*> out;
    ComponentListRef<Character> all = in.GetSceneComponents<Character>();
    out.reserve(all.size());
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] && !all[i]->destroyed) out.push_back(all[i]);
    return out;
}

// Both conditions are needed: a character flagged for the player's inventory but without a
// director has no services to ask, so it falls back to its own `held_coins`.
int32_t coins_of(const Character& c) {
    if (c.access_to_player_inventory && c.director) return battle_services(*c.director).party_coins();
    return c.held_coins;
}

void set_battle_services(Director& d, BattleServices* services) {
    d.context.local<ServicesSlot>().installed = services;
    if (services) services->served_director = &d;
}

void BattleServices::roll_combat_reward(double luck, int32_t& coins, int32_t& food, std::vector<std::string>& items) {
    // The outputs are cleared before the campaign is looked up, so that the early return hands
    // back an empty reward and not whatever the caller's variables held.
    coins = food = 0;
    items.clear();
    director::QuilDirector* campaign = served_director ? director::QuilDirector::live(*served_director) : nullptr;
    if (campaign == nullptr) return;
    const director::CombatRewards paid = campaign->RollCombatRewards(luck);
    coins = paid.coins;
    food = paid.food;
    // Only the names leave here. In `items::Equipment` the lookup before `::` ignores variables,
    // so it finds the namespace even though the parameter `items` has the same name.
    for (const items::Equipment& item : paid.items) items.push_back(item.name);
}

// Food has no counterpart to the coin purse: without a campaign, or with one that has no
// inventory, the amount is dropped.
void BattleServices::grant_party_food(int32_t n) {
    director::QuilDirector* campaign = served_director ? director::QuilDirector::live(*served_director) : nullptr;
    if (campaign && campaign->inventory) campaign->inventory->GrantFood(n);
}

void BattleServices::grant_party_coins(int32_t n) {
    director::QuilDirector* campaign = served_director ? director::QuilDirector::live(*served_director) : nullptr;
    if (campaign == nullptr) {
        // The purse changes only here, through the save file's range helper under the
        // "adventure_coins" name and not by a plain addition, as `n` may be negative or large.
        purse_without_campaign = saves::QuilSaveFile::AddWithinAcceptedRange("adventure_coins", purse_without_campaign, n);
        return;
    }
    if (campaign->inventory) campaign->inventory->GrantCoins(n);
}

// Must choose the same store as grant_party_coins. The purse counts only when there is no
// campaign; a campaign without an inventory reads as 0 here, and coins granted to it are dropped
// there.
int32_t BattleServices::party_coins() const {
    director::QuilDirector* campaign = served_director ? director::QuilDirector::live(*served_director) : nullptr;
    if (campaign == nullptr) return purse_without_campaign;
    return campaign->inventory ? campaign->inventory->coins : 0;
}

void BattleServices::show_defeat(Level& level) {
    director::QuilDirector* campaign = served_director ? director::QuilDirector::live(*served_director) : nullptr;
    if (campaign == nullptr) return;
    // The cue may run after this call has returned, when the level could be gone. The lambda
    // therefore copies a handle and asks it again, and a level that no longer exists skips the
    // callback.
    const PooledHandle<Level> lost(&level);
    campaign->PlayTransition("defeat", [lost] {
        if (Level* l = lost.get()) l->DefeatCallback();
    }, 0.0);
}

void BattleServices::leave_lost_battle(Level&) {
    if (director::QuilDirector* campaign = served_director ? director::QuilDirector::live(*served_director) : nullptr)
        campaign->FinishAdventure();
}

bool BattleServices::animation_busy(const Character& c) const { return c.IsAnimationBusy(); }

bool BattleServices::busy_moving(const Character& c) const {
    // Flown by the displacement manager, or running (or about to run) a move on its own queue:
    // a push now would fight the move for the character's cell.
    return is_character_in_motion(c.grid_object);
}

// Without an animation queue nothing waits: `done` is discarded and never called, so it must not
// carry work that has to happen.
void BattleServices::wait_front(Character& c, std::function<bool()> done) {
    if (c.combat_animation_queue) c.combat_animation_queue->QueueWaitUntilFront(std::move(done));
}

// This and the one-line forwards below are the whole default step. An override that calls neither
// the base method nor the character's own leaves that part of the turn undone.
void BattleServices::begin_turn(Character& c, TurnKind kind) { c.BeginTurn(kind); }

void BattleServices::end_turn(Character& c) { c.EndTurn(); }

void BattleServices::round_upkeep(Character& c) { c.RoundUpkeep(); }

void BattleServices::idle_upkeep(Character& c) { c.idle_upkeep(); }

void BattleServices::end_move(Character& c) { c.EndMove(true); }

void BattleServices::made_contact(Character& c, Character& other) { c.MadeContact(&other); }

// The entry goes by mutable reference, so a change made by one passive is what the next one sees,
// and what the caller gets back.
void BattleServices::knockback_start(Character& c, KnockbackEntry& entry) {
    c.for_each_passive([&entry](Passive* p) { p->OnKnockbackStart(entry); });
}

void BattleServices::owned_trap_triggered(Character& owner, Trap& trap, Character* victim, DamageInstance& damage) {
    owner.for_each_passive([&](Passive* p) { p->OnTriggerTrap(&trap, victim, damage); });
}

void BattleServices::knockback_update(Character& c) {
    c.for_each_passive([](Passive* p) { p->OnKnockbackUpdate(); });
}

void BattleServices::knockback_end(Character& c, const KnockbackEntry& entry) {
    c.for_each_passive([&entry](Passive* p) { p->OnKnockbackEnd(entry); });
    // A second full walk, not a second call inside the first. With passives A and B the order is A
    // end, B end, A late, B late, so a late hook can count on the plain hooks having run.
    c.for_each_passive([&entry](Passive* p) { p->OnKnockbackEndLate(entry); });
}

void BattleServices::do_action(Character& c, const TurnAction& action, TurnControl&) { c.DoAction(action, false); }

TurnAction BattleServices::get_choice(Character& deciding) {
    return deciding.brain ? deciding.brain->Think() : TurnAction::end_turn();
}

namespace {

// Shared by the character passives and the battle-wide ones, so both translate a hook the same
// way. There is no default case: a new PassiveHook value does nothing until it gets a case here.
void call_hook(Passive& p, PassiveHook hook) {
    switch (hook) {
        case PassiveHook::RoundBegin: p.OnRoundBegin(); break;
        case PassiveHook::BattleEnd: p.OnBattleEnd(); break;
        case PassiveHook::PreBattleStart: p.OnPreBattleStart(); break;
        case PassiveHook::BattleStart: p.OnBattleStart(); break;
        case PassiveHook::PreIdleUpkeep: p.OnPreIdleUpkeep(); break;
        case PassiveHook::NewRound: p.OnNewRound(); break;
    }
}

}  // namespace

void BattleServices::passive_hook(Character& c, PassiveHook hook) {
    c.for_each_passive([hook](Passive* p) { call_hook(*p, hook); });
}

// `owner` is the listener and `deciding` the one who acts; they may differ. The passives share one
// action, so a later one judges the decision as earlier ones left it.
void BattleServices::decision_hook(Character& owner, Character& deciding, TurnAction& action) {
    owner.for_each_passive([&](Passive* p) { p->OnAnyCharacterMakesDecision(&deciding, action); });
}

// Calls the hook directly, with no walk over a character and no test of `enabled` or `removed`;
// picking the passives is up to the caller.
void BattleServices::global_passive_hook(Passive& p, PassiveHook hook) { call_hook(p, hook); }

void BattleServices::global_decision_hook(Passive& p, Character& deciding, TurnAction& action) {
    p.OnAnyCharacterMakesDecision(&deciding, action);
}

void BattleServices::end_round(Passive& p, TurnControl&) { p.EndRound(); }

// A passive that is disabled or already removed but still listed does not count as carried.
bool BattleServices::has_passive(const Character& c, int32_t class_id) const {
    // Building the list only refreshes the character's cache.
    for (const Passive* p : const_cast<Character&>(c).get_passives())
        if (p->enabled && !p->removed && p->has_type(class_id)) return true;
    return false;
}

namespace {

// Pickups and corpses on the board count: they are characters the turn loop walks too.
bool battle_is_full(Scene& scene, const std::string& name) {
    size_t held = 0;
    // The table is indexed by type id and may be shorter than this id, in which case no character
    // is held and the count stays 0.
    if (static_cast<size_t>(Character::kTypeId) < scene.components_by_type.size())
        for (Component* c : scene.components_by_type[static_cast<size_t>(Character::kTypeId)])
            if (c && !c->destroyed) ++held;
    // The newcomer is not in the count yet: with 159 held it is let in as the 160th, with 160 held
    // it is refused.
    if (held < kMaxBattleCharacters) return false;
    auto* control = static_cast<TurnControl*>(scene.first_of_type(TurnControl::kTypeId));
    if (!control || !control->character_cap_warned) {
        Logger::warning("\"" + name + "\" is not brought into the battle: it holds " + std::to_string(held) +
                            " characters, as many as a battle takes (" + std::to_string(kMaxBattleCharacters) + ")",
                        "Level");
        // The flag lives on the turn control, so the warning comes once for each control. In a
        // scene without one, each refusal is logged.
        if (control) control->character_cap_warned = true;
    }
    return true;
}

}  // namespace

Character* add_battle_character(Entity* e, const std::string& name) {
    if (!e) return nullptr;
    // Has to come before AddComponent, or the new character would count against itself. An entity
    // without a scene skips the limit.
    if (e->scene && battle_is_full(*e->scene, name)) return nullptr;
    Character* c = e->AddComponent<Character>();
    if (!c) return nullptr;
    c->name = name;
    c->grid_object = c->GetOrAddComponent<TacticsObject>();
    if (c->grid_object) c->grid_object->solid = 1;
    c->combat_animation_queue = c->GetOrAddComponent<CombatAnimationQueue>();
    return c;
}

Character* BattleServices::create_character(Entity* e, const std::string& name, bool from_cat, bool level_spawn) {
    Character* c = add_battle_character(e, name);
    if (!c) return nullptr;
    // Set before the return below, so a bare character has a side too; when there is data, init
    // runs afterwards.
    c->faction = c->native_faction = c->base_faction = 2;
    // Without any character data (a bare rules set-up) the character stays as made above.
    if (character_content().characters.child_count() == 0) return c;
    if (const Level* level = c->FindSceneComponent<Level>()) c->requested_by = level->level_path;
    try {
        c->init(name, from_cat, level_spawn);
    } catch (const CharacterDataError& error) {
        // Bad data loses this character, not the battle or the program.
        Logger::warning(error.what(), "content");
        // The grid object goes first, because its pointer is read from the character that the next
        // line destroys. The caller gets null, as it does when the battle is full.
        if (c->grid_object) e->scene->destroy_component(c->grid_object, true);
        e->scene->destroy_component(c, true);
        return nullptr;
    }
    return c;
}

Character* BattleServices::create_cat_character(Entity* e, const std::string& name, const AdventureCat& cat) {
    Character* c = add_battle_character(e, name);
    if (!c) return nullptr;
    // The cat's identity is filled in before the lookup, since the return below hands out the
    // character with just these fields when there is no record or no definition of that name.
    c->is_player_cat = true;
    c->has_cat_data = true;
    c->cat_id = cat.id;
    c->kind = CharacterKind::cat;
    // With character data and a way to find the cat's record, the cat fights as itself.
    CatData* record = Character::cat_lookup ? Character::cat_lookup(*c, cat.id) : nullptr;
    if (!record || !character_content().has(name)) return c;
    try {
        c->InitFromCatData(name, record, true, false);
    } catch (const CharacterDataError& error) {
        // Unlike create_character, bad data does not cost the battle its cat: the character is
        // kept and returned as far as it was set up.
        Logger::warning(error.what(), "content");
    }
    // Written a second time so that both fields hold after InitFromCatData, whether it finished or
    // threw.
    c->has_cat_data = true;
    c->cat_id = cat.id;
    return c;
}

bool BattleServices::is_living_player_side(const Character& c) const {
    // A pickup lying on the board sides with everyone (so that no battle waits for it to fall)
    // and holds off no one's defeat; so does a lifeless thing that sides with everyone (a die),
    // which would otherwise leave a battle that the cats can never lose.
    if (c.grid_object && c.grid_object->layer == TacticsLayer::Pickups) return false;
    // Both parts must hold: a lifeless thing of another faction goes on to the test below, and so
    // does a living character that sides with everyone, who can still count for the player.
    if (c.inanimate && c.lasting_faction() == kAlliesToAll) return false;
    return !c.dead && !c.converted && Faction::AreAllied(1, c.lasting_faction());
}

void BattleServices::refuse_battle(const std::string& message) { Logger::raise_error(message, "Level"); }

void BattleServices::start_as_corpse(Character& c) { c.MakeCorpse(); }

void BattleServices::battle_end(Character& c, bool won) { c.OnBattleEnd(won); }

void BattleServices::gain_passive_entry(Character& c, const std::string& name, int32_t level) {
    c.AddExtraPassive(cats::CatPassiveSlot{name, level});
}

void BattleServices::apply_status(Character& c, const std::string& name, int32_t stacks) {
    passives::apply_status(name, &c, stacks, nullptr, &c, nullptr, false, false);
}

bool BattleServices::can_upgrade_to_champion(const std::string& name) const {
    return characters::UpgradeSpawnToChampion(name, false);
}

}  // namespace brennic::battlefield
