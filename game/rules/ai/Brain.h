// The base of every brain: the component that decides a character's turns. The turn controller
// asks it once per fixed step while the character has the turn and nothing is queued; it lets
// the character's passives and the auras reaching it take the decision over, else decides itself
// (ChooseAction, one virtual per brain class), presents the decision for a moment where a battle
// is drawn, and hands it back. A brain never blocks: "not decided yet" is an action of kind 1.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/ai/AreaPreview.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/ai/Uses.h"
#include "game/rules/battlefield/TurnAction.h"
#include "util/geometry/Vec.h"
#include "util/ruk/RukObject.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::ai {

class TargetOptimizer;

// One option of an action choice (also a pattern step's option).
struct PatternOption {
    Ability* ability = nullptr;
    // Null: the brain's own weights.
    const SpeculativeAbilityMetric* metric = nullptr;
    // Cast only from the current cell.
    bool from_here = false;
    bool spend_moves = false;
    bool hold = false;
    // The ability the option moves for (read by ChooseMoveOption).
    Ability* move_ability = nullptr;
    // The move used to reach a place to cast from; null for the basic move.
    Ability* self_move_ability = nullptr;
    int32_t slot_code = 0;
};

class Brain : public DeriveComponentWithBoilerplate<Brain, Component, 395> {
public:
    // Set up from the character's "ai" data: weights from named presets (an unknown name is warned
    // of, naming the presets file and the character, and leaves the defaults of its kind), the
    // presentation flags, then ReadBrainData.
    void init(Character* character, const RukObject& ai_data);
    void BeginTurn(int32_t kind);
    // One fixed step of the turn: the decision to run, or kind 1 while deciding or presenting.
    TurnAction Think();
    // Puts the character back as it stood before a presented cast turned it (nothing when no
    // presentation turned it).
    void restore_stance_before_presenting();
    // The decision, passives and auras first.
    TurnAction GetChoice();
    // The character's abilities that can be used now, in the character's order.
    std::vector<Ability*> GetUsableAbilities(bool with_basic_move);
    // Turns the character toward the best direction (closest enemy, aggro target, camera).
    void AutoOrient();

    virtual void ReadBrainData(const RukObject&) {}
    virtual void OnBeginTurn() {}
    virtual void OnEndTurn() {}
    virtual TurnAction ChooseAction() { return TurnAction::end_turn(); }
    virtual Ability* GetMoveAbility();
    virtual std::vector<Ability*> GetAttackAbilities();
    virtual void OnAbilityReplaced(Ability* /*old_ability*/, Ability* /*new_ability*/) {}
    // The best places to move to are all taken (by corpses, say): the brain may hit them instead.
    virtual bool IsWayBlocked();

    // Shows the range of an ability about to be used, and where a cast lands (frame: 19 for a
    // planned cast, 20 for an announcement), on the battle's preview overlay when the view
    // installed one (AreaPreview.h).
    virtual void PreviewAbilityRange(Ability* ability);
    virtual void DrawAbilityAOE(Ability* ability, iVec2D cell, iVec2D facing, int32_t frame);

    // --- Choosers shared by brains and passives. An empty action (kind 0) when nothing is found.
    TurnAction ChooseBestAbility(std::vector<Ability*> list, const SpeculativeAbilityMetric* metric, bool only_usable,
                                 bool shuffle);
    TurnAction ChooseBestUsableAbility(const SpeculativeAbilityMetric* metric, bool shuffle);
    TurnAction ChooseBestAction(const std::vector<PatternOption>& options, bool stop_at_first, double* score_out);
    TurnAction ChooseBestActionWithMove(const std::vector<PatternOption>& options, bool stop_at_first);
    TurnAction ChooseBestActionForAbility(Ability* ability, double* score_out);
    TurnAction ChooseBestActionForAbilities(const std::vector<Ability*>& abilities, bool stop_at_first,
                                            const SpeculativeAbilityMetric* metric);
    TurnAction ChooseBestMoveForAbilities(const std::vector<Ability*>& abilities, bool stop_at_first,
                                          const SpeculativeAbilityMetric* metric);
    TurnAction RandomActionForAbility(Ability* ability, const SpeculativeAbilityMetric* metric);
    TurnAction ChooseMoveOption(const PatternOption& option);

    TargetOptimizer* optimizer();

    Character* owner = nullptr;
    // The brain's own copy of its "ai" data.
    RukObject data;
    SpeculativeAbilityMetric metric;
    // The decision being presented; its source is the deciding character's handle, so a decision
    // whose character is gone by the time it would be handed back is dropped.
    TurnAction pending_action;
    // Presentation progress, 0 to 1.
    double choice_timer = 0.0;
    // How the character stood before a presented cast turned it toward its aim. Only a drawn
    // battle presents, so the decision hands the character back standing so: the facing the
    // rules keep is the one the cast itself gives, drawn or headless alike.
    struct StanceBeforePresenting {
        bool saved = false;
        iVec2D facing, target_facing;
        int32_t face_flip_state = 1;
    } stance_before_presenting;
    bool animate_choice = true;
    bool auto_orient = true;
    bool run_away_now = false;
    bool run_away_when_idle = false;
    bool moved_this_turn = false;
    // This turn's walk was chosen to hit a corpse in the way: the brain keeps weighing corpses
    // until the turn ends, so that it strikes what it walked up to. Once it has walked, its way is
    // no longer blocked, and without this it would end its turn beside the corpse, walk back
    // toward its enemy the next turn and come back again, for ever.
    bool hitting_through = false;
    int32_t turn_kind = 0;
    // Decisions handed back (kind 2 and up); the headless tests and the bench read it.
    int64_t decisions = 0;
    // Ranges and areas a presentation worked out (the tests read it).
    int64_t previews_made = 0;

protected:
    // The presets a block's "decision_weights" and "move_weights" name, applied to `weights`; the
    // entry, when not empty, follows the character in the warning of an unknown name.
    void apply_named_presets(const RukObject& block, SpeculativeAbilityMetric& weights, const std::string& entry);

private:
    bool pending_still_valid() const;

    // What a presented decision shows of its cast, worked out on the first step that shows it and
    // shown again on the next ones while what it was worked out from stands: the ability and its
    // caster, the caster's cell, facing and figures, the board's stamps, and for the area its
    // target, direction and frame. A presentation changes none of them but the facing it turns
    // the caster to; the steps of one presentation need not work the same cells out anew.
    struct PresentedPreview {
        bool made = false;
        Ability* ability = nullptr;
        const Character* caster = nullptr;
        iVec2D cell{0, 0}, facing{0, 0}, target{0, 0}, direction{0, 0};
        int32_t frame = 0;
        int64_t figures = 0;
        uint64_t occupancy = 0, tiles = 0, auras = 0;
        AbilityPreview preview;
        bool same_inputs(const PresentedPreview& other) const;
    };
    PresentedPreview presented_inputs(Ability* ability, iVec2D target, iVec2D direction, int32_t frame) const;
    // Dropped with each decision: a new one is shown from the board as it then stands.
    void forget_presented_previews();
    PresentedPreview presented_range_, presented_area_;
    // Set while Think shows the decision it presents; other callers work their previews out.
    bool presenting_ = false;
};

}  // namespace brennic::ai
