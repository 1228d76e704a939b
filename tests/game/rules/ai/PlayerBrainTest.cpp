// A player's brain, and the two brains that share its construction, start out the same: nothing
// chosen or confirmed, no ability selected, and the "no cell" marker in the hovered cell and the
// preview origin so that the first hover and preview of a decision count as changes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/ai/PlayerBrain.h"

using namespace brennic::ai;
using namespace brennic::battlefield;

namespace {

using namespace brennic;

void expect_fresh(const PlayerBrain* b, const char* name) {
    // Brain's own start.
    EXPECT_EQ(b->pending_action.kind(), TurnActionKind::None) << name;
    EXPECT_EQ(b->choice_timer, 0.0) << name;
    EXPECT_TRUE(b->animate_choice) << name;
    EXPECT_TRUE(b->auto_orient) << name;
    EXPECT_TRUE(b->enabled) << name;
    EXPECT_EQ(b->time_scale, 1.0) << name;
    // PlayerBrain's.
    for (const TurnAction* a : {&b->confirmed_action, &b->composed_action}) {
        EXPECT_EQ(a->kind(), TurnActionKind::None) << name;
        EXPECT_EQ(a->plain.ability, nullptr) << name;
        EXPECT_FALSE(a->callback) << name;
        EXPECT_EQ(a->plain.source.pointer, nullptr) << name;
    }
    EXPECT_FALSE(b->choice_active || b->bar_rebuilt || b->aiming_this_frame || b->turn_ended_by_choice || b->deciding)
        << name;
    EXPECT_EQ(b->selected_ability, nullptr) << name;
    EXPECT_TRUE(b->hovered_cell == (iVec2D{-5000, -5000})) << name;
    EXPECT_EQ(b->last_confirm_frame, 0) << name;
    EXPECT_TRUE(b->highlighted_cells.empty()) << name;
    EXPECT_TRUE(b->preview_origin == (iVec2D{-5000, -5000})) << name;
    EXPECT_TRUE(b->preview_target == (iVec2D{0, 0})) << name;
    EXPECT_EQ(b->preview_timer, 0.0) << name;
    EXPECT_EQ(b->targeting_stage, 0) << name;
    EXPECT_TRUE(b->saved_facing == (iVec2D{0, 0})) << name;
}

template <class T> void check_brain() {
    auto director = std::make_unique<Director>();
    Scene* scene = director->CreateScene("Battle");
    Entity* e = scene->create_entity();
    T* used = scene->AddComponent<T>(e);
    expect_fresh(used, T::kTypeName);
    // A brain that played a turn, then freed; its block starts the next brain of the class.
    used->confirmed_action.plain.kind = TurnActionKind::UseAbility;
    used->confirmed_action.callback = [] {};
    used->choice_active = used->deciding = true;
    used->hovered_cell = {3, 4};
    used->highlighted_cells = {{1, 1}, {2, 2}};
    used->targeting_stage = 2;
    used->preview_timer = 0.5;
    used->animate_choice = false;
    scene->destroy_component(used, true);
    scene->cleanup();
    T* next = scene->AddComponent<T>(e);
    ASSERT_EQ(static_cast<void*>(next), static_cast<void*>(used));
    expect_fresh(next, T::kTypeName);
    EXPECT_EQ(next->type_id(), T::kTypeId);
    EXPECT_TRUE(next->IsA("PlayerBrain") && next->IsA("Brain"));
}

TEST(PlayerBrain, PlayerDebugAndMountBrainsStartWithTheSameFields) {
    check_brain<PlayerBrain>();
    check_brain<DbgPlayerBrain>();
    check_brain<MountBrain>();
}

}  // namespace
