// The game's ending: a fade, the ending played, and the ending sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/saves/SaveTestSupport.h"

namespace mount_and_ending_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;

// What the campaign asks of the screens: the fade it starts, the cutscene, the place it opens.
class RecordingView : public director::DirectorView {
public:
    // What transition_busy answers. Set to true it plays the part of another transition already
    // under way, and the status is then expected to begin no fade.
    bool busy = false;
    std::vector<std::string> transitions;
    // The callback that came with the fade. It is stored and not run, so the test itself decides
    // when the fade reaches its cue and can look at the state just before. It stays empty when no
    // fade was asked for, and calling it then would throw.
    std::function<void()> cue;
    std::vector<std::string> cutscenes;
    bool cat_art = false;
    std::function<void()> started, ended;
    std::vector<director::Place> places;

    bool transition_busy(director::QuilDirector&) override { return busy; }
    // Returning true tells the campaign that its fade has begun, though nothing is drawn and the
    // callback waits in cue.
    bool begin_transition(director::QuilDirector&, director::TransitionRequest request, std::function<void()> c) override {
        transitions.push_back(request.name);
        cue = std::move(c);
        return true;
    }
    // Notes the place and opens nothing, so the caller gets a null component back.
    Component* open_place(director::QuilDirector&, director::Place place, Scene&, director::PlaceArgs) override {
        places.push_back(place);
        return nullptr;
    }
    void register_command(Component&, std::string, int, std::function<void(std::vector<std::string>)>,
                          std::vector<std::string>) override {}
    void print(std::string) override {}
    // Nothing is shown: both callbacks are kept, which lets the test step through the cutscene's
    // start and end separately and check what each of them brings about.
    void play_cutscene(director::QuilDirector&, const std::string& name, director::CutscenePlay how,
                       std::function<void()> on_started, std::function<void()> on_end) override {
        cutscenes.push_back(name);
        cat_art = how.with_cat_art;
        started = std::move(on_started);
        ended = std::move(on_end);
    }
};

// One row: the first fields set up the battle and the status, those from fades on are what must
// come of it.
struct EndingCase {
    const char* what;
    int amount;
    bool transition_running;
    bool developer_battle;
    // What follows.
    bool fades;
    // Whether the boss's entity carries a PendingAnimationTag as soon as the status returns,
    // before the cue runs.
    bool turns_held;
    bool ends;
};

// The flags on the right do not simply follow one another. With a transition running the turns are
// held though no fade starts, and with an amount of 0 the ending plays though nothing fades or
// holds the turns.
constexpr EndingCase kEndingCases[] = {
    {"the fade, then the ending", 1, false, false, true, true, true},
    {"another transition runs: the turns stop and nothing follows", 1, true, false, false, true, false},
    {"no amount: the ending at once", 0, false, false, false, false, true},
    {"a developer's battle keeps the map and drops its board", 1, false, true, true, true, true},
};

TEST(TriggerGameEnding, FadesOutPlaysTheEndingAndHandsOverToTheEndingSequence) {
    for (const EndingCase& c : kEndingCases) {
        SCOPED_TRACE(c.what);
        // Declared ahead of the battle so that it is destroyed after it: the battle's context is
        // given this folder for its saves.
        test::TempUserFolder folder;
        BoundBattle b;
        RecordingView view;
        view.busy = c.transition_running;
        director::set_saves_user_folder(b.director->context, folder.folder());
        director::set_director_view(b.director->context, &view);
        // The campaign lives on the director's shared scene, not on the battle's. Without this
        // component the same status holds no turns, as the next test shows.
        auto* campaign = b.director->shared_scene->AddComponent<director::QuilDirector>(
            b.director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        ASSERT_NE(campaign, nullptr);
        campaign->debug_launch = c.developer_battle;
        // Stands in for the map behind the battle; its inactive flag later tells whether the
        // ending put it aside.
        Scene* map = b.director->CreateScene("Map");
        Character* boss = b.cat("Boss", {4, 4}, 2);
        Character* s = b.cat("S", {3, 4}, 1);
        DamageInstance d;
        d.source = s->grid_object;
        d.id = DamageInstance::NextID();

        EXPECT_EQ(apply_status("TriggerGameEnding", boss, c.amount, nullptr, s, &d, false, true), nullptr);
        EXPECT_EQ(view.transitions, c.fades ? std::vector<std::string>{"FadeToBlack"} : std::vector<std::string>{});
        EXPECT_EQ(boss->entity->GetComponent<PendingAnimationTag>() != nullptr, c.turns_held);
        if (c.fades) {
            EXPECT_TRUE(view.cutscenes.empty()) << "the ending waits for the fade";
            view.cue();
        }
        // In the row with amount 0 no cue was run, so the cutscene must have been asked for by the
        // application itself.
        EXPECT_EQ(view.cutscenes, c.ends ? std::vector<std::string>{"game_ending_1"} : std::vector<std::string>{});
        if (!c.ends) {
            // The view is declared after the battle and so destroyed before it; the context must
            // let go of the pointer first, on this early way out as well as at the end of the
            // loop.
            director::set_director_view(b.director->context, nullptr);
            continue;
        }
        EXPECT_TRUE(view.cat_art);
        EXPECT_EQ(map->inactive, !c.developer_battle);
        view.started();
        // Looked at after the cutscene's start callback: a developer's battle asks for its own
        // scene to be destroyed, the others leave it alone.
        EXPECT_EQ(b.scene->destroy_requested, c.developer_battle);
        EXPECT_TRUE(view.places.empty());
        view.ended();
        EXPECT_EQ(view.places, std::vector<director::Place>{director::Place::EndingSequence});
        // The developer's row leaves this request set; it is taken back so that the fixture is
        // torn down in the same state in each row that ends.
        b.scene->destroy_requested = false;
        director::set_director_view(b.director->context, nullptr);
    }
}

// A battle without a campaign (the automatic player's) has no run to end: its turns are not held,
// so the battle still ends as any other.
TEST(TriggerGameEnding, WithoutACampaignTheBattleGoesOn) {
    // Both amounts matter: with a campaign 1 holds the turns and 0 plays the ending at once, and
    // here neither may leave a tag behind.
    for (int amount : {1, 0}) {
        SCOPED_TRACE(amount);
        BoundBattle b;
        Character* boss = b.cat("Boss", {4, 4}, 2);
        Character* s = b.cat("S", {3, 4}, 1);
        DamageInstance d;
        d.source = s->grid_object;
        d.id = DamageInstance::NextID();
        EXPECT_EQ(apply_status("TriggerGameEnding", boss, amount, nullptr, s, &d, false, true), nullptr);
        EXPECT_EQ(boss->entity->GetComponent<PendingAnimationTag>(), nullptr) << "the turns wait for an ending that never comes";
    }
}

}  // namespace
}  // namespace mount_and_ending_test
