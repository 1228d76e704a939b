// The dybbuk's possession: the possessed cat's brain asks its passives.

#include "game/rules/characters/CharacterAnimation.h"
#include "tests/game/rules/passives/reactions/TrapperBoardFixture.h"

namespace trapper_test {
namespace {

// --- The dybbuk's possession ----------------------------------------------------------------------
const char* kPossession = "{ punch_self_ability PunchSelf exit_ability Leave }";

struct Possession {
    Board w;
    Character* cat = w.b.cat("C", {4, 4}, 1);
    Character* dybbuk = w.b.cat("D", {8, 8}, 2);
    Possession() {
        dybbuk->abilities.push_back(std::unique_ptr<Ability>(w.b.own(dybbuk, "Leave")));
        w.b.frame();
    }
    DybbukPossessed* possess() { return static_cast<DybbukPossessed*>(w.b.apply("DybbukPossessed", cat, 1, kPossession, dybbuk)); }
};

// The possession lends the punch, clears the dybbuk's exit tag and puts the cat on the dybbuk's
// side while the dybbuk lives; the dybbuk's death ends it and takes the punch back.
TEST(DybbukPossessed, TheCatFightsForTheDybbukUntilTheDybbukIsGone) {
    Possession p;
    ASSERT_NE(p.w.b.apply("DybbukManualExitTag", p.dybbuk, 1), nullptr);
    DybbukPossessed* s = p.possess();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(live(p.dybbuk, "DybbukManualExitTag"), 0);
    // Taken out of the turn order and put back by initiative.
    EXPECT_TRUE(std::any_of(p.w.b.control->turns.begin(), p.w.b.control->turns.end(),
                            [&](const TurnEntry& e) { return e.character.get() == p.cat; }));
    ASSERT_NE(s->punch_self, nullptr);
    EXPECT_EQ(p.cat->FindAbility("PunchSelf", true), s->punch_self);
    p.cat->recompute_stats(nullptr, true);
    EXPECT_EQ(p.cat->faction, p.dybbuk->faction);
    EXPECT_TRUE(p.cat->IsAlly(p.dybbuk));
    p.dybbuk->dead = true;
    p.cat->recompute_stats(nullptr, true);
    EXPECT_EQ(live(p.cat, "DybbukPossessed"), 0);
    EXPECT_EQ(p.cat->FindAbility("PunchSelf", true), nullptr);
    EXPECT_EQ(p.cat->faction, 1);
}

// A punch at itself tags the dybbuk by name and points the way out along the cat's facing; any
// other hit points it the way the hit came.
TEST(DybbukPossessed, APunchAtItselfTagsTheDybbukAndSetsTheWayOut) {
    Possession p;
    DybbukPossessed* s = p.possess();
    ASSERT_NE(s, nullptr);
    p.w.b.hit(p.cat, 1, p.dybbuk);
    EXPECT_EQ(live(p.dybbuk, "DybbukManualExitTag"), 0);
    p.cat->facing = {0, 1};
    p.w.b.cast(p.cat, s->punch_self, p.cat->position(), {0, 1});
    EXPECT_LT(p.cat->health, 19);
    EXPECT_EQ(live(p.dybbuk, "DybbukManualExitTag"), 1);
    EXPECT_EQ(s->exit_direction, (iVec2D{0, 1}));
}

// The cat's own brain thinks for it: with no other party cat left to win the battle, and nothing
// better to do, it punches itself; a player's brain is left alone.
TEST(DybbukPossessed, TheLastPartyCatPunchesItselfWhenItHasNothingBetterToDo) {
    struct Case {
        const char* what;
        bool player_brain;
        bool other_party_cat;
        bool punches;
    };
    const Case cases[] = {
        {"the last party cat punches itself", false, false, true},
        {"another party cat standing: it thinks with its brain's weights", false, true, false},
        {"a player's brain gets no override", true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Possession p;
        Character* cat = p.cat;
        // Nothing of its own to use but the lent punch.
        for (Ability* a : cat->get_abilities(true)) delete a;
        cat->basic_move = cat->basic_attack = nullptr;
        cat->spells.clear();
        cat->brain = k.player_brain ? ai::make_brain("PlayerBrain", cat, RukObject{}) : p.w.b.scene->AddComponent<ai::Brain>(cat->entity);
        cat->brain->owner = cat;
        if (k.other_party_cat) {
            Character* friend_cat = p.w.b.cat("F", {1, 1}, 1);
            friend_cat->is_player_cat = friend_cat->has_cat_data = true;
            friend_cat->cat_id = 5;
            battlefield::AdventureCat record;
            record.id = 5;
            battle_services(*p.w.b.director).adventure.cats.push_back(record);
        }
        DybbukPossessed* s = p.possess();
        ASSERT_NE(s, nullptr);
        const TurnAction choice = cat->brain->GetChoice();
        const bool punch = choice.kind() == TurnActionKind::UseAbility && choice.plain.ability == s->punch_self;
        EXPECT_EQ(punch, k.punches);
        if (punch) { EXPECT_EQ(choice.plain.target, cat->position()); }
    }
}

// When the possession ends the dybbuk leaves by its exit ability for a free cell at least three
// steps from the cat, searched around a point four steps along the way out, kept on the board.
TEST(DybbukPossessed, TheDybbukLeavesAtLeastThreeStepsAwayAlongTheWayOut) {
    struct Case {
        iVec2D cat_cell;
        iVec2D way_out;
        iVec2D expected;
    };
    const Case cases[] = {
        {{4, 4}, {1, 0}, {8, 4}},
        {{8, 4}, {1, 0}, {9, 2}},  // the aim (12, 4) is clamped to (9, 4), only 1 step away
    };
    for (const Case& k : cases) {
        Possession p;
        p.cat->grid_object->Move(k.cat_cell, true, false);
        DybbukPossessed* s = p.possess();
        ASSERT_NE(s, nullptr);
        s->exit_direction = k.way_out;
        s->Remove();
        p.w.b.settle();
        const iVec2D at = p.dybbuk->position();
        EXPECT_GE(std::abs(at.x - k.cat_cell.x) + std::abs(at.y - k.cat_cell.y), 3);
        if (k.cat_cell == iVec2D{4, 4}) { EXPECT_EQ(at, k.expected); }
        EXPECT_EQ(p.dybbuk->facing, k.way_out);
    }
}

// While possessed the cat is marked as a boss in the tactical view, and its own mark comes back.
TEST(DybbukPossessed, TheCatIsMarkedAsABossWhilePossessed) {
    Possession p;
    p.cat->facing = {0, -1};
    const std::string own = p.cat->GetStatusFrameName();
    ASSERT_NE(own.rfind("boss1", 0), 0u);
    DybbukPossessed* s = p.possess();
    ASSERT_NE(s, nullptr);
    p.cat->facing = {0, -1};
    EXPECT_EQ(p.cat->GetStatusFrameName(), "boss1F");
    p.cat->facing = {1, 0};
    EXPECT_EQ(p.cat->GetStatusFrameName(), "boss1B");
    s->Remove();
    p.cat->facing = {0, -1};
    EXPECT_EQ(p.cat->GetStatusFrameName(), own);
}

// The look a test cat is drawn with: what the rules ask to forget of its parts.
struct ForgettingLook : characters::CharacterLook {
    std::vector<std::string> forgotten;
    void forget_cat_part_overrides(Character&, const std::vector<std::string>& keys) override {
        forgotten.insert(forgotten.end(), keys.begin(), keys.end());
    }
};

// As it leaves, the dybbuk comes out of the cat (its picture starts where the cat stands, or on
// the cat's last cell when the cat is off the board), and the face it gave the cat goes with it.
// Without its exit it does not leave, and the face stays.
TEST(DybbukPossessed, TheDybbukComesOutOfTheCatAndTakesTheFaceItGaveWithIt) {
    struct Case {
        const char* what;
        bool off_board;
        bool has_exit;
    };
    const Case cases[] = {
        {"the cat on the board", false, true},
        {"the cat off the board", true, true},
        {"a dybbuk without its exit", false, false},
    };
    const std::vector<std::string> face{"mouth", "eye1", "eye2", "eyebrow1", "eyebrow2", "palette"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Possession p;
        ForgettingLook look;
        characters::set_character_look(*p.w.b.director, &look);
        // The look never follows the pointer: the cat only has to be drawn as a cat.
        int parts = 0;
        p.cat->cat_parts = reinterpret_cast<cats::CatParts*>(&parts);
        if (!k.has_exit) p.dybbuk->abilities.clear();
        DybbukPossessed* s = p.possess();
        ASSERT_NE(s, nullptr);
        s->exit_direction = {1, 0};
        p.cat->display_position = p.cat->cell_display_position({4, 4}) + Vec3D{0.0, 0.25, 0.0};
        if (k.off_board) p.cat->grid_object->Move({-4000, -4000}, false, false);
        const Vec3D before = p.dybbuk->display_position;
        s->Remove();
        const Vec3D expected = k.off_board ? p.cat->cell_display_position({4, 4}) : p.cat->display_position;
        const Vec3D at = k.has_exit ? expected : before;
        EXPECT_DOUBLE_EQ(p.dybbuk->display_position.x, at.x);
        EXPECT_DOUBLE_EQ(p.dybbuk->display_position.y, at.y);
        EXPECT_DOUBLE_EQ(p.dybbuk->display_position.z, at.z);
        EXPECT_EQ(look.forgotten, k.has_exit ? face : std::vector<std::string>{});
        p.cat->cat_parts = nullptr;
        characters::set_character_look(*p.w.b.director, nullptr);
    }
}

}  // namespace
}  // namespace trapper_test
