/*
 * Teaches the player in battles and in the house by watching the game and starting the guide's
 * sequences at fitting moments. Battle code reaches a driver through one shared hook object, which
 * looks the driver up in the battle's scene; the drivers reach the guide through a pooled handle.
 * Lines go through play, which refuses while the guide speaks or when the line was already told,
 * and lines that must wait stand in a queue that the idle update works off. Events from the game
 * come back as text and answer the guide's waits.
 */
#include "game/view/dialogue/TutorialDrivers.h"
#include "game/view/dialogue/Uses.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include <algorithm>
#include <cstdlib>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/CastSteps.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleTutorial.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/field/TutorialPassives.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/ProgressRecord.h"
#include "game/rules/statuses/StatusApply.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/dialogue/TutorialEvents.h"
#include "util/ruk/RukObject.h"

namespace brennic::dialogue {

namespace {

using battlefield::TurnActionKind;

// The lookup goes by the component's scene and gives null for a battle without a tutorial driver,
// so each hook has to test the result. The cast is there because the lookup through a const
// component gives a const driver.
CombatTutorialDriver* driver_of(const Component& in_battle) {
    return const_cast<CombatTutorialDriver*>(in_battle.FindSceneComponent<CombatTutorialDriver>());
}

// What a battle driven by a tutorial asks of it, through the driver of the battle's scene.
class DriverHooks final : public battlefield::BattleTutorial {
public:
    bool holds_battle(const Component& in_battle) const override {
        const CombatTutorialDriver* driver = driver_of(in_battle);
        const Tutorial* guide = driver != nullptr ? driver->live_guide() : nullptr;
        // A wait for the player is the one piece the battle goes on through: the player acts.
        return guide != nullptr && guide->current_sequence != nullptr && guide->CurrentPiece().name != "wait_for";
    }
    void player_choice(const Component& in_battle, const std::string& event) override {
        const CombatTutorialDriver* driver = driver_of(in_battle);
        if (Tutorial* guide = driver != nullptr ? driver->live_guide() : nullptr) guide->TryCompleteWait(event);
    }
    // More than a question: the driver may start or queue a line while it answers, so asking twice
    // can give two different answers. A battle without a driver lets the turn end.
    bool may_end_turn(const Component& in_battle) override {
        CombatTutorialDriver* driver = driver_of(in_battle);
        return driver == nullptr || driver->MayEndTurn();
    }
    void idle_update(const Component& in_battle) override {
        if (CombatTutorialDriver* driver = driver_of(in_battle); driver != nullptr && !driver->destroyed) driver->IdleUpdate();
    }
    bool pointer_parked(const Component& in_battle) const override {
        const CombatTutorialDriver* driver = driver_of(in_battle);
        return driver != nullptr && !driver->destroyed && driver->PointerParked();
    }
};

// One object can serve several battles because it holds no state; what it needs is looked up from
// the component handed to each call. The drivers give its address to the context, so it has to
// stay in place as a global.
DriverHooks g_hooks;

// T has to be the type that is registered under its kTypeId, since the cast relies on that id
// alone.
template <class T> T* first_in_scenes(Director& director) {
    for (Scene* s : director.scenes) {
        if (s->destroy_requested || s->shutting_down) continue;
        if (Component* c = s->first_of_type(T::kTypeId)) return static_cast<T*>(c);
    }
    return nullptr;
}

bool party_cat(const Character* c) { return passives::tutorial_party_cat(c); }

// The lesson's rat: one defined as "Rat", or as a variant of it (the tutorial's gentler pups).
bool lesson_rat(const Character& c) {
    if (c.name == "Rat") return true;
    const RukObject& base = c.definition != nullptr ? c.definition->child("variant_of") : RukObject::shared_null;
    // The type is tested before the text is read, so a definition with something other than a
    // string there is no lesson rat. Only the direct base counts; a variant of a variant of "Rat"
    // is not followed further.
    return base.type == RukObject::Type::String && base.string_value == "Rat";
}

// The kind of a cat is told by how its basic attack aims: at a direction it strikes what stands
// next to it, at a cell it reaches further.
bool melee_kind(const Character* c) {
    if (c == nullptr || c->basic_attack == nullptr) return false;
    const TargetMode m = c->basic_attack->target_info.target_mode;
    return m == TargetMode::direction || m == TargetMode::direction8 || m == TargetMode::random_direction;
}
// A target mode listed neither here nor in melee_kind leaves the cat without a kind: it then gets
// neither cat's part in the first fight and no rig in the boss fight.
bool ranged_kind(const Character* c) {
    if (c == nullptr || c->basic_attack == nullptr) return false;
    const TargetMode m = c->basic_attack->target_info.target_mode;
    return m == TargetMode::tile || m == TargetMode::random_tile || m == TargetMode::random_closest_tile ||
           m == TargetMode::random_farthest_tile;
}

// Takes null, so the result of FindAbility can be passed straight in. Callers for whom a target
// matters ask best_action_has_target as well.
bool usable_now(Ability* a) { return a != nullptr && a->CanCast(false) && a->MeetsCastConditions(); }

bool best_action_has_target(Character* c, Ability* a) {
    if (c == nullptr || a == nullptr || c->brain == nullptr) return false;
    // The character's own brain is made to choose an action for this one ability; an action of
    // kind None means it found nothing to do with it.
    return c->brain->ChooseBestActionForAbility(a, nullptr).kind() != TurnActionKind::None;
}

int32_t distance(const Character* a, const Character* b) {
    const iVec2D p = a->position(), q = b->position();
    // Steps along the grid, not a straight line: cells (2,3) and (4,2) are 2 + 1 = 3 apart.
    // Diagonal neighbours are 2 apart, so a distance of 1 means side by side.
    return std::abs(p.x - q.x) + std::abs(p.y - q.y);
}

// The same character, and still the one the reference was made to.
bool same(const PooledHandle<Character>& a, const PooledHandle<Character>& b) {
    // Two empty handles are not the same: last_hit is empty after a miss, and a missing TomTom
    // must not count as struck. The generation is compared too, because a pooled slot can be given
    // to another character at the same address.
    return a.valid() && b.valid() && a.pointer == b.pointer && a.generation == b.generation;
}

bool alive(const PooledHandle<Character>& c) { return c.valid() && !c.pointer->dead; }

// Abilities other than the basic move and the basic attack cast this turn.
int32_t other_casts_this_turn(const Character* c) {
    // Counts casts, not abilities: a cat that moved, attacked and cast one spell twice gives 2.
    int32_t n = 0;
    for (Ability* a : c->get_abilities(true))
        if (!a->IsBasicMove() && !a->IsBasicAttack(false)) n += a->casts_this_turn;
    return n;
}

// The tutorial's lines about a cat that can still attack: told once per key, and the end of
// the turn waits for them.
bool told_can_still_attack(CombatTutorialDriver& d, Character* cat) {
    if (!best_action_has_target(cat, cat->basic_attack)) return false;
    // The two lines have a key each, so a cat that has not cast anything else and one that has can
    // each be told once.
    return d.play(other_casts_this_turn(cat) < 1 ? "can_still_use_attack_didntspell" : "can_still_use_attack");
}

}  // namespace

CombatTutorialDriver* first_combat_driver(Director& director) { return first_in_scenes<CombatTutorialDriver>(director); }
HouseTutorialDriver* first_house_driver(Director& director) { return first_in_scenes<HouseTutorialDriver>(director); }

CombatTutorialDriver::CombatTutorialDriver()
    : notify_listener(events::TutorialNotify, this, [this](const char* text) { OnTutorialNotify(text); }) {}

// The shared part of the setup: guide, hooks and event listener. Without a guide the driver asks
// for its own entity to be destroyed, yet control returns to the derived init, which goes on; code
// after this call must therefore not count on a guide.
void CombatTutorialDriver::init() {
    if (director == nullptr) return;
    Tutorial* found = campaign_guide(*director);
    if (found == nullptr) {
        destroy_entity();
        return;
    }
    guide = PooledHandle<Tutorial>(found);
    battlefield::set_battle_tutorial(director->context, &g_hooks);
    TacticsGrid* grid = FindSceneComponent<TacticsGrid>();
    if (grid == nullptr) return;
    // The passive is asked for by name, and the cast holds only while that name makes this very
    // type. Renaming either one means changing both.
    if (auto* listener = static_cast<passives::CombatTutorialDriverEventListener*>(
            passives::attach_global_passive("CombatTutorialDriverEventListener", grid, RukObject::shared_null)))
        listener->driver = this;
}

void CombatTutorialDriver::update() {
    const Tutorial* g = live_guide();
    const bool speaking = g != nullptr && g->current_sequence != nullptr;
    // The guide's lines play at the speed they were written for.
    if (speaking)
        if (battlefield::TurnControl* control = turn_control()) control->normal_speed_requested = true;
    // The music steps back behind the guide's voice, as it does under the house's drawers, and
    // comes back when the guide is done.
    if (auto* music = FindSceneComponent<music::QuilsicController>()) {
        if (speaking) {
            music->filter_type = House::kMuffleFilterKind;
            music->filter_frequency = House::kMuffleFrequency;
            music->filter_one_over_q = House::kMuffleOneOverQ;
        }
        // The filter's shape is set only while the guide speaks, but the mix target on each
        // update. When the guide stops, the mix fades from 1 to 0 with the old shape still in
        // place, so the sound returns gradually.
        music->filter_mix_target = speaking ? 1.0f : 0.0f;
        music->filter_mix_speed = House::kMuffleFadePerSecond;
    }
    // The game's boxes live in their own layer above every scene, not in the battle's.
    if (PointerParked() && director != nullptr)
        if (battleui::ToolTip* tip = battleui::ToolTip::of(*director)) tip->hide_this_frame = true;
}

// The pointer counts as parked for a whole sequence, except where mouse_unlocked is set on the
// guide. Update hides the tooltip by the same answer that the battle gets through the hook.
bool CombatTutorialDriver::PointerParked() const {
    const Tutorial* g = live_guide();
    return g != nullptr && g->current_sequence != nullptr && !g->mouse_unlocked;
}

Tutorial* CombatTutorialDriver::live_guide() const { return guide.get(); }

battlefield::TurnControl* CombatTutorialDriver::turn_control() const {
    return const_cast<battlefield::TurnControl*>(FindSceneComponent<battlefield::TurnControl>());
}

Character* CombatTutorialDriver::current_character() const {
    battlefield::TurnControl* control = turn_control();
    return control != nullptr ? control->current_character : nullptr;
}

// True means that the line began just now. It is false while another sequence runs, when the line
// was told before, and when the script has no such sequence, so a misspelt key is silent. Callers
// change their own state only on true, which lets a line refused by a busy guide be tried again
// later.
bool CombatTutorialDriver::play(const std::string& key, cats::CatData* subject) {
    Tutorial* g = live_guide();
    if (g == nullptr || g->current_sequence != nullptr || g->HasFlag(key) || !g->HasSequence(key)) return false;
    return g->StartSequence(key, subject, true);
}

void CombatTutorialDriver::OnTutorialNotify(const char* text) {
    if (Tutorial* g = live_guide(); g != nullptr && text != nullptr) g->TryCompleteWait(text);
}

// Clears what the last turn left, so that a lesson does not judge one character by another's
// action or hit. The cell is kept for ResetTurn. Only turns of party cats are counted, and the
// first fight picks its lessons by that count.
void CombatTutorialDriver::OnCharacterBeginTurn(Character* character) {
    if (character == nullptr) return;
    turn_start_cell = character->position();
    last_decision = battlefield::TurnAction();
    last_hit = {};
    if (party_cat(character)) ++cat_turns;
}

// Lets a step of the lesson be repeated. It takes "act", "move" or "both"; any other word changes
// nothing, and without a current character the call does nothing.
void CombatTutorialDriver::ResetTurn(const std::string& what) {
    Character* c = current_character();
    if (c == nullptr) return;
    // The points come back through the battle's own statuses, so whatever answers a refresh of a
    // character's points sees this one too.
    if (what == "act" || what == "both") passives::apply_status("RefreshActPoints", c, 1, nullptr, nullptr, nullptr, false, true);
    if (what == "move" || what == "both") {
        passives::apply_status("RefreshMovePoints", c, 1, nullptr, nullptr, nullptr, false, true);
        // New move points alone would leave the character where the failed try ended, so it is
        // also sent back to the cell noted when its turn began.
        if (DisplacementManager* moves = displacement_manager_of(c))
            moves->DisplaceCharacterTo(c, turn_start_cell, DisplacementManager::Nearest, 0.0, nullptr, 0, 999, -1.0, 1.0, true);
    }
}

// Starts at most one queued line per call. `entered` receives the step that comes with the line,
// and is left alone when that step is 0 or no line started, so the caller sets it to 0 first.
void CombatTutorialDriver::run_pending(int32_t* entered) {
    Tutorial* g = live_guide();
    if (g == nullptr) return;
    Character* c = current_character();
    // The character is tested first because TryCompleteWait clears the wait: asked during an
    // enemy's turn, it would use up "cat_turn" without a cat. The guide's subject then becomes the
    // cat whose turn it is.
    if (party_cat(c) && g->TryCompleteWait("cat_turn")) g->current_cat = c->cat;
    for (size_t i = 0; i < pending.size();) {
        // A line told by another way in the meantime is dropped. The index stays put after an
        // erase, as the next entry slides into the gap: with index 0 gone, the former entry 1 is
        // now entry 0.
        if (g->HasFlag(pending[i].key)) {
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (play(pending[i].key, pending[i].subject)) {
            // The step has to be read before the erase, which removes the entry that holds it.
            if (pending[i].step != 0 && entered != nullptr) *entered = pending[i].step;
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        // A refused line keeps its place and the one after it gets a try; while the guide is
        // speaking, the untold lines all stay queued for a later call.
        ++i;
    }
}

// Queued instead of played, since a cat can die while the guide is busy with another line. The
// step 0 leaves a running lesson as it is.
void CombatTutorialDriver::queue_cat_death(Character* dead) {
    if (party_cat(dead)) QueuePiece("tutorial_cat_dies", 0, dead->cat);
}

// --- The first fight ----------------------------------------------------------------------------

void CombatTutorialDriver_FirstFight::init() {
    CombatTutorialDriver::init();
    // The rigs and the cats' parts in the lesson are set even without a guide: the battle is the
    // tutorial's all the same.
    ComponentListRef<Character> all = GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        Character* c = all[i];
        if (c == nullptr || c->destroyed) continue;
        // The tests form one chain, so a character gets a single part, and the cats are sorted out
        // before the names are looked at. If two cats of one kind are present, both get the rigs
        // but the handle keeps the last one met.
        if (party_cat(c) && melee_kind(c)) {
            melee_cat = PooledHandle<Character>(c);
            passives::attach_passive_at_level("TutorialRigFirstRandomStat", c, 1);
            passives::attach_passive_at_level("TutorialRigCantLose", c, 1);
            c->skip_level_up = true;
        } else if (party_cat(c) && ranged_kind(c)) {
            ranged_cat = PooledHandle<Character>(c);
            passives::attach_passive_at_level("TutorialRigCantLose", c, 2);
        } else if (lesson_rat(*c)) {
            rat = PooledHandle<Character>(c);
        } else if (c->name == "TomTom") {
            tomtom = PooledHandle<Character>(c);
        }
    }
}

void CombatTutorialDriver_FirstFight::update() {
    CombatTutorialDriver::update();
    const Tutorial* g = live_guide();
    // Stays true once set: the awaited event is cleared as soon as it is answered, but the
    // button's hint is to remain available for the rest of the fight.
    if (g != nullptr && g->awaited_event == "end_turn") end_turn_taught = true;
    // Until the lesson first waits for the end of a turn, that button keeps its plain look.
    if (auto* menu = FindSceneComponent<battleui::CombatMenu>()) menu->hide_end_turn_hint = !end_turn_taught;
}

// The step changes only when the line really starts. Otherwise the player's next action would be
// judged against a lesson that was not told.
bool CombatTutorialDriver_FirstFight::play_step(const std::string& key, FirstFightStep entered, cats::CatData* subject) {
    if (!play(key, subject)) return false;
    step = entered;
    return true;
}

// Works in a fixed order: queued lines, the introduction, a verdict on the last action, then new
// lessons for the acting cat. Since play refuses while the guide speaks, a line earlier in this
// order wins over a later one, and the later one gets another chance on a following pass.
void CombatTutorialDriver_FirstFight::IdleUpdate() {
    Character* acting = current_character();
    int32_t entered = 0;
    run_pending(&entered);
    if (entered != 0) step = static_cast<FirstFightStep>(entered);
    play_step("first_fight_intro", FirstFightStep::MeleeMove);
    // The lesson looks at what the player did once the bar opens for the next choice; a battle
    // without its interface has no bar, and is at that point when it waits for a party cat.
    const auto* menu = FindSceneComponent<battleui::CombatMenu>();
    const battlefield::TurnControl* control = turn_control();
    const bool choosing = menu != nullptr ? menu->shown
                                          : control != nullptr && control->current_action.kind() == TurnActionKind::None &&
                                                control->actions.empty() && party_cat(acting);
    if (!choosing) return;

    if (step != FirstFightStep::Idle && last_decision.kind() != TurnActionKind::None) {
        const FirstFightStep old = step;
        // Cleared before the verdict so that check_decision can set it again. A retry such as
        // "try_again_attack_rat" returns to AttackRat, while a finished lesson leaves Idle, which
        // MayEndTurn needs to let the turn go. A decision other than using an ability ends the
        // lesson without a verdict.
        step = FirstFightStep::Idle;
        if (last_decision.kind() == TurnActionKind::UseAbility) check_decision(old, last_decision.plain.ability);
        last_decision = battlefield::TurnAction();
        last_hit = {};
    }

    if (alive(melee_cat) && melee_cat.pointer == acting) {
        Character* cat = melee_cat.pointer;
        // The count covers the turns of all party cats in this battle. Turn 1 teaches the melee
        // cat to attack, turn 2 the ranged cat and turn 3 the melee cat's spit; if a different cat
        // has that turn, its lesson is not told.
        if (cat_turns == 1) {
            // Waits until the rat stands right beside the cat and the attack can still be used.
            // The mark is set only when the line starts, so a refused line is tried again on a
            // later pass of this turn.
            if (!melee_attack_rat_shown && usable_now(cat->basic_attack) && rat.valid() && distance(rat.pointer, cat) == 1 &&
                play_step("melee_attack_rat", FirstFightStep::AttackRat))
                melee_attack_rat_shown = true;
            if (!out_of_actions_shown) {
                // True as soon as one ability can be used, the basic move and attack included; the
                // line is for a cat with nothing left at all.
                bool any = false;
                for (Ability* a : cat->get_abilities(true)) any = any || usable_now(a);
                if (!any && play_step("melee_out_of_actions", FirstFightStep::OutOfActions)) out_of_actions_shown = true;
            }
        } else if (cat_turns == 3) {
            play_step("melee_cat_spit", FirstFightStep::MeleeSpit, cat->cat);
        }
    }
    if (alive(ranged_cat) && ranged_cat.pointer == acting && cat_turns == 2)
        play_step("ranged_cat_intro", FirstFightStep::RangedEarly, acting->cat);
}

// Compares the action with the lesson that was running, given as `old`, since the step itself is
// already Idle. A verdict given with play ends the lesson, and one given with play_step keeps it
// going. The hit comes from last_hit, which is empty when nothing was struck.
void CombatTutorialDriver_FirstFight::check_decision(FirstFightStep old, Ability* used) {
    if (used == nullptr) return;
    const bool basic_attack = used->IsBasicAttack(false);
    // Whom the action struck, by the lesson's names for them.
    const char* struck = same(last_hit, rat) ? "rat" : nullptr;
    switch (old) {
    case FirstFightStep::MeleeMove:
        // A basic move that ends beside the rat needs no verdict: the step stays Idle, and the
        // same pass of IdleUpdate can go on to offer the attack lesson.
        if (used->IsBasicMove() && rat.valid() && alive(melee_cat) && distance(rat.pointer, melee_cat.pointer) == 1) return;
        play("try_again_melee_move");
        // The comment on the mistake is speaking now, so the new instruction has to wait in the
        // queue. When run_pending starts it later, the step stored with it returns the lesson to
        // MeleeMove, and the next move is judged again.
        QueuePiece("melee_move2", static_cast<int32_t>(FirstFightStep::MeleeMove), nullptr);
        return;
    case FirstFightStep::AttackRat:
        // A rat whose handle is no longer valid counts as killed, just like one marked dead. While
        // it lives, the lesson is asked for again, whatever the action was.
        if (!rat.valid() || rat.pointer->dead)
            play("melee_killed_rat");
        else
            play_step("try_again_attack_rat", FirstFightStep::AttackRat);
        return;
    case FirstFightStep::RangedEarly:
        if (used->IsBasicMove()) return GuideRangedCat();
        // A move other than the basic one is the roll used too soon, and gets a remark. On a later
        // early roll the remark is refused as already told, and the instruction from
        // GuideRangedCat can follow directly.
        if (used->is_move) {
            play_step("ranged_cat_rolled_first", FirstFightStep::RangedEarly);
            return GuideRangedCat();
        }
        // An ability that neither moves nor is the basic attack ends this lesson without a line,
        // with the step left at Idle.
        if (!basic_attack) return;
        // The rat is asked about first, then the melee cat; a hit on anybody else, TomTom
        // included, falls under the miss.
        play_step(struck != nullptr        ? "ranged_cat_early_attack_rat"
                  : same(last_hit, melee_cat) ? "ranged_cat_early_attack_ally"
                                              : "ranged_cat_early_attack_miss",
                  FirstFightStep::RangedEarly);
        return;
    case FirstFightStep::RangedTomTom:
        play(same(last_hit, tomtom)      ? "ranged_attack_tomtom"
             : struck != nullptr         ? "ranged_attack_tomtom_fail_rat"
             : same(last_hit, melee_cat) ? "ranged_attack_tomtom_fail_ally"
                                         : "ranged_attack_tomtom_fail_miss");
        return;
    case FirstFightStep::RangedAfterRoll:
        if (used->is_move) return GuideRangedCat();
        if (!basic_attack) return;
        play(struck != nullptr           ? "ranged_cat_early_attack2_rat"
             : same(last_hit, melee_cat) ? "ranged_cat_early_attack2_ally"
                                         : "ranged_cat_early_attack2_miss");
        return;
    case FirstFightStep::MeleeSpit: {
        if (!used->IsSpell()) {
            play_step("melee_cat_spit_ignore", FirstFightStep::MeleeSpit);
            return;
        }
        // With 4 mana or more the cat can be asked to spit again, so the lesson goes on. A hit on
        // the rat with 4 left plays "melee_cat_spit_fail_rat" and stays in MeleeSpit; with 3 left
        // it plays "done_spitting_fail_rat" and ends.
        const bool spent = !melee_cat.valid() || melee_cat.pointer->mana < 4;
        // The text becomes the tail of a sequence name. Two beginnings and four outcomes make
        // eight names that the script has to provide, and play refuses a missing one without a
        // message.
        const std::string outcome = same(last_hit, tomtom) ? "success"
                                    : struck != nullptr     ? "fail_rat"
                                    : same(last_hit, ranged_cat) ? "fail_ally"
                                                                 : "fail_miss";
        if (spent)
            play("done_spitting_" + outcome);
        else
            play_step("melee_cat_spit_" + outcome, FirstFightStep::MeleeSpit);
        return;
    }
    case FirstFightStep::Idle:
    case FirstFightStep::OutOfActions: return;
    }
}

// Picks the next instruction after the ranged cat moved, from the best case to the last resort:
// attack if there is a target, say nothing while the basic move is left, then advise the roll, and
// admit failure when only the attack remains. A cat with a target must be caught first, or it
// would be told to roll away from it.
void CombatTutorialDriver_FirstFight::GuideRangedCat() {
    Character* cat = ranged_cat.get();
    if (cat == nullptr) return;
    if (best_action_has_target(cat, cat->basic_attack)) {
        // With a target in view but the attack spent there is nothing to teach, so the function
        // leaves without a line and does not fall through to the roll.
        if (usable_now(cat->basic_attack)) play_step("ranged_cat_attack", FirstFightStep::RangedTomTom);
        return;
    }
    if (usable_now(cat->basic_move)) return;
    // May be null for a cat without the ability; usable_now answers false for that, and the
    // failure line is considered instead.
    Ability* roll = cat->FindAbility("Roll", true);
    if (usable_now(roll))
        play_step("ranged_cat_roll", FirstFightStep::RangedAfterRoll);
    else if (usable_now(cat->basic_attack))
        play("ranged_cat_failmove");
}

bool CombatTutorialDriver_FirstFight::MayEndTurn() {
    // During a lesson the end of the turn is refused each time, even after the warning has been
    // told; run_pending then drops the queued copy. OutOfActions is let through because ending the
    // turn is all that cat can still do.
    if (step != FirstFightStep::Idle && step != FirstFightStep::OutOfActions) {
        QueuePiece("do_not_end_turn", 0, nullptr);
        return false;
    }
    Character* cat = current_character();
    // The last test starts a line, so it stands behind the two that only ask. Once told, the line
    // is refused, and the next try ends the turn.
    if (party_cat(cat) && usable_now(cat->basic_attack) && told_can_still_attack(*this, cat)) return false;
    return true;
}

// --- The other fights of the tutorial -----------------------------------------------------------

void CombatTutorialDriver_BossFight::init() {
    CombatTutorialDriver::init();
    ComponentListRef<Character> all = GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (Character* c = all[i]; c != nullptr && !c->destroyed && party_cat(c) && (melee_kind(c) || ranged_kind(c)))
            passives::attach_passive_at_level("TutorialRigCantLose", c, 1);
}

void CombatTutorialDriver_BossFight::update() {
    CombatTutorialDriver::update();
    const Tutorial* g = live_guide();
    // Set on each update, after the base has dealt with the muffling: layer 0 while a sequence
    // runs and layer 3 at other times, also when there is no guide.
    if (auto* music = FindSceneComponent<music::QuilsicController>())
        music->layer = g != nullptr && g->current_sequence != nullptr ? 0 : 3;
}

void CombatTutorialDriver_BossFight::IdleUpdate() {
    run_pending(nullptr);
    play("boss_fight_intro");
}

void CombatTutorialDriver_BossFight::OnCharacterBeginTurn(Character* character) {
    CombatTutorialDriver::OnCharacterBeginTurn(character);
    // Asked at the start of each character's turn in round 2. If the guide is busy at the first of
    // them, a later turn of the round can still bring the line, and once told it does not repeat.
    if (battlefield::TurnControl* control = turn_control(); control != nullptr && control->round == 2) play("boss_fight_round2");
}

bool CombatTutorialDriver_BossFight::MayEndTurn() {
    Character* cat = current_character();
    if (!party_cat(cat)) return true;
    // Three cases follow: a weapon that can be used and has a target is pointed out first, a
    // weapon that can no longer be used leads to a hint about the basic attack, and a cat without
    // one gets the general reminder. The turn is refused only when one of these lines really
    // starts, so each can hold it back once.
    Ability* weapon = cat->FindAbility("weapon", true);
    const bool able_to_attack = usable_now(cat->basic_attack);
    if (usable_now(weapon) && best_action_has_target(cat, weapon) && play("use_weapon")) return false;
    if (!able_to_attack) return true;
    if (weapon != nullptr && !usable_now(weapon))
        return !(best_action_has_target(cat, cat->basic_attack) && play("use_attack_after_used_weapon"));
    if (weapon == nullptr) return !told_can_still_attack(*this, cat);
    return true;
}

// --- The last fight -----------------------------------------------------------------------------

namespace {

// Looks only at what the cat is wearing; a character without a cat record carries nothing.
bool carries_nuke(const Character* c) {
    if (c == nullptr || c->cat == nullptr) return false;
    for (const items::Equipment* worn : cats::list_equipped_items(c->cat->equipment))
        if (worn != nullptr && worn->name == CombatTutorialDriver_BeaniesFinalInstructions::kNukeItem) return true;
    return false;
}

// The cat whose turn it is: a mount's rider decides for it.
Character* deciding_cat(Character* current) {
    if (current == nullptr || current->entity == nullptr) return current;
    // A mount whose rider is gone decides for itself, as the rider's handle then gives null.
    if (const auto* mount = current->entity->GetComponent<passives::Mount>())
        if (Character* rider = mount->rider.get()) return rider;
    return current;
}

}  // namespace

// The order matters: the first key is the introduction, offered apart from the others, and the
// rest are told one after another in this sequence.
const std::vector<std::string>& CombatTutorialDriver_BeaniesFinalInstructions::lines() {
    static const std::vector<std::string> keys = {"beanies_vscreatorintro", "beanies_vscreator1", "beanies_vscreator2",
                                                  "beanies_vscreator3", "beanies_vscreator4"};
    return keys;
}

void CombatTutorialDriver_BeaniesFinalInstructions::init() {
    Tutorial* found = director != nullptr ? campaign_guide(*director) : nullptr;
    if (found == nullptr) {
        destroy_entity();
        return;
    }
    // The conditions are checked before the shared init runs, so a battle without a party cat
    // wearing the item gets neither hooks nor a listener from this driver.
    bool qualifies = false;
    ComponentListRef<Character> all = GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size() && !qualifies; ++i)
        if (Character* c = all[i]; c != nullptr && !c->destroyed && c->IsPartyCat() && carries_nuke(c)) qualifies = true;
    if (!qualifies) {
        destroy_entity();
        return;
    }
    // Makes the lines new again for each such battle; play would otherwise refuse those told in an
    // earlier try.
    for (const std::string& key : lines()) found->ClearFlag(key);
    CombatTutorialDriver::init();
}

void CombatTutorialDriver_BeaniesFinalInstructions::update() {
    CombatTutorialDriver::update();
    const Tutorial* g = live_guide();
    // Null for a character whose brain is not a PlayerBrain, so the aiming is only touched where
    // the player does the choosing.
    auto* brain = [&]() -> ai::PlayerBrain* {
        Character* cat = deciding_cat(current_character());
        return cat != nullptr ? dynamic_cast<ai::PlayerBrain*>(cat->brain) : nullptr;
    }();
    if (g != nullptr && g->current_sequence != nullptr) {
        dialogue_was_running = true;
        // Only what was being aimed goes: a choice the player confirmed, and the turn, stay.
        if (brain != nullptr) brain->ClearPlannedAction();
        return;
    }
    // Clearing the plan during the sequence left the player with nothing selected, so the first
    // update afterwards selects a basic action. The mark limits this to once per sequence, and it
    // is taken back even if no player's brain was found.
    if (dialogue_was_running && brain != nullptr) brain->AutoSelectBasicAction();
    dialogue_was_running = false;
}

void CombatTutorialDriver_BeaniesFinalInstructions::OnCharacterBeginTurn(Character* character) {
    // Marks a turn that has not been looked at yet. IdleUpdate empties the handle once the menu is
    // open, whether a line was told or not, which keeps the instructions to one per turn.
    turn_character = PooledHandle<Character>(character);
}

void CombatTutorialDriver_BeaniesFinalInstructions::IdleUpdate() {
    // The child may join after the battle began, so the search is repeated until it is found and
    // then stops for good.
    if (!child_present) {
        ComponentListRef<Character> all = GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size() && !child_present; ++i)
            if (Character* c = all[i]; c != nullptr && !c->destroyed && c->name == kChild) {
                child_present = true;
                // The current turn may have begun before the child was there and been looked at
                // already; marking it again lets the first instruction come in this same turn.
                turn_character = PooledHandle<Character>(current_character());
            }
    }
    play(lines().front());
    const auto* menu = FindSceneComponent<battleui::CombatMenu>();
    // Leaves before the handle is emptied, so the turn's instruction is kept until the menu opens.
    if (menu == nullptr || !menu->shown) return;
    Character* c = turn_character.get();
    if (child_present && c != nullptr && !c->dead && !c->off_grid() && c == current_character() && c->IsPartyCat() &&
        carries_nuke(c)) {
        Tutorial* g = live_guide();
        // Starts at 1 because the introduction was offered above. The first line not told yet is
        // the one tried: with "beanies_vscreator1" already told, index 1 is passed over and index
        // 2 plays "beanies_vscreator2".
        for (size_t i = 1; i < lines().size() && g != nullptr; ++i)
            if (!g->HasFlag(lines()[i])) {
                play(lines()[i]);
                break;
            }
    }
    turn_character = {};
}

// Makes the cat whose turn it is cast an ability that it need not own, since a missing one is
// created. The cast is aimed at the cat's own cell with itself as the target, and without a turn
// control or a current character nothing happens.
void CombatTutorialDriver_BeaniesFinalInstructions::ForceCurrentCatUseAbility(const std::string& ability) {
    battlefield::TurnControl* control = turn_control();
    Character* c = control != nullptr ? control->current_character : nullptr;
    if (c == nullptr) return;
    Ability* a = c->FindOrCreateAbility(ability);
    if (a == nullptr) return;
    battlefield::TurnAction cast = battlefield::TurnAction::use_ability(a, c->position(), c->facing, c);
    // Not one of the cat's own actions of the turn: the lesson makes it.
    cast.plain.extra = true;
    // Goes to the front so that it runs ahead of actions that are already queued.
    control->QueueActionFront(std::move(cast));
}

// The same handler serves both events; the one that carries text only gives a null cat, so the
// lines it starts have no new subject.
HouseTutorialDriver::HouseTutorialDriver()
    : notify_listener(events::TutorialNotify, this, [this](const char* text) { OnTutorialNotify(text, nullptr); }),
      notify_cat_listener(events::TutorialNotifyCat, this,
                          [this](const char* text, cats::CatData* cat) { OnTutorialNotify(text, cat); }) {}

namespace {

using house::HouseCat;

director::QuilDirector* campaign_of(const Component& c) {
    return c.director != nullptr ? director::QuilDirector::live(*c.director) : nullptr;
}

// The house's cats still in the house, with their records.
template <class F> void for_each_house_cat(const Component& in, bool present_only, F&& fn) {
    ComponentListRef<HouseCat> all = in.GetSceneComponents<HouseCat>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        HouseCat* hc = all[i];
        if (hc == nullptr || hc->destroyed || (present_only && !hc->present)) continue;
        // Cats without a record are left out, so the callback can take references. Dead and
        // retired cats do reach it, and a callback that must not count them has to test for them
        // itself.
        if (cats::CatData* cat = hc->cat()) fn(*hc, *cat);
    }
}

// Death can be noted in the carried state or in the record's flags, and either is enough.
bool dead(const cats::CatData& c) { return c.carried_state.dead || (c.flags & cats::cat_flags::kDied) != 0; }
bool retired(const cats::CatData& c) { return (c.flags & cats::cat_flags::kRetired) != 0; }
bool inside(const HouseCat& hc) { return hc.area != nullptr && hc.area->has_type(house::FurnitureGrid::kTypeId); }
bool in_box(const HouseCat& hc) { return hc.area != nullptr && hc.area->has_type(house::ButchBox::kTypeId); }
// A cat without physics counts as resting; otherwise it would keep the house from ever being
// settled.
bool at_rest(const HouseCat& hc) { return hc.physics == nullptr || hc.physics->on_ground; }

// An unlock's message is on screen, or one waits to be shown.
bool unlock_being_told(Director& engine, const director::QuilDirector& d) {
    return engine.GetLiveScene("UnlockMessage") != nullptr || (d.progression != nullptr && !d.progression->pending_popups.empty());
}

bool jack_unlocked(const director::QuilDirector& d) {
    return d.progression != nullptr && d.progression->npcs[director::NPC::Jack].unlocked;
}

}  // namespace

void HouseTutorialDriver::init() {
    director::QuilDirector* d = campaign_of(*this);
    Tutorial* found = director != nullptr ? campaign_guide(*director) : nullptr;
    if (d == nullptr || found == nullptr) {
        destroy_entity();
        return;
    }
    guide = PooledHandle<Tutorial>(found);
    skipped = d->save.GetIntProperty("tutorial_skipped", 0) != 0;
    // Read once: update and AllowPassDay go by this copy and not by the campaign's current day.
    day = static_cast<int32_t>(d->current_day);
    // On day 0 the food is raised to 25 and not increased by it: 10 becomes 25, while 40 stays 40.
    if (day == 0) {
        // The run's unlocks are told first: a greeting begun under their popup would be answered
        // by the clicks that close it, unread. The update greets once they are told.
        if (!skipped && !unlock_being_told(*director, *d)) play("house_intro");
        // The first night is not to starve anyone, tutorial or not.
        if (d->house_inventory != nullptr) d->house_inventory->house_food = std::max(d->house_inventory->house_food, 25);
    }
    // Finds the subjects of the second day's lines, looking also at cats that are not present.
    // With several kittens the last one met is kept, and with none the pointer keeps its earlier
    // value; a null subject leaves the guide's current cat in place.
    if (day == 1)
        for_each_house_cat(*this, false, [&](HouseCat&, cats::CatData& cat) {
            if (cat.IsKitten())
                kitten = &cat;
            else if (!retired(cat))
                stray = &cat;
        });
}

// The same conditions as for the battle lines. AllowPassDay depends on the result: it holds the
// day back only when a line started, so a hint told before does not block the player again.
bool HouseTutorialDriver::play(const std::string& key, cats::CatData* subject) {
    Tutorial* g = guide.get();
    if (g == nullptr || g->current_sequence != nullptr || g->HasFlag(key) || !g->HasSequence(key)) return false;
    return g->StartSequence(key, subject, true);
}

void HouseTutorialDriver::update() {
    director::QuilDirector* d = campaign_of(*this);
    Tutorial* g = guide.get();
    if (d == nullptr || g == nullptr || director == nullptr) return;
    // Nothing is said over an unlock's message or popup.
    if (unlock_being_told(*director, *d)) return;
    auto* house = FindSceneComponent<house::House>();
    const bool pipe = FindSceneComponent<house::HousePipe>() != nullptr;
    auto* drawers = FindSceneComponent<house::HouseDrawerUI>();
    // True means that the introduction is due, not that it started: with the guide busy the drawer
    // is closed all the same, and the hints that come after this one are held back.
    auto jack = [&] {
        if (!jack_unlocked(*d) || g->HasFlag("jack_introduction")) return false;
        play("jack_introduction");
        // Jack is at the door: nothing else keeps the player's eye.
        if (drawers != nullptr) drawers->CloseOpenDrawer();
        if (house != nullptr) house->focused_area = nullptr;
        return true;
    };
    // Speaks as a side effect of being asked, and answers true while the hint is still untold. The
    // mark outlives the hint and keeps the warning about food quiet for as long as this driver
    // lives.
    auto pipe_hint = [&] {
        if (!pipe || g->HasFlag("house_pipe")) return false;
        play("house_pipe");
        pipe_hint_shown = true;
        return true;
    };
    // With the tutorial skipped, the daily lessons are left out, and Jack comes before the pipe;
    // in the other branch the pipe comes first.
    if (skipped) {
        if (!jack()) pipe_hint();
    } else {
        if (day == 0 || day == 1) {
            if (day == 0) play("house_intro");
            // Settled means that each living cat present is inside and at rest. A house with no
            // cats present is settled as well, because nothing sets this to false.
            bool settled = true;
            for_each_house_cat(*this, true, [&](HouseCat& hc, cats::CatData& cat) {
                if (!dead(cat) && !(inside(hc) && at_rest(hc))) settled = false;
            });
            // On day 0 this line opens the way to the next day: AllowPassDay refuses until its
            // flag is set.
            if (settled) play(day == 0 ? "house_pass_day" : "house_pass_day2", day == 0 ? nullptr : kitten);
            if (day == 1) play("house_strays", kitten);
        }
        // Later hints wait until the first adventure has been announced. After that they are tried
        // in turn, the pipe, then Jack, then the food, and a hint that is due stops the ones
        // behind it. The food line needs fewer than 9: 8 brings it, 9 does not.
        if (!g->HasFlag("new_adventure")) {
            int32_t grown = 0;
            for_each_house_cat(*this, true, [&](HouseCat&, cats::CatData& cat) {
                if (!retired(cat) && !cat.IsKitten()) ++grown;
            });
            // Four grown cats that are not retired are needed; three are not enough.
            if (grown > 3) {
                play("new_adventure");
                // The box's lessons may be told again for the new party.
                g->ClearFlag("house_retired_cat_box");
                g->ClearFlag("house_kitten_box");
            }
        } else if (!pipe_hint() && !jack() && !g->HasFlag("low_on_food") && !pipe_hint_shown &&
                   d->house_inventory != nullptr && d->house_inventory->house_food < 9) {
            play("low_on_food");
        }
        // What the guide says is about the house itself: no drawer covers it, nothing stays in
        // focus. Jack's introduction leaves the drawers to the player.
        if (g->current_sequence != nullptr && g->current_sequence->name != "jack_introduction") {
            if (drawers != nullptr && drawers->open() != nullptr) drawers->CloseOpenDrawer();
            if (house != nullptr) house->focused_area = nullptr;
        }
    }
    if (d->progression != nullptr && !d->progression->house_boss.empty() && d->progression->house_boss_countdown == 1)
        play("first_house_boss_tomorrow");
    // While the guide waits for the furniture menu, its tab is the one button that answers.
    if (auto* buttons = FindSceneComponent<ButtonManager>()) {
        Button* only = nullptr;
        if (g->awaited_event == "open_furniture")
            if (auto* build = FindSceneComponent<house::FurnitureBuildingUI>(); build != nullptr && build->build_panel != nullptr &&
                                                                                 build->build_panel->buttons != nullptr)
                only = build->build_panel->buttons->get_button("openclose", true);
        // Called on each pass that gets this far, with null as well: once the guide no longer
        // waits for the menu, null takes the restriction off the other buttons.
        buttons->set_exclusive(only);
    }
}

// Asking can start a line, so this is not a mere test. Without a campaign or a guide the day may
// pass.
bool HouseTutorialDriver::AllowPassDay() {
    director::QuilDirector* d = campaign_of(*this);
    Tutorial* g = guide.get();
    if (d == nullptr || g == nullptr) return true;
    if (d->progression != nullptr && d->progression->house_boss_due()) {
        bool one_in_box = false, one_elsewhere = false;
        for_each_house_cat(*this, true, [&](HouseCat& hc, cats::CatData& cat) {
            if (dead(cat) || !retired(cat)) return;
            (in_box(hc) ? one_in_box : one_elsewhere) = true;
        });
        // One retired cat in the box is enough, and with no living retired cat at all there is
        // nothing to hint at. The hint holds the day back once; on the next try it is already told
        // and the checks go on.
        if (!one_in_box && one_elsewhere && play("first_house_hint_retired")) return false;
    }
    // The refusal that follows differs from the others: it brings no line of its own and repeats
    // for as long as "house_pass_day" has not been told.
    if (!skipped && (day == 0 || day == 1)) {
        // The day cannot pass before the guide has said how.
        if (!g->HasFlag("house_pass_day")) return false;
        bool outside = false;
        for_each_house_cat(*this, true, [&](HouseCat& hc, cats::CatData& cat) {
            if (!dead(cat) && !inside(hc)) outside = true;
        });
        // Holds the day back only when the reminder starts, so a player who asks again after
        // hearing it may leave cats outside.
        if (outside && play("take_cats_inside")) return false;
    }
    return true;
}

void HouseTutorialDriver::OnTutorialNotify(const char* text, cats::CatData* cat) {
    Tutorial* g = guide.get();
    if (g == nullptr || text == nullptr) return;
    // Copied into a string so that the comparisons below go by the text and not by the pointer's
    // address.
    const std::string event = text;
    g->TryCompleteWait(event);
    // Each box of the house is explained the first time the player tries it.
    if (event == "try_box_retired") play("house_retired_cat_box", cat);
    if (event == "try_box_kitten") play("house_kitten_box", cat);
    if (event == "try_box_starred") play("house_starred_box", cat);
}

}  // namespace brennic::dialogue
