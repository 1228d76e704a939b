// The demo's tinkerer on the headless blank board, beside a fighter: its robot is built on the cell
// it aims at, raised by its tech, and fights on the cats' side; current harms the robot not but
// winds it up for a turn more; its firecracker bursts over the cells beside where it lands and
// spares the cats; its blow crafts a weapon into its empty paw and then throws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/ai/Brains.h"
#include "game/rules/passives/enemies/RobotPassive.h"
#include "tests/game/rules/battle/DemoClassBoard.h"

namespace brennic::demo_battle {
namespace {

const RukObject& tinkerer_team() {
    static const RukObject team = RukObject::load_from_text(
        "Bramble { class Fighter sex 0 spells [Slash Headbutt] }\n"
        "Cog { class Tinkerer sex 1 spells [Firecracker BuildRobot Jumpstart Tinker] }\n");
    return team;
}

// The blank board with the tinkerer and the fighter on the left, the demo's item pools in place
// for the crafts. The class passives a class hands out at random are taken off again, so that
// the tinkerer's tech is its class's least.
struct Workshop : DemoClassBoard {
    Character* cog = nullptr;
    Character* bramble = nullptr;

    Workshop()
        : DemoClassBoard(tinkerer_team(),
                         [](CatData& cat, size_t) {
                             for (int slot : {CatAbilitySlots::kPassive0, CatAbilitySlots::kPassive1})
                                 cat.abilities.passive_slots[static_cast<size_t>(slot)] = {};
                         },
                         {{"Cog", {2, 4}}, {"Bramble", {1, 3}}}) {
        cog = b->find("Cog");
        bramble = b->find("Bramble");
        // Until the first turn has begun and the board has come to rest.
        b->step(120);
    }
    // A foe of the board put on the cell, or null.
    Character* foe_at(const char* label, iVec2D cell) {
        Character* f = b->find(label);
        if (f) f->grid_object->Move(cell, true, true);
        return f;
    }
    Character* robot() {
        for (Character* c : b->characters())
            if (c->name == "TinkerBot" && !c->dead) return c;
        return nullptr;
    }
    static int lost(const Character* c) { return c->max_health - c->health; }
    static Robot* robot_passive(Character* c) {
        for (Passive* p : c->get_passives())
            if (p && !p->removed && p->has_type(Robot::kTypeId)) return static_cast<Robot*>(p);
        return nullptr;
    }
    int32_t extra_turns(const Character* c) { return b->control->extra_turns[int64_t{c->id}]; }
};

TEST(DemoTinkerer, TheClassGivesItsBlowItsSpellsAndItsTechOfAtLeastOne) {
    Workshop w;
    ASSERT_NE(w.cog, nullptr);
    EXPECT_EQ(w.cog->cat->class_name, "Tinkerer");
    ASSERT_NE(w.cog->basic_attack, nullptr);
    EXPECT_EQ(w.cog->basic_attack->definition_name(), "TinkerCraft") << "the paw is empty";
    for (const char* name : {"Firecracker", "BuildRobot", "Jumpstart", "Tinker"}) EXPECT_NE(w.spell(w.cog, name), nullptr) << name;
    EXPECT_EQ(w.cog->status_stacks("Tech"), 1) << "its least tech is there from its first moment at rest";
}

TEST(DemoTinkerer, TheRobotIsBuiltOnTheCellRaisedByTechAndTakesItsTurnsOnTheCatsSide) {
    Workshop w;
    Ability* build = w.spell(w.cog, "BuildRobot");
    ASSERT_NE(build, nullptr);
    const iVec2D aim{3, 4};
    w.cast(w.cog, build, aim);
    Character* bot = w.robot();
    ASSERT_NE(bot, nullptr) << "no robot was built";
    EXPECT_EQ(bot->position(), aim);
    EXPECT_EQ(bot->faction, w.cog->faction);
    EXPECT_TRUE(bot->IsAlly(w.cog));
    EXPECT_NE(Workshop::robot_passive(bot), nullptr);
    EXPECT_EQ(bot->status_stacks("AllStatsUp"), 1) << "raised by the one tech point";
    EXPECT_EQ(w.cog->status_stacks("Tech"), 1) << "the build's price never takes the tech below its least";
    EXPECT_EQ(build->uses_this_fight, 1);
    EXPECT_NE(build->CastRefusal(false), "") << "once a fight";

    // Left to its brain, it walks at the foes and strikes them.
    const std::string label = w.b->label(*bot);
    w.b->services.script.erase(label);
    w.b->services.thinks = [&](const Character& c) { return &c == bot; };
    ai::install_brains();
    const size_t seen = w.b->services.trace.size();
    int turns = 0;
    ASSERT_TRUE(w.b->run_until(
        [&] {
            turns = 0;
            for (size_t i = seen; i < w.b->services.trace.size(); ++i) turns += w.b->services.trace[i] == "turn " + label;
            return turns >= 3;
        },
        60000))
        << "the robot took " << turns << " turns";
    EXPECT_NE(bot->position(), aim) << "it never moved";
}

TEST(DemoTinkerer, CurrentHarmsTheRobotNotAndWindsItUpForOneTurnMore) {
    Workshop w;
    w.cast(w.cog, w.spell(w.cog, "BuildRobot"), {3, 4});
    Character* bot = w.robot();
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(Workshop::robot_passive(bot), nullptr);
    w.hold_everyone();
    const std::string bot_turn = "turn " + w.b->label(*bot);
    // Its first turn comes, so that the jolt is one of a round it already had its turn in.
    ASSERT_TRUE(w.b->run_until(
        [&] { return std::count(w.b->services.trace.begin(), w.b->services.trace.end(), bot_turn) >= 1; }, 20000));
    bot->health -= 3;
    const int health = bot->health;
    const int32_t extra_before = w.extra_turns(bot);
    const size_t seen = w.b->services.trace.size();
    w.cast(w.cog, w.spell(w.cog, "Jumpstart"), bot->position());
    EXPECT_EQ(bot->health, health) << "current does a robot no harm";
    EXPECT_EQ(w.extra_turns(bot), extra_before + 1) << "one turn more";
    // That turn is the next of the battle.
    ASSERT_TRUE(w.b->run_until(
        [&] {
            for (size_t i = seen; i < w.b->services.trace.size(); ++i)
                if (w.b->services.trace[i].rfind("turn ", 0) == 0) return true;
            return false;
        },
        20000));
    for (size_t i = seen; i < w.b->services.trace.size(); ++i)
        if (w.b->services.trace[i].rfind("turn ", 0) == 0) {
            EXPECT_EQ(w.b->services.trace[i], bot_turn);
            break;
        }
    // A foe takes the jolt as damage: the mangy rat, who has no knack for dodging it.
    Character* rat = w.foe_at("MangyRat(8,9)", {4, 4});
    ASSERT_NE(rat, nullptr);
    const int rat_lost = Workshop::lost(rat);
    w.cast(w.cog, w.spell(w.cog, "Jumpstart"), rat->position());
    EXPECT_GT(Workshop::lost(rat), rat_lost);
}

// The jolt is dealt twice a fight and the firecracker lobbed once; past that the spell is refused
// though the tinkerer has the act and the mana for it.
TEST(DemoTinkerer, ItsJoltAndItsFirecrackerAreCastAsOftenAFightAsTheySay) {
    struct Case {
        const char* spell;
        int per_fight;
        iVec2D aim;
    };
    for (const Case& k : {Case{"Jumpstart", 2, {4, 4}}, Case{"Firecracker", 1, {5, 4}}}) {
        SCOPED_TRACE(k.spell);
        Workshop w;
        ASSERT_NE(w.foe_at("Rat(8,5)", k.aim), nullptr);
        Ability* spell = w.spell(w.cog, k.spell);
        ASSERT_NE(spell, nullptr);
        // The board's cast hands the tinkerer its act and mana and asserts the spell is not refused.
        for (int i = 0; i < k.per_fight; ++i) {
            SCOPED_TRACE(i);
            w.cast(w.cog, spell, k.aim);
        }
        EXPECT_EQ(spell->uses_this_fight, k.per_fight);
        w.cog->act_points = 1;
        w.cog->mana = std::max(w.cog->mana, 5);
        spell->refresh_data();
        EXPECT_NE(spell->CastRefusal(false), "") << "one cast more in the same fight";
        EXPECT_EQ(w.spell(w.cog, "Tinker")->CastRefusal(false), "") << "with the act and mana for it";
    }
}

TEST(DemoTinkerer, TheFirecrackerBurstsOverTheCellsBesideWhereItLandsAndSparesTheCats) {
    Workshop w;
    Character* centre = w.foe_at("PlumpPigeon(8,1)", {5, 4});
    Character* beside = w.foe_at("RaccoonMonk(8,3)", {5, 5});
    Character* corner = w.foe_at("MangyRat(8,9)", {6, 5});
    ASSERT_NE(centre, nullptr);
    ASSERT_NE(beside, nullptr);
    ASSERT_NE(corner, nullptr);
    w.bramble->grid_object->Move({5, 3}, true, true);
    // The monk stands ready to dodge the first blow or spell that reaches it; that is taken off here, so the
    // blast is what it meets.
    beside->for_each_passive([](Passive* p) {
        if (p->type_name() == "Dodge") p->Remove();
    });
    const int before_centre = Workshop::lost(centre), before_beside = Workshop::lost(beside);
    w.cast(w.cog, w.spell(w.cog, "Firecracker"), {5, 4});
    EXPECT_GT(Workshop::lost(centre), before_centre) << "the cracker's own hit";
    EXPECT_GT(Workshop::lost(beside), before_beside) << "the blast on the cell beside";
    EXPECT_EQ(Workshop::lost(corner), 0) << "the corner lies two steps away";
    EXPECT_EQ(Workshop::lost(w.bramble), 0) << "the tinkerer's blasts spare its side";
}

TEST(DemoTinkerer, TheBlowCraftsAWeaponIntoTheEmptyPawAndThenThrowsItAway) {
    Workshop w;
    ASSERT_EQ(w.cog->basic_attack->definition_name(), "TinkerCraft");
    w.cast(w.cog, w.cog->basic_attack, w.cog->position());
    const items::Equipment& weapon = w.cog->cat->equipment[items::Equipment::kWeapon];
    ASSERT_FALSE(weapon.empty()) << "nothing was crafted";
    EXPECT_EQ(weapon.name, "ScrapWrench") << "the one weapon of the first tech level's pool";
    EXPECT_TRUE(weapon.flags & items::Equipment::kTemporary) << "gone after the battle";
    ASSERT_NE(w.cog->basic_attack, nullptr);
    EXPECT_EQ(w.cog->basic_attack->definition_name(), "TinkerThrow");
    EXPECT_EQ(w.cog->status_stacks("Tech"), 1);

    Character* rat = w.foe_at("Rat(8,5)", {5, 4});
    ASSERT_NE(rat, nullptr);
    w.cast(w.cog, w.cog->basic_attack, rat->position());
    EXPECT_GT(Workshop::lost(rat), 0);
    EXPECT_TRUE(w.cog->cat->equipment[items::Equipment::kWeapon].empty()) << "the thrown weapon is spent";
    EXPECT_EQ(w.cog->basic_attack->definition_name(), "TinkerCraft");
}

TEST(DemoTinkerer, TinkerFitsAGadgetIntoAnEmptyArmourSlotOfAnAllyBeside) {
    Workshop w;
    w.bramble->grid_object->Move({2, 3}, true, true);
    const auto worn = [&] {
        int n = 0;
        for (int slot : {items::Equipment::kHead, items::Equipment::kFace, items::Equipment::kNeck})
            n += w.bramble->cat->equipment[slot].empty() ? 0 : 1;
        return n;
    };
    const int before = worn();
    w.cast(w.cog, w.spell(w.cog, "Tinker"), w.bramble->position());
    EXPECT_EQ(worn(), before + 1);
}

}  // namespace
}  // namespace brennic::demo_battle
