// The random casts and the team cast in the demo's alley, played through its turn controller: what
// each draws (against a copy of the battle's own rules stream), what it refuses, whom it makes cast,
// and that a character gone before the queued draw runs is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/ai/Brains.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {
namespace random_casts_test {

RukObject ruk(const std::string& text) {
    if (text.empty()) return RukObject{};
    return RukObject::load_from_text("v " + text).child("v");
}

std::vector<std::string> names_of(const RukObject& list) {
    std::vector<std::string> out;
    for (const RukObject& e : list.children) out.push_back(e.get_string_or(""));
    return out;
}

// What one queued random cast did when the turn controller reached it: the rules stream as the
// draw found it, the names of the abilities it created on the caster in order, and the cast it queued.
struct Draw {
    bool ran = false;
    Random stream_before{0, 0, 0, 0};
    std::vector<std::string> created;
    std::string cast;
};

// Applies the status and plays the battle until its callback, at the front of the queue, has run.
Draw play(DemoBattle& b, const std::string& status, Character* target, Character* caster, int amount,
          const RukObject& data, DamageInstance* hit = nullptr, Character* source = nullptr) {
    Draw d;
    const size_t queued = b.control->actions.size();
    apply_status(status, target, amount, &data, source, hit, false, true);
    if (b.control->actions.size() != queued + 1) return d;
    EXPECT_EQ(b.control->actions.front().kind(), TurnActionKind::Callback) << status << " queues at the front";
    const size_t owned = caster->abilities.size();
    b.control->actions.front().callback = [&d, &b, caster, owned, draw = b.control->actions.front().callback] {
        d.stream_before = thread_random;
        draw();
        d.ran = true;
        for (size_t i = owned; i < caster->abilities.size(); ++i) d.created.push_back(caster->abilities[i]->definition_name());
        if (!b.control->actions.empty() && b.control->actions.front().kind() == TurnActionKind::UseAbility) {
            const TurnAction& next = b.control->actions.front();
            EXPECT_EQ(next.source(), caster);
            EXPECT_TRUE(next.plain.extra) << "a random cast does not use up the caster's turn";
            EXPECT_TRUE(next.plain.show_name) << "a random cast shows the name of what is cast";
            d.cast = next.plain.ability->definition_name();
        }
    };
    EXPECT_TRUE(b.run_until([&] { return d.ran; }, 400)) << status;
    return d;
}

// The candidates in the order the draw walks them: the list shuffled by a copy of the stream the
// draw found, each name taken to its next level when upgrading ("None" where there is none).
std::vector<std::string> expected_order(std::vector<std::string> names, Random stream, bool upgrade) {
    random_shuffle(names, stream);
    if (upgrade)
        for (std::string& n : names) n = cat_content().NextLevelAbilityName(n, false);
    names.erase(std::remove(names.begin(), names.end(), "None"), names.end());
    return names;
}

struct MetronomeCase {
    const char* status;
    int amount;
    const char* data;
    // The list the candidates are drawn from: a pool's name, or the list itself.
    const char* pool;
    bool upgrade;
    // What the chosen ability must satisfy.
    bool (*accept)(const Ability&);
};

bool anything(const Ability&) { return true; }
bool upgraded(const Ability& a) { return a.definition_name().back() == '2'; }
bool arcane(const Ability& a) { return a.HasTag("arcane"); }
bool costs_under_two(const Ability& a) { return a.cost_info.mana < 2; }

// Each metronome walks its candidates in the order a copy of the battle's rules stream gives them,
// creating each on the caster until one that works and passes its rule is cast as a free action.
TEST(RandomCasts, EachMetronomeCastsTheFirstCandidateItsRuleAcceptsInTheOrderOfTheRulesStream) {
    const MetronomeCase cases[] = {
        {"Metronome", 1, "", "AnyUnlocked", false, &anything},
        {"Metronome", 2, "", "AnyUnlocked", true, &upgraded},
        {"PoolMetronome", 1, "{ pool [Hiss Scratch Pounce] }", "[Hiss Scratch Pounce]", false, &anything},
        {"PoolMetronome", 2, "[Scratch Pounce Slash]", "[Scratch Pounce Slash]", true, &upgraded},
        {"TagMetronome", 1, "arcane", "Mage", false, &arcane},
        {"TagMetronome", 1, "{ tag arcane }", "Mage", false, &arcane},
        {"RepressedMemoriesMetronome", 2, "{ pool AnyUnlocked }", "AnyUnlocked", false, &costs_under_two},
        {"RepressedMemoriesMetronome", 2, "[not a name]", "AnyUnlocked", false, &costs_under_two},
        {"SmartMetronome", 1, "", "AnyUnlocked", false, &anything},
        {"SmartMetronome", 1, "{ upgraded true }", "AnyUnlocked", true, &upgraded},
    };
    for (const MetronomeCase& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + std::to_string(c.amount) + " " + c.data);
        std::unique_ptr<DemoBattle> battle = alley_with_brains();
        DemoBattle& b = *battle;
        Character* soot = b.find("Soot");
        ASSERT_NE(soot, nullptr);
        soot->act_points = 1;
        soot->mana = 10;
        const RukObject data = ruk(c.data);
        const Draw d = play(b, c.status, soot, soot, c.amount, data);
        ASSERT_TRUE(d.ran);

        std::vector<std::string> from = c.pool[0] == '[' ? names_of(ruk(c.pool)) : names_of(cat_content().GetAbilityPool(c.pool));
        if (std::string(c.status) == "TagMetronome") {
            // Only the names whose definition carries the tag are candidates.
            std::erase_if(from, [](const std::string& n) {
                const std::vector<std::string> tags = names_of(ability_definitions().child(n).child("tags"));
                return std::find(tags.begin(), tags.end(), "arcane") == tags.end();
            });
            ASSERT_FALSE(from.empty()) << "the demo's mage spells carry the tag";
        }
        const std::vector<std::string> order = expected_order(from, d.stream_before, c.upgrade);
        ASSERT_FALSE(d.cast.empty()) << "nothing was cast";
        ASSERT_LE(d.created.size(), order.size());
        EXPECT_EQ(d.created, std::vector<std::string>(order.begin(), order.begin() + long(d.created.size())))
            << "the candidates are tried in the order of the stream";
        EXPECT_EQ(d.cast, d.created.back()) << "the last candidate tried is the one cast";
        const Ability* chosen = soot->abilities.back().get();
        EXPECT_TRUE(c.accept(*chosen)) << d.cast;
    }
}

// A tag no ability carries, an empty pool and a pool of names that are no abilities queue no cast.
TEST(RandomCasts, APoolWithNothingThatWorksQueuesNoCast) {
    for (const char* text : {"nosuchtag", "{ tag nosuchtag }"}) {
        std::unique_ptr<DemoBattle> battle = alley_with_brains();
        Character* soot = battle->find("Soot");
        const Draw d = play(*battle, "TagMetronome", soot, soot, 1, ruk(text));
        ASSERT_TRUE(d.ran) << text;
        EXPECT_TRUE(d.created.empty()) << text;
        EXPECT_TRUE(d.cast.empty()) << text;
    }
    for (const char* text : {"[]", "[Nothing AtAll]"}) {
        std::unique_ptr<DemoBattle> battle = alley_with_brains();
        Character* soot = battle->find("Soot");
        const Draw d = play(*battle, "PoolMetronome", soot, soot, 1, ruk(text));
        ASSERT_TRUE(d.ran) << text;
        EXPECT_TRUE(d.cast.empty()) << text;
    }
    // Every upgrade of a pool of abilities without a next level is "None": nothing is created.
    std::unique_ptr<DemoBattle> battle = alley_with_brains();
    Character* soot = battle->find("Soot");
    const Draw d = play(*battle, "PoolMetronome", soot, soot, 2, ruk("[Hiss Groom Roar]"));
    ASSERT_TRUE(d.ran);
    EXPECT_TRUE(d.created.empty());
    EXPECT_TRUE(d.cast.empty());
}

// A struck cat answers through its striker with another of its spells, never the one it was hit
// with nor another level of it; with no other spell, with its basic attack.
TEST(RandomCasts, AMimicAnswersWithTheStruckCatsOtherSpellsAndLastItsBasicAttack) {
    std::unique_ptr<DemoBattle> battle = alley_with_brains();
    DemoBattle& b = *battle;
    Character* marigold = b.find("Marigold");
    Character* pigeon = b.find("Pigeon(6,3)");
    ASSERT_NE(marigold, nullptr);
    ASSERT_NE(pigeon, nullptr);
    Ability* fireball = marigold->FindAbility("Fireball", true);
    ASSERT_NE(fireball, nullptr);
    DamageInstance hit;
    hit.source = pigeon->grid_object;
    hit.ability = fireball;
    const Draw d = play(b, "MimicMetronome", marigold, pigeon, 1, RukObject{}, &hit);
    ASSERT_TRUE(d.ran);
    ASSERT_FALSE(d.created.empty());
    for (const std::string& n : d.created) EXPECT_FALSE(same_base_ability(n, "Fireball")) << n;
    std::vector<std::string> others;
    for (Ability* a : marigold->get_abilities(false))
        if (a->IsSpell() && !same_base_ability(a->definition_name(), "Fireball")) others.push_back(a->definition_name());
    std::vector<std::string> order = expected_order(others, d.stream_before, false);
    order.push_back(marigold->basic_attack->definition_name());
    EXPECT_EQ(d.created, std::vector<std::string>(order.begin(), order.begin() + long(d.created.size())));

    // Marigold with Fireball alone: the pigeon can only try her basic attack.
    std::vector<Ability*> kept = marigold->spells;
    marigold->spells = {fireball};
    const Draw alone = play(b, "MimicMetronome", marigold, pigeon, 1, RukObject{}, &hit);
    marigold->spells = kept;
    ASSERT_TRUE(alone.ran);
    EXPECT_EQ(alone.created, (std::vector<std::string>{marigold->basic_attack->definition_name()}));

    // Without a striker, or on a character that is not a player's cat, nothing is queued.
    const size_t queued = b.control->actions.size();
    DamageInstance no_source;
    apply_status("MimicMetronome", marigold, 1, nullptr, pigeon, &no_source, false, true);
    apply_status("MimicMetronome", marigold, 1, nullptr, pigeon, nullptr, false, true);
    DamageInstance on_bird;
    on_bird.source = marigold->grid_object;
    apply_status("MimicMetronome", pigeon, 1, nullptr, marigold, &on_bird, false, true);
    EXPECT_EQ(b.control->actions.size(), queued);
}

// The queued draw holds its characters by handle: one destroyed before the draw runs is left alone
// (the striker of a mimic and the target of the others), and the battle goes on.
TEST(RandomCasts, ACharacterDestroyedBeforeTheQueuedDrawRunsIsLeftAlone) {
    for (const char* status : {"Metronome", "SmartMetronome", "TeamCastAbility", "MimicMetronome"}) {
        SCOPED_TRACE(status);
        std::unique_ptr<DemoBattle> battle = alley_with_brains();
        DemoBattle& b = *battle;
        Character* marigold = b.find("Marigold");
        Character* pigeon = b.find("Pigeon(6,3)");
        DamageInstance hit;
        hit.source = pigeon->grid_object;
        const bool mimic = std::string(status) == "MimicMetronome";
        const RukObject data = ruk("Fireball");
        apply_status(status, marigold, 1, &data, pigeon, &hit, false, true);
        ASSERT_FALSE(b.control->actions.empty());
        ASSERT_EQ(b.control->actions.front().kind(), TurnActionKind::Callback);
        // The draw waits out of the queue while the character goes and its memory is given back.
        TurnAction waiting = std::move(b.control->actions.front());
        b.control->actions.pop_front();
        Character* gone = mimic ? pigeon : marigold;
        const iVec2D where = gone->position();
        gone->destroy_entity();
        b.step(3);
        // A newcomer may take the gone character's place in memory; it is not the one the draw named.
        Character* newcomer = SpawnCharacterOnCell(pigeon == gone ? marigold : pigeon, nullptr, "Pigeon", where);
        ASSERT_NE(newcomer, nullptr);
        newcomer->mana = 10;
        const size_t newcomer_owns = newcomer->abilities.size();
        bool ran = false;
        b.control->QueueCallbackFront([&ran, draw = waiting.callback] {
            draw();
            ran = true;
        });
        ASSERT_TRUE(b.run_until([&] { return ran; }, 400));
        EXPECT_TRUE(b.control->actions.empty() || b.control->actions.front().kind() != TurnActionKind::UseAbility);
        EXPECT_EQ(newcomer->abilities.size(), newcomer_owns) << "the newcomer was made to try a cast";
        b.step(30);
    }
}

// Every ally of the target that owns the ability casts it at once on its own cell; with
// "same_orientation" each faces as the target does. Stunned, dead and off-board allies and
// enemies do not cast, nor allies without the tag the data restricts to.
TEST(RandomCasts, ATeamCastMakesEveryEligibleAllyCastAtOnce) {
    struct Case {
        const char* data;
        // Soot is dead in this case, else off the board.
        bool soot_dead;
        std::vector<std::string> cast;
    };
    const Case cases[] = {
        {"{ ability Hiss same_orientation true }", false, {"Marigold", "Pickle"}},
        {"{ ability Hiss tag_restriction brave }", true, {"Pickle"}},
        {"Hiss", true, {"Marigold", "Pickle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        std::unique_ptr<DemoBattle> battle = alley_with_brains();
        DemoBattle& b = *battle;
        Character* pickle = b.find("Pickle");
        std::map<std::string, Character*> who;
        for (const char* name : {"Marigold", "Bramble", "Soot", "Pickle", "Pigeon(6,3)", "Crow(7,2)"}) {
            who[name] = b.find(name);
            ASSERT_NE(who[name], nullptr) << name;
            Character* ch = who[name];
            ch->mana = 10;
            ch->facing = {1, 0};
            if (!ch->FindAbility("Hiss", true)) ch->FindOrCreateAbility("Hiss");
        }
        pickle->base_tags.push_back("brave");
        pickle->tags.push_back("brave");
        pickle->facing = {0, 1};
        who["Bramble"]->flags.set(21);
        if (c.soot_dead)
            who["Soot"]->dead = true;
        else
            who["Soot"]->grid_object->cell = kOffMapCell;
        who["Marigold"]->facing = {-1, 0};
        std::map<std::string, int64_t> serial;
        for (auto& [name, ch] : who) serial[name] = ch->FindAbility("Hiss", true)->cast_serial;
        bool ran = false;
        const RukObject data = ruk(c.data);
        apply_status("TeamCastAbility", pickle, 1, &data, pickle, nullptr, false, true);
        ASSERT_EQ(b.control->actions.front().kind(), TurnActionKind::Callback);
        b.control->actions.front().callback = [&ran, draw = b.control->actions.front().callback] {
            draw();
            ran = true;
        };
        ASSERT_TRUE(b.run_until([&] { return ran; }, 400));
        std::vector<std::string> cast;
        for (auto& [name, ch] : who) {
            const Ability* hiss = ch->FindAbility("Hiss", true);
            if (hiss->cast_serial == serial[name]) continue;
            cast.push_back(name);
            EXPECT_EQ(hiss->current_action.plain.target, ch->position()) << name << " casts on its own cell";
            EXPECT_TRUE(hiss->current_action.plain.extra) << name;
            const bool same = std::string(c.data).find("same_orientation") != std::string::npos;
            EXPECT_EQ(hiss->current_action.plain.facing, same ? pickle->facing : ch->facing)
                << name;
        }
        EXPECT_EQ(cast, c.cast);
    }
}

}  // namespace random_casts_test
}  // namespace brennic::demo_battle

namespace brennic::demo_battle {
namespace random_casts_test {

// A metronome that lands on a cell: the hit's source casts. It walks the unlocked pool in the order
// a copy of the rules stream gives, creating each candidate, until "amount" of them could be aimed
// at the cell, and queues the one it judged best, aimed there, as a free action. A hit from no
// character queues nothing.
TEST(RandomCasts, AMetronomeOnACellAimsOneOfItsFirstWorkingCandidatesThere) {
    std::unique_ptr<DemoBattle> battle = alley_with_brains();
    DemoBattle& b = *battle;
    Character* soot = b.find("Soot");
    Character* pigeon = b.find("Pigeon(6,3)");
    ASSERT_TRUE(soot && pigeon);
    soot->act_points = 1;
    soot->mana = 10;
    const iVec2D cell = pigeon->position();
    TacticsTile* ground = soot->grid()->tile_at(cell, TacticsLayer::Tiles);
    ASSERT_NE(ground, nullptr);
    auto land = [&](TacticsObject* source) {
        DamageInstance d;
        d.source = source;
        d.target_cell = cell;
        d.AddEffect("TargetedMetronome", 3, 1.0, false);
        d.id = DamageInstance::NextID();
        ground->object->ReceiveDamage(d, true);
    };

    const size_t queued = b.control->actions.size();
    land(nullptr);
    EXPECT_EQ(b.control->actions.size(), queued) << "no caster, no draw";

    land(soot->grid_object);
    ASSERT_EQ(b.control->actions.size(), queued + 1);
    ASSERT_EQ(b.control->actions.front().kind(), TurnActionKind::Callback);
    Draw d;
    iVec2D aimed{-1, -1};
    const size_t owned = soot->abilities.size();
    b.control->actions.front().callback = [&, draw = b.control->actions.front().callback] {
        d.stream_before = thread_random;
        draw();
        d.ran = true;
        for (size_t i = owned; i < soot->abilities.size(); ++i) d.created.push_back(soot->abilities[i]->definition_name());
        if (!b.control->actions.empty() && b.control->actions.front().kind() == TurnActionKind::UseAbility) {
            const TurnAction& next = b.control->actions.front();
            EXPECT_EQ(next.source(), soot);
            EXPECT_TRUE(next.plain.extra) << "a random cast does not use up the caster's turn";
            EXPECT_TRUE(next.plain.show_name) << "a random cast shows the name of what is cast";
            d.cast = next.plain.ability->definition_name();
            aimed = next.plain.target;
            EXPECT_EQ(next.plain.ability->IsDirectional() ? soot->position() : cell, aimed) << d.cast;
        }
    };
    ASSERT_TRUE(b.run_until([&] { return d.ran; }, 400));
    const std::vector<std::string> order = expected_order(names_of(cat_content().GetAbilityPool("AnyUnlocked")), d.stream_before, false);
    ASSERT_FALSE(d.cast.empty()) << "nothing was aimed at the cell";
    ASSERT_LE(d.created.size(), order.size());
    EXPECT_EQ(d.created, std::vector<std::string>(order.begin(), order.begin() + long(d.created.size())))
        << "the candidates are tried in the order of the stream";
    EXPECT_NE(std::find(d.created.begin(), d.created.end(), d.cast), d.created.end());
}

}  // namespace random_casts_test
}  // namespace brennic::demo_battle
