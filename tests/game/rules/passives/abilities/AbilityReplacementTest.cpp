// Replaced basic abilities and conjured bonus abilities on the demo's cats in the alley: each
// change goes through the cat's own rebuild of its abilities, and goes again with its passive.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/ai/Brains.h"
#include "game/rules/passives/abilities/AbilityReplacement.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {
namespace ability_replacement_test {

// Each battle ends with its conjured abilities still in their bonus slots: the character frees
// them with itself (the leak checker of the sanitised build reports one that is left behind).
struct Alley {
    DemoBattle b{Options{.tie_order = kAlleyTieOrder}, alley_script()};
    std::deque<RukObject> kept;
    const RukObject& data(const std::string& text) {
        kept.push_back(text.empty() ? RukObject{} : RukObject::load_from_text("v " + text).child("v"));
        return kept.back();
    }
    Passive* attach(const std::string& name, Character* c, const std::string& text) {
        return attach_passive_of_class(name, c, data(text), false);
    }
    // The cat's slots after the rebuild: one asked for while the cat is between cells waits for
    // its next update.
    Ability* bonus(Character* c) {
        b.step(2);
        return c->bonus_ability;
    }
    Status* apply(const std::string& name, Character* c, const std::string& text, int amount = 1, bool separate = false) {
        return apply_status(name, c, amount, &data(text), c, nullptr, separate, true);
    }
};

std::string name_of(const Ability* a) { return a ? a->definition_name() : std::string("(none)"); }

// Each replacer puts its ability in its slot while it lasts; the status forms win over the plain
// passives whatever the order they came in, and when one goes the next in line shows again.
TEST(AbilityReplacement, EachReplacerHoldsItsSlotWhileItLastsAndTheStatusFormsWin) {
    struct Case {
        const char* first;
        const char* first_data;
        const char* second;
        const char* second_data;
        bool move;
        const char* with_both;
        const char* with_first_only;
    };
    const Case cases[] = {
        {"ReplaceBasicAttack", "NailStab", nullptr, nullptr, false, "NailStab", "NailStab"},
        {"ReplaceBasicAttack_Mutation", "ClawSwipe", nullptr, nullptr, false, "ClawSwipe", "ClawSwipe"},
        {"ReplaceBasicMove", "Sprint", nullptr, nullptr, true, "Sprint", "Sprint"},
        {"ReplaceBasicMove_Mutation", "Sprint", nullptr, nullptr, true, "Sprint", "Sprint"},
        // A status form applied first still wins over a passive set up after it.
        {"TransformBasicAttack", "ClawSwipe", "ReplaceBasicAttack", "NailStab", false, "ClawSwipe", "ClawSwipe"},
        {"ReplaceBasicAttack", "NailStab", "TransformBasicAttack", "Chomp", false, "Chomp", "NailStab"},
        {"ReplaceBasicMove", "Sprint", "TransformBasicMove", "DefaultMove", true, "DefaultMove", "Sprint"},
        // A mutation's replacement gives way to another one of the default priority, whichever
        // came first.
        {"ReplaceBasicAttack", "NailStab", "ReplaceBasicAttack_Mutation", "ClawSwipe", false, "NailStab", "NailStab"},
        {"ReplaceBasicAttack_Mutation", "ClawSwipe", "ReplaceBasicAttack", "NailStab", false, "NailStab", "ClawSwipe"},
        {"ReplaceBasicMove", "Sprint", "ReplaceBasicMove_Mutation", "DefaultMove", true, "Sprint", "Sprint"},
        // No name: the slot keeps its ability.
        {"ReplaceBasicAttack", "", nullptr, nullptr, false, "BasicMelee", "BasicMelee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.first_data + (c.second ? std::string(" + ") + c.second : ""));
        Alley a;
        Character* pickle = a.b.find("Pickle");
        ASSERT_NE(pickle, nullptr);
        // A rebuild asked for while the cat is between cells waits for its next update.
        auto slot = [&] {
            a.b.step(2);
            return name_of(c.move ? pickle->basic_move : pickle->basic_attack);
        };
        const std::string own = slot();
        ASSERT_EQ(own, c.move ? "DefaultMove" : "BasicMelee");
        auto add = [&](const char* name, const char* text) -> Passive* {
            return std::string(name).starts_with("Transform") ? a.apply(name, pickle, text) : a.attach(name, pickle, text);
        };
        Passive* first = add(c.first, c.first_data);
        ASSERT_NE(first, nullptr);
        Passive* second = c.second ? add(c.second, c.second_data) : nullptr;
        EXPECT_EQ(slot(), c.with_both);
        if (second) {
            second->Remove();
            EXPECT_EQ(slot(), c.with_first_only);
        }
        first->Remove();
        EXPECT_EQ(slot(), own) << "the cat's own ability comes back";
    }
}

// A conjured ability takes the bonus slot: named, drawn from a pool, upgraded; of two, the higher
// priority; a single-use one goes after one completed cast of the conjured ability itself.
TEST(AbilityReplacement, AConjuredAbilityTakesTheBonusSlotByNamePoolAndPriority) {
    {
        Alley a;
        Character* pickle = a.b.find("Pickle");
        Status* zap = a.apply("ConjureBonusAbility", pickle, "Zap");
        ASSERT_NE(zap, nullptr);
        EXPECT_EQ(name_of(a.bonus(pickle)), "Zap");
        EXPECT_EQ(zap->data, &RukObject::shared_null) << "the data is read once";
        zap->Remove();
        EXPECT_EQ(a.bonus(pickle), nullptr);
    }
    {
        // A pool's name draws one of its entries; "upgraded" takes it a level up when there is one.
        Alley a;
        Character* pickle = a.b.find("Pickle");
        Random copy = thread_random;
        a.apply("ConjureBonusAbility", pickle, "{ ability Hunter upgraded true }");
        const RukObject& hunter = cat_content().GetAbilityPool("Hunter");
        std::string expected = hunter.random_item(copy).get_string_or("");
        if (cat_content().NextLevelAbilityName(expected, false) != "None") expected = cat_content().NextLevelAbilityName(expected, false);
        EXPECT_EQ(name_of(a.bonus(pickle)), expected);
    }
    {
        Alley a;
        Character* pickle = a.b.find("Pickle");
        a.apply("ConjureBonusAbility", pickle, "{ ability Frost priority 2 }", 1, true);
        a.apply("ConjureBonusAbility", pickle, "{ ability Zap priority 0 }", 1, true);
        EXPECT_EQ(name_of(a.bonus(pickle)), "Frost") << "the higher priority wins, not the later";
    }
    {
        Alley a;
        Character* marigold = a.b.find("Marigold");
        Status* once = a.apply("ConjureSingleUseBonusAbility", marigold, "Zap");
        ASSERT_NE(once, nullptr);
        Ability* zap = a.bonus(marigold);
        ASSERT_NE(zap, nullptr);
        // Another cast does not use it up.
        marigold->mana = 10;
        auto cast = [&](Ability* ability) {
            marigold->act_points = 5;
            const int64_t serial = ability->cast_serial;
            const std::vector<iVec2D> cells = ability->TargetTiles();
            ASSERT_FALSE(cells.empty()) << ability->definition_name();
            marigold->DoAction(TurnAction::use_ability(ability, cells.front(), marigold->facing, marigold), false);
            ASSERT_TRUE(a.b.run_until([&] { return !marigold->casting; }, 600));
            ASSERT_NE(ability->cast_serial, serial) << ability->definition_name() << " was not cast";
        };
        cast(marigold->FindAbility("Fireball", true));
        EXPECT_FALSE(once->removed);
        cast(zap);
        EXPECT_TRUE(once->removed);
        EXPECT_EQ(a.bonus(marigold), nullptr);
    }
}

// A spell-copy lasts one stack per turn of its owner.
TEST(AbilityReplacement, CopiedSpellsLoseAStackEachTurnEnd) {
    Alley a;
    Character* soot = a.b.find("Soot");
    Status* copied = a.apply("CopiedSpells", soot, "", 2);
    ASSERT_NE(copied, nullptr);
    run_turn_end_hooks(soot);
    EXPECT_EQ(copied->stacks, 1);
    EXPECT_FALSE(copied->removed);
    run_turn_end_hooks(soot);
    EXPECT_TRUE(copied->removed);
}

// A cat that copies another's spells holds them in its four slots, a level up with "upgraded"
// where the content has one, for as many of its turn ends as the copy has stacks, even once the
// source has gone; then its own come back.
TEST(AbilityReplacement, CopiedSpellsFillTheSlotsWithTheSourcesSpellsWhileTheyLast) {
    auto slots = [](const Character* c) {
        std::string out;
        for (const Ability* s : c->spells) out += name_of(s) + " ";
        return out;
    };
    struct Row {
        const char* data;
        const char* first;  // the copy in slot 0 of Marigold's Fireball
    };
    const Row rows[] = {{"", "Fireball"}, {"{ upgraded true }", "Fireball2"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.data);
        Alley a;
        Character* soot = a.b.find("Soot");
        Character* marigold = a.b.find("Marigold");
        ASSERT_NE(soot, nullptr);
        ASSERT_NE(marigold, nullptr);
        ASSERT_EQ(name_of(marigold->spells.at(0)), "Fireball");
        a.b.step(2);
        const std::string own = slots(soot);
        std::string copied;
        for (size_t i = 0; i < soot->spells.size(); ++i) {
            const Ability* s = i < marigold->spells.size() ? marigold->spells[i] : nullptr;
            copied += (i == 0 ? std::string(row.first) : name_of(s)) + " ";
        }
        ASSERT_NE(own, copied) << "the copy shows a change";
        // Soot copies from Marigold: the instant status gives its applier the copy.
        apply_status("CopySpells", marigold, 2, &a.data(row.data), soot, nullptr, false, true);
        a.b.step(2);
        EXPECT_EQ(slots(soot), copied);
        // A source that has left the battle no longer answers: the next rebuild keeps the copy.
        Status* copy = nullptr;
        for (Passive* p : soot->get_passives())
            if (p && !p->removed && p->type_id() == CopiedSpells::kTypeId) copy = static_cast<Status*>(p);
        ASSERT_NE(copy, nullptr);
        copy->set_source(nullptr);
        soot->recompute_item_effects();
        a.b.step(2);
        EXPECT_EQ(slots(soot), copied) << "the source is gone";
        run_turn_end_hooks(soot);
        a.b.step(2);
        EXPECT_EQ(slots(soot), copied) << "one stack is left";
        run_turn_end_hooks(soot);
        a.b.step(2);
        EXPECT_EQ(slots(soot), own) << "the copy is over";
    }
}

// The one who strikes a cat is given one of the cat's spells (not its bonus ability), drawn from
// the rules stream; a cat without spells, or a target that is no cat, gives nothing.
TEST(AbilityReplacement, ACatsStrikerIsGivenOneOfItsSpellsDrawnFromTheStream) {
    Alley a;
    Character* marigold = a.b.find("Marigold");
    Character* pigeon = a.b.find("Pigeon(6,3)");
    std::vector<std::string> spells;
    for (Ability* s : marigold->get_abilities(true))
        if (s->IsSpell() && s->GetSlotInfo().slot != 4) spells.push_back(s->definition_name());
    ASSERT_GE(spells.size(), 2u);
    Random copy = thread_random;
    apply_status("ConjureRandomAbilityFromCat", marigold, 1, nullptr, pigeon, nullptr, false, true);
    const std::string expected = spells[static_cast<size_t>(random_index(static_cast<int>(spells.size()), copy))];
    ConjureBonusAbility* given = nullptr;
    for (Component* comp : pigeon->entity->components)
        if (comp && comp->type_id() == ConjureBonusAbility::kTypeId) given = static_cast<ConjureBonusAbility*>(comp);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->conjured_ability, expected);

    const size_t before = pigeon->entity->components.size();
    apply_status("ConjureRandomAbilityFromCat", pigeon, 1, nullptr, marigold, nullptr, false, true);
    std::vector<Ability*> kept = marigold->spells;
    marigold->spells.clear();
    apply_status("ConjureRandomAbilityFromCat", marigold, 1, nullptr, pigeon, nullptr, false, true);
    marigold->spells = kept;
    EXPECT_EQ(pigeon->entity->components.size(), before);
}

// A hit by a cat's spell evolves that spell slot of the cat into one of the pool, by a stream
// seeded from the cat and the slot: the same in every battle, never a spell the cat already has.
TEST(AbilityReplacement, EvolvingASpellSlotPicksTheSameNewSpellInEveryBattle) {
    std::string picked[2];
    for (int run = 0; run < 2; ++run) {
        Alley a;
        Character* marigold = a.b.find("Marigold");
        CatData& cat = *marigold->cat;
        ASSERT_EQ(cat.abilities.spells[0], "Fireball");
        // The cat was born with the spell of this slot, and the record follows the evolution.
        cat.abilities.birth_spells[0] = "Fireball";
        cat.abilities.birth_spells[1] = "Frost";
        // Draws of the battle between the two runs differ; the evolution does not.
        for (int i = 0; i < run * 7; ++i) random_next(thread_random);
        DamageInstance hit;
        hit.ability = marigold->FindAbility("Fireball", true);
        const RukObject pool = RukObject::load_from_text("v { pool Mage }").child("v");
        apply_status("EvolveAbilityFromPool", marigold, 1, &pool, marigold, &hit, false, true);
        picked[run] = cat.abilities.spells[0];
        EXPECT_NE(picked[run], "Fireball");
        for (size_t s = 1; s < cat.abilities.spells.size(); ++s)
            EXPECT_FALSE(same_base_ability(cat.abilities.spells[s], picked[run])) << "the cat had it already";
        EXPECT_EQ(cat.abilities.birth_spells[0], cat_content().BaseAbilityName(picked[run]));
        EXPECT_EQ(cat.abilities.birth_spells[1], "Frost");
        a.b.step(2);
        EXPECT_EQ(name_of(marigold->spells[0]), picked[run]) << "the battle's abilities are rebuilt";
    }
    EXPECT_EQ(picked[0], picked[1]);
}

// While the cat lies dead its rebuild gives it the replacements, and at its revival its own
// abilities come back; each replacer keeps to its slot.
TEST(AbilityReplacement, TheDeadCatsReplacementsHoldOnlyWhileItIsDead) {
    struct Case {
        const char* passive;
        const char* data;
        bool move, attack, spells;
    };
    const Case cases[] = {
        {"ReplaceBasicMoveWhenDead", "Sprint", true, false, false},
        {"ReplaceBasicAttackWhenDead", "ClawSwipe", false, true, false},
        {"ReplaceSpellsWhenDead", "Zap", false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.passive);
        Alley a;
        Character* pickle = a.b.find("Pickle");
        ASSERT_NE(pickle, nullptr);
        auto names = [&] {
            a.b.step(2);
            std::vector<std::string> out{name_of(pickle->basic_move), name_of(pickle->basic_attack)};
            for (const Ability* s : pickle->spells) out.push_back(name_of(s));
            return out;
        };
        const std::vector<std::string> own = names();
        ASSERT_GT(own.size(), 2u) << "the cat has spells";
        ASSERT_NE(a.attach(k.passive, pickle, k.data), nullptr);
        EXPECT_EQ(names(), own) << "a living cat keeps its abilities";
        pickle->Die(true, nullptr, true);
        ASSERT_TRUE(pickle->dead);
        const std::vector<std::string> dead = names();
        ASSERT_EQ(dead.size(), own.size());
        EXPECT_EQ(dead[0], k.move ? k.data : own[0]);
        EXPECT_EQ(dead[1], k.attack ? k.data : own[1]);
        for (size_t i = 2; i < own.size(); ++i)
            EXPECT_EQ(dead[i], k.spells && own[i] != "(none)" ? k.data : own[i]) << own[i];
        pickle->Revive(5);
        EXPECT_EQ(names(), own) << "revived, its own abilities come back";
    }
}

// A spell's alternative while dead comes through the spell that granted it; of two for one spell
// the newest holds, and one granted by no ability leaves nothing behind.
TEST(AbilityReplacement, ADeadCatCastsItsSpellsAlternativeTheNewestForItsSlot) {
    Alley a;
    Character* pickle = a.b.find("Pickle");
    ASSERT_NE(pickle, nullptr);
    a.b.step(2);
    ASSERT_FALSE(pickle->spells.empty());
    ASSERT_NE(pickle->spells[0], nullptr);
    const std::string first = name_of(pickle->spells[0]);
    auto internals = [&] {
        int n = 0;
        for (Passive* p : pickle->get_passives())
            if (p && !p->removed && p->IsA("DeadAltAbility_Internal")) ++n;
        return n;
    };
    // As a spell's bonus passive arrives: attached, and pointed at the spell that grants it.
    auto granted_by_spell = [&](const char* data) {
        Passive* p = a.attach("DeadAltAbility", pickle, data);
        ASSERT_NE(p, nullptr);
        p->granting_ability = pickle->spells[0];
        a.b.step(2);
    };
    granted_by_spell("{ ability Zap }");
    granted_by_spell("{ ability Frost }");
    a.attach("DeadAltAbility", pickle, "{ ability Chomp }");
    a.b.step(2);
    EXPECT_EQ(internals(), 1) << "one alternative a slot, and none without a granting spell";
    for (Passive* p : pickle->get_passives())
        if (p && p->IsA("DeadAltAbility")) { EXPECT_TRUE(p->removed) << "it goes once it has set up its alternative"; }
    EXPECT_EQ(name_of(pickle->spells[0]), first);
    pickle->Die(true, nullptr, true);
    a.b.step(2);
    EXPECT_EQ(name_of(pickle->spells[0]), "Frost");
    pickle->Revive(5);
    a.b.step(2);
    EXPECT_EQ(name_of(pickle->spells[0]), first);
}

// A bonus ability by name: of two, the higher priority; the delayed one only from its start on; a
// spell slot by number at the cat's next rebuild; each goes with its passive.
TEST(AbilityReplacement, BonusAbilitiesAndSpellsByNameTakeTheirSlots) {
    {
        Alley a;
        Character* pickle = a.b.find("Pickle");
        Passive* frost = a.attach("BonusAbility", pickle, "{ ability Frost priority 2 }");
        Passive* zap = a.attach("BonusAbility", pickle, "{ ability Zap priority 0 }");
        ASSERT_NE(frost, nullptr);
        ASSERT_NE(zap, nullptr);
        EXPECT_EQ(name_of(a.bonus(pickle)), "Frost") << "the higher priority wins, not the later";
        frost->Remove();
        EXPECT_EQ(name_of(a.bonus(pickle)), "Zap");
        zap->Remove();
        EXPECT_EQ(a.bonus(pickle), nullptr);
    }
    {
        Alley a;
        Character* pickle = a.b.find("Pickle");
        ASSERT_NE(a.attach("BonusAbility_DelayedApplication", pickle, "{ ability Zap }"), nullptr);
        EXPECT_EQ(pickle->bonus_ability, nullptr) << "not before the passive starts";
        EXPECT_EQ(name_of(a.bonus(pickle)), "Zap");
    }
    {
        Alley a;
        Character* marigold = a.b.find("Marigold");
        ASSERT_GE(marigold->spells.size(), 2u);
        const std::string first = name_of(marigold->spells[0]);
        ASSERT_NE(a.attach("ReplaceSpell", marigold, "{ slot 1 ability Zap }"), nullptr);
        ASSERT_NE(a.attach("ReplaceSpell", marigold, "{ slot 9 ability Frost }"), nullptr);
        marigold->recompute_item_effects();
        a.b.step(2);
        EXPECT_EQ(name_of(marigold->spells[1]), "Zap");
        EXPECT_EQ(name_of(marigold->spells[0]), first) << "only the slot named";
    }
}

// The brain the data names takes over from the one the character had, for good.
TEST(AbilityReplacement, TheNamedBrainTakesOverForGood) {
    Alley a;
    // Brains are made by name as the running game makes them.
    const auto kept = character_makers().brain;
    ai::install_brains();
    Character* pigeon = a.b.find("Pigeon(6,3)");
    ASSERT_NE(a.attach("ReplaceBrain", pigeon, "{ }"), nullptr);
    ASSERT_NE(pigeon->brain, nullptr);
    EXPECT_EQ(pigeon->brain->type_name(), "GenericBrain") << "the default brain";
    const uint32_t before = pigeon->brain->id;
    Passive* p = a.attach("ReplaceBrain", pigeon, "{ brain RandomBrain }");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(pigeon->brain, nullptr);
    EXPECT_NE(pigeon->brain->id, before);
    EXPECT_EQ(pigeon->brain->type_name(), "RandomBrain");
    p->Remove();
    EXPECT_EQ(pigeon->brain->type_name(), "RandomBrain") << "nothing gives the old brain back";
    character_makers().brain = kept;
}

}  // namespace ability_replacement_test
}  // namespace brennic::demo_battle
