// The demo's rogue on the headless blank board, beside a fighter: it comes in hidden, foes rank it
// below every other target and land half as many blows on it, its basic attack or a blow that
// lands gives it away and slipping away hides it again; its blows from behind a foe strike harder,
// stun or poison, and its passives make them harder still or sure to crit. And a new save offers
// the class at departure with the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/rules/saves/QuilSaveFile.h"
#include "game/rules/statuses/Status.h"
#include "tests/game/rules/battle/DemoClassBoard.h"
#include "tests/game/rules/saves/SaveTestSupport.h"

namespace brennic::demo_battle {
namespace {

const RukObject& thief_team() {
    static const RukObject team = RukObject::load_from_text(
        "Bramble { class Fighter sex 0 spells [Slash Headbutt] }\n"
        "Wisp { class Thief sex 0 spells [Backstab SlipAway CheapShot PoisonedBlade] }\n");
    return team;
}

// The blank board with the rogue and the fighter on the left. The rogue's two passives are the
// ones the case names (none by default), not the ones its class hands out at random.
struct Hideout : DemoClassBoard {
    Character* wisp = nullptr;
    Character* bramble = nullptr;

    explicit Hideout(std::vector<CatPassiveSlot> passives = {})
        : DemoClassBoard(thief_team(), dress(std::move(passives)), {{"Wisp", {2, 4}}, {"Bramble", {1, 3}}}) {
        wisp = b->find("Wisp");
        bramble = b->find("Bramble");
        b->step(120);
    }
    static std::function<void(CatData&, size_t)> dress(std::vector<CatPassiveSlot> passives) {
        return [passives = std::move(passives)](CatData& cat, size_t) {
            const int slots[] = {CatAbilitySlots::kPassive0, CatAbilitySlots::kPassive1};
            for (size_t i = 0; i < std::size(slots); ++i)
                cat.abilities.passive_slots[static_cast<size_t>(slots[i])] =
                    cat.class_name == "Thief" && i < passives.size() ? passives[i] : CatPassiveSlot{};
        };
    }
    Ability* spell(const char* name) const { return DemoClassBoard::spell(wisp, name); }
    // The rat of the board beside the rogue, on its right, facing as asked: facing right it turns
    // its back on the rogue.
    Character* rat_beside(iVec2D facing) {
        Character* rat = b->find("Rat(8,5)");
        if (!rat) return nullptr;
        rat->grid_object->Move(wisp->position() + iVec2D{1, 0}, true, true);
        rat->Face(facing, true, false);
        return rat;
    }
    void cast(Ability* a, iVec2D at) { DemoClassBoard::cast(wisp, a, at); }
    int hidden() const { return wisp->status_stacks("StealthUntilBasicAttack"); }
    // The stealth it came in with taken away, as though it had been seen already.
    void reveal() {
        for (Component* c : wisp->entity->components)
            if (c && !c->destroyed && c->IsA("StealthUntilBasicAttack")) static_cast<Status*>(c)->Remove();
        b->step(2);
    }
    // What the cast cost the character in health.
    int hurt(Ability* a, Character* c) {
        const int before = c->health;
        cast(a, c->position());
        return before - c->health;
    }
};

TEST(DemoThief, TheClassGivesItsBlowAndItsSpellsAndComesInHidden) {
    Hideout w;
    ASSERT_NE(w.wisp, nullptr);
    EXPECT_EQ(w.wisp->cat->class_name, "Thief");
    ASSERT_NE(w.wisp->basic_attack, nullptr);
    EXPECT_EQ(w.wisp->basic_attack->definition_name(), "BasicMelee");
    for (const char* name : {"Backstab", "SlipAway", "CheapShot", "PoisonedBlade"}) EXPECT_NE(w.spell(name), nullptr) << name;
    EXPECT_EQ(w.hidden(), 1) << "it comes into the battle hidden";
    EXPECT_EQ(w.bramble->status_stacks("StealthUntilBasicAttack"), 0) << "the fighter does not";
}

// Hidden, a foe ranks it below the fighter as a target, and a foe's blow at it is half as likely
// to land; its own spells keep it hidden, its basic attack gives it away, slipping
// away hides it again, and a blow that lands on it gives it away as well.
TEST(DemoThief, HiddenItIsRankedLastAndHardToHitUntilItsBasicAttackOrABlowGivesItAway) {
    Hideout w;
    Character* rat = w.rat_beside({-1, 0});
    ASSERT_NE(rat, nullptr);
    EXPECT_EQ(w.wisp->SelfTauntPriority(rat), -1) << "foes prefer other targets";
    EXPECT_EQ(w.bramble->SelfTauntPriority(rat), 0);
    const auto blow_accuracy = [&] {
        DamageInstance d;
        d.type = damage_type::physical;
        d.amount = 2;
        d.accuracy = 1.0;
        d.source = rat->grid_object;
        d.id = DamageInstance::NextID();
        w.wisp->receive_damage_passives(d, nullptr, true);
        return d.accuracy;
    };
    EXPECT_DOUBLE_EQ(blow_accuracy(), 0.5);

    w.cast(w.spell("Backstab"), rat->position());
    EXPECT_EQ(w.hidden(), 1) << "a spell is no basic attack";
    w.cast(w.wisp->basic_attack, rat->position());
    EXPECT_EQ(w.hidden(), 0) << "its basic attack gave it away";
    EXPECT_EQ(w.wisp->SelfTauntPriority(rat), 0);
    EXPECT_DOUBLE_EQ(blow_accuracy(), 1.0);

    w.cast(w.spell("SlipAway"), w.wisp->position());
    EXPECT_EQ(w.hidden(), 1) << "it slipped out of sight again";
    EXPECT_EQ(w.wisp->SelfTauntPriority(rat), -1);
    DamageInstance landed;
    landed.type = damage_type::physical;
    landed.amount = 1;
    landed.cant_miss = true;
    landed.source = rat->grid_object;
    landed.id = DamageInstance::NextID();
    w.wisp->ReceiveDamage(landed);
    EXPECT_EQ(w.hidden(), 0) << "a blow that lands gives it away";
}

// What a foe loses to the rogue's strike, from behind the foe (the foe faces away) and from in
// front, with the rogue's passives as the case names. The rogue is revealed first where the case
// says, so that only the passive that hangs on it sees the stealth.
struct StrikeCase {
    const char* what;
    const char* spell;  // null: the basic attack
    std::vector<CatPassiveSlot> passives;
    bool reveal_first;
    int from_behind;
    int from_front;
};

TEST(DemoThief, ItsStrikesFromBehindDealTheirExtraDamageThroughRealCasts) {
    const StrikeCase cases[] = {
        // 3, and 1 more from behind, raised a quarter by the backstab: ceil(4 x 1.25).
        {"the backstab", "Backstab", {}, true, 5, 3},
        // The basic blow of 2 from behind, ceil(2 x 1.25).
        {"the basic blow", nullptr, {}, true, 3, 2},
        // One more on every backstab, after its raise.
        {"the backstab of an opportunist", "Backstab", {{"Opportunist", 1}}, true, 6, 3},
        {"the backstab of a level 2 opportunist", "Backstab", {{"Opportunist", 2}}, true, 7, 3},
        // Hidden, half again as much before anything else: ceil(3 x 1.5) = 5, ceil((5 + 1) x 1.25).
        {"the hidden ambusher's backstab", "Backstab", {{"Ambusher", 1}}, false, 8, 5},
        {"the ambusher's backstab once seen", "Backstab", {{"Ambusher", 1}}, true, 5, 3},
    };
    for (const StrikeCase& k : cases) {
        SCOPED_TRACE(k.what);
        for (const bool behind : {true, false}) {
            SCOPED_TRACE(behind ? "from behind" : "from in front");
            Hideout w(k.passives);
            if (k.reveal_first) {
                w.reveal();
                ASSERT_EQ(w.hidden(), 0);
            } else {
                ASSERT_EQ(w.hidden(), 1);
            }
            Character* rat = w.rat_beside(behind ? iVec2D{1, 0} : iVec2D{-1, 0});
            ASSERT_NE(rat, nullptr);
            EXPECT_EQ(w.hurt(k.spell ? w.spell(k.spell) : w.wisp->basic_attack, rat), behind ? k.from_behind : k.from_front);
        }
    }
}

// A basic blow from behind with the level 2 cutthroat always crits; the same blow from in front
// does not.
TEST(DemoThief, TheCutthroatsBackstabsAlwaysCrit) {
    int plain_behind = 0;
    {
        Hideout w;
        w.reveal();
        Character* rat = w.rat_beside({1, 0});
        ASSERT_NE(rat, nullptr);
        plain_behind = w.hurt(w.wisp->basic_attack, rat);
        ASSERT_GT(plain_behind, 0);
    }
    for (const bool behind : {true, false}) {
        SCOPED_TRACE(behind ? "from behind" : "from in front");
        Hideout w({{"Cutthroat", 2}});
        w.reveal();
        Character* rat = w.rat_beside(behind ? iVec2D{1, 0} : iVec2D{-1, 0});
        ASSERT_NE(rat, nullptr);
        const int hurt = w.hurt(w.wisp->basic_attack, rat);
        if (behind)
            EXPECT_EQ(hurt, static_cast<int>(std::trunc(plain_behind * w.wisp->crit_multiplier)))
                << "crit multiplier " << w.wisp->crit_multiplier;
        else
            EXPECT_EQ(hurt, 2);
    }
}

// From behind, the cheap shot stuns and the poisoned blade poisons; from in front neither does.
TEST(DemoThief, FromBehindTheCheapShotStunsAndThePoisonedBladePoisons) {
    struct Case {
        const char* spell;
        const char* status;
        int from_behind;
    };
    for (const Case& k : {Case{"CheapShot", "Stun", 1}, Case{"PoisonedBlade", "Poison", 1}}) {
        SCOPED_TRACE(k.spell);
        for (const bool behind : {true, false}) {
            SCOPED_TRACE(behind ? "from behind" : "from in front");
            Hideout w;
            Character* rat = w.rat_beside(behind ? iVec2D{1, 0} : iVec2D{-1, 0});
            ASSERT_NE(rat, nullptr);
            EXPECT_GT(w.hurt(w.spell(k.spell), rat), 0);
            EXPECT_EQ(rat->status_stacks(k.status), behind ? k.from_behind : 0);
        }
    }
}

// The cheap shot's stun is dealt twice a fight and no more.
TEST(DemoThief, TheCheapShotIsDealtTwiceAFight) {
    Hideout w;
    Character* rat = w.rat_beside({1, 0});
    ASSERT_NE(rat, nullptr);
    Ability* shot = w.spell("CheapShot");
    ASSERT_NE(shot, nullptr);
    // The board's cast hands the rogue its act and mana and asserts the shot is not refused.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        w.cast(shot, rat->position());
    }
    EXPECT_EQ(shot->uses_this_fight, 2);
    w.wisp->act_points = 1;
    w.wisp->mana = std::max(w.wisp->mana, 5);
    shot->refresh_data();
    EXPECT_NE(shot->CastRefusal(false), "") << "a third cheap shot in the same fight";
    EXPECT_EQ(w.spell("Backstab")->CastRefusal(false), "") << "with the act and mana for it";
}

// Slipping away again is for once a fight: the second is refused though the rogue has the act and
// the mana for it.
TEST(DemoThief, ItSlipsAwayOnceAFight) {
    Hideout w;
    Ability* slip = w.spell("SlipAway");
    ASSERT_NE(slip, nullptr);
    w.cast(slip, w.wisp->position());
    EXPECT_EQ(slip->uses_this_fight, 1);
    w.wisp->act_points = 1;
    w.wisp->mana = std::max(w.wisp->mana, 5);
    slip->refresh_data();
    EXPECT_NE(slip->CastRefusal(false), "") << "a second slip in the same fight";
}

// A new save has the tinkerer and the rogue among its classes, and a party setting out from the
// house is offered them beside the fighter, the hunter and the mage.
TEST(DemoThief, ANewSaveOffersTheRogueAndTheTinkererWhereItOffersTheOtherClasses) {
    test::TempUserFolder dir;
    use_demo_folder();
    const auto locked = ResourceManager::get<RukResource>("data/locked_content.ruk");
    ASSERT_TRUE(locked);
    saves::QuilSaveFile save;
    save.backup_count = 0;
    save.set_user_folder(dir.folder());
    ASSERT_EQ(save.Open("campaign01.sav", nullptr), SQLSaveFile::OpenStatus::Ok) << save.error_message();
    save.LoadLockedContent(locked->object);
    const std::vector<std::string> offered = save.GetUnlockedClasses(false);
    for (const char* name : {"Fighter", "Hunter", "Mage", "Tinkerer", "Thief"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), name), offered.end()) << name;
    for (const char* name : {"Tinkerer", "Thief"}) EXPECT_TRUE(demo_content().cats->classes.contains(name)) << name;
    ResourceManager::clear();
    reset_file_cache();
}

}  // namespace
}  // namespace brennic::demo_battle
