// The mother boss and its tumors. The mother's grow controller spreads new tumors from its
// network toward its enemies, makes the tumors hand what they hold one cell closer to it, and
// eats what the tumors beside it toss over. A tumor holds its victim through the pair of
// swallowing statuses (the tumor a Consuming, the victim a Consumed), and dies once no chain of
// living tumors links it to a living mother. Everything kept across queued steps is a handle:
// a tumor or victim gone by the time its step runs is skipped.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <limits>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

class Consuming;
class FormChanger;
class MotherGrowController;

// Data: "considered_forms" (the forms in which the tumor takes part in passing), "pass_ani" and
// "receive_ani" (animations, to which the direction's suffix is added), "Cat" and "NonCat" (what a
// receipt does to a cat or any other victim: "statuses" and "formchange"), "grow_ability" (cast
// by a growing tumor at each growth of the mother).
class MotherTumorPassive
    : public DeriveComponentWithBoilerplate<MotherTumorPassive, Passive, class_id::MotherTumorPassive> {
public:
    void OnInit() override;
    void OnMove() override;
    void OnOwnCorpsePop() override;

    // None of the three holds while the tumor's owner is stunned.
    bool CanPass(bool check_forms);
    bool CanReceive();
    bool CanGrow();

    // Hands the victim to the tumor on the neighbouring cell in that direction.
    void Pass(iVec2D direction);
    // Takes a victim handed over from that direction.
    void Receive(iVec2D direction, Character* victim);
    // Throws the victim over to the controller's owner; answers the victim (null when none).
    Character* Toss(MotherGrowController* controller);
    // Passes to one neighbour that can receive, drawn at random.
    void ForcePass();
    // Kills the tumor when no chain of living tumors links it to a living mother.
    void CheckConnectedToMother();

    // The live Consuming of the owner and the victim it holds (null when it holds nothing).
    Consuming* holding() const;
    Character* victim() const;

    PooledHandle<FormChanger> form_changer;

private:
    // The form changer kept at set-up, or the owner's when it came later.
    FormChanger* forms();
    // Whether the tumor has a form and it is one of "considered_forms". A tumor without a form
    // changer has no form: it neither passes by form, receives nor grows.
    bool in_considered_form();
    bool has_form();
};

// The tumor on a cell: that of the last living character there with a live tumor passive, or null.
MotherTumorPassive* tumor_on_cell(TacticsGrid& grid, iVec2D cell);

// Data: "Nothing", "Cat" and "NonCat" (what a tumor that appears on nobody, on a cat or on any
// other character does: "statuses" for the one it lands on, "animation", "formchange").
class MotherTumorSpawnInCapture
    : public DeriveComponentWithBoilerplate<MotherTumorSpawnInCapture, Passive, class_id::MotherTumorSpawnInCapture> {
public:
    void OnSpawnIn() override;
};

// What the last growth learnt of one cell of the board.
struct TumorCell {
    static constexpr int32_t kFar = std::numeric_limits<int32_t>::max();
    uint8_t tumor = 0;
    uint8_t passed = 0;
    uint8_t received = 0;
    int32_t distance_to_mother = kFar;
    uint8_t free = 1;
    int32_t distance_to_enemy = kFar;
    uint8_t preferred = 0;
    uint8_t next_to_network = 0;
};

// Data: "tumor_object" (the character a new tumor is), "eat_damage" (the hit that eating deals).
class MotherGrowController
    : public DeriveComponentWithBoilerplate<MotherGrowController, Passive, class_id::MotherGrowController> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
    // Moved off her cell (a blow knocks her away), every tumor asks whether it still reaches her.
    void OnMove() override;

    // Grows up to `count` new tumors, casts the growing tumors' grow abilities and starts the
    // passing waves.
    void Grow(int count);
    // One wave of passes toward the mother; another follows after the queued animations while a
    // wave passes something (and always after the first).
    void doPassPass(bool first);
    // The tumors beside the mother toss their victims to it, and it eats them.
    void TriggerConsume();

    // Row-major, the size of the board at the last growth.
    std::vector<TumorCell> cells;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<PooledHandle<MotherTumorPassive>> loaded_tumors;
    std::vector<PooledHandle<Character>> tossed_victims;

private:
    TumorCell* cell_at(iVec2D c);
    // Breadth-first from the queued cells through the neighbours `enters` lets in: each takes one
    // step more than the cell it is reached from, when that is nearer than it was; `claims` marks
    // the cells reached as not free.
    void walk(std::deque<iVec2D>& open, int32_t TumorCell::*distance, bool (*enters)(const TumorCell&), bool claims);
};

// The commands "TriggerMotherGrow", "TriggerMotherConsume" and "MotherTumorDebugForcePass".
std::span<const InstantEffect> mother_boss_effects();

}  // namespace brennic::passives
