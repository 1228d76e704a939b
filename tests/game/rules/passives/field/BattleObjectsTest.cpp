// The battle objects' behaviours, met through the hits they take, the elements that reach them,
// the turns begun inside them and the rounds that end around them.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/PhaseList.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/ai/AreaPreview.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/passives/field/BattleObjects.h"
#include "game/rules/passives/PassiveMarks.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/OneCastBrain.h"
#include "tests/game/rules/passives/movement/PushYard.h"
#include "tests/common/WarningCapture.h"
#include "util/core/Random.h"

namespace battle_objects_test {
namespace {

using namespace bound_test;
using brennic::iVec2D;
using brennic::battlefield::Element;
using brennic::battlefield::ElementList;
using brennic::battlefield::TacticsLayer;
using brennic::characters::Character;
using brennic::characters::DamageInstance;
namespace damage_type = brennic::characters::damage_type;

struct Objects : BoundBattle {
    Character* a;  // the striker, faction 1, at (1, 3)
    Character* x;  // a bystander, faction 2, at (3, 3)
    explicit Objects(const std::string& more = "") : BoundBattle(more) {
        lay_bare_ground();
        a = cat("A", {1, 3}, 1);
        x = cat("X", {3, 3}, 2);
        frame();
    }
    // A battle object with the behaviour (none when empty), of faction 3, on the layer given.
    Character* object(const std::string& behaviour, const std::string& behaviour_data, iVec2D at,
                      TacticsLayer layer = TacticsLayer::Characters) {
        Character* o = add_character(behaviour, {0, 0}, 3);
        o->kind = brennic::characters::CharacterKind::object;
        o->inanimate = true;
        o->max_health = o->health = 20;
        o->grid_object->layer = layer;
        o->grid_object->Move(at, true, false);
        if (!behaviour.empty()) { EXPECT_NE(attach(behaviour, o, behaviour_data), nullptr) << behaviour; }
        frame();
        return o;
    }
    // A blow from A: its amount, kind, push and element.
    DamageInstance blow(int amount, int32_t type = damage_type::physical, int push = 0, Element e = Element::none) {
        DamageInstance d;
        d.source = a->grid_object;
        d.amount = amount;
        d.type = type;
        d.knockback = push;
        d.direction = {1, 0};
        d.cant_miss = false;
        d.can_backstab = false;
        if (e != Element::none) d.elements.add(e);
        d.id = DamageInstance::NextID();
        return d;
    }
    std::string tile_name(iVec2D at) {
        brennic::battlefield::TacticsTile* t = grid->tile_at(at, TacticsLayer::Tiles);
        return t ? t->type_name() : "none";
    }
};

std::string num(int v) { return std::to_string(v); }

std::string vec(iVec2D v) { return num(v.x) + "," + num(v.y); }

struct ObjectCase {
    const char* behaviour;
    const char* data;
    std::function<std::string(Objects&)> play;
    std::string expected;
};

TEST(BattleObjects, EachBehavesAsTheBattleReachesIt) {
    const std::vector<ObjectCase> cases = {
        // A plain blow pushes the block a cell, a fiery one does not; fire melts it into water.
        {"IceBlockBehavior", "", [](Objects& m) {
             Character* block = m.object("IceBlockBehavior", "", {4, 3});
             block->ReceiveDamage(m.blow(1));
             const std::string plain = vec(block->grid_object->knockback);
             block->grid_object->knockback = {0, 0};
             block->ReceiveDamage(m.blow(1, damage_type::physical, 0, Element::fire));
             const std::string fiery = vec(block->grid_object->knockback);
             block->OnElementInfluence(ElementList(Element::fire));
             return plain + " " + fiery + " " + m.tile_name({4, 3}) + " " + num(block->grid_object->removed);
         }, "1,0 0,0 WaterTile 1"},
        // Two clouds over one character poison it once a step; each lasts its rounds; blows do not
        // push it and fire blows it away.
        {"GasCloudBehavior", "", [](Objects& m) {
             Character* cloud = m.object("GasCloudBehavior", "2", {3, 3}, TacticsLayer::Gas);
             Character* other = m.object("GasCloudBehavior", "1", {3, 3}, TacticsLayer::Gas);
             m.begin_turn(m.x);
             const int poisoned = m.x->status_stacks("Poison");
             cloud->ReceiveDamage(m.blow(1, damage_type::physical, 4));
             const std::string pushed = vec(cloud->grid_object->knockback);
             m.round_end(cloud);
             m.round_end(other);
             const std::string first = num(cloud->dead) + num(other->dead);
             m.round_end(cloud);
             Character* third = m.object("GasCloudBehavior", "3", {5, 3}, TacticsLayer::Gas);
             third->OnElementInfluence(ElementList(Element::fire));
             return num(poisoned) + " " + pushed + " " + first + num(cloud->dead) + " " + num(third->grid_object->removed);
         }, "1 0,0 011 1"},
        // Blows at whoever stands in the dust miss unless they carry wind; harm scatters the cloud
        // unless it is dust, and wind scatters it.
        {"DustCloudBehavior", "", [](Objects& m) {
             Character* cloud = m.object("DustCloudBehavior", "", {3, 3}, TacticsLayer::Gas);
             m.x->ReceiveDamage(m.blow(3));
             const int after_plain = m.x->health;
             m.x->ReceiveDamage(m.blow(3, damage_type::physical, 0, Element::wind));
             const int after_wind = m.x->health;
             cloud->ReceiveDamage(m.blow(2, damage_type::spell, 0, Element::dust));
             const int dusty = cloud->dead;
             cloud->ReceiveDamage(m.blow(2, damage_type::spell));
             Character* windy = m.object("DustCloudBehavior", "", {5, 3}, TacticsLayer::Gas);
             windy->OnElementInfluence(ElementList(Element::wind));
             return num(after_plain) + " " + num(after_wind) + " " + num(dusty) + num(cloud->dead) + num(windy->dead);
         }, "20 17 011"},
        // The rock flies further from a blow and hits harder; a bypassing blow keeps its push; a
        // spell without a push leaves it be.
        {"SmallRockBehavior", "", [](Objects& m) {
             Character* rock = m.object("SmallRockBehavior", "{ damage 7 chain true }", {4, 3});
             rock->ReceiveDamage(m.blow(1));
             const std::string blown = vec(rock->grid_object->knockback) + " " + num(rock->knockback.damage_override) + " " +
                                       num(rock->knockback.chain_knockback);
             rock->grid_object->knockback = {0, 0};
             DamageInstance bypass = m.blow(1, damage_type::physical, 2);
             bypass.AddEffect("BypassRockKnockback", 1, 1.0, false);
             rock->ReceiveDamage(bypass);
             const std::string kept = vec(rock->grid_object->knockback);
             rock->grid_object->knockback = {0, 0};
             rock->ReceiveDamage(m.blow(1, damage_type::spell));
             return blown + " " + kept + " " + vec(rock->grid_object->knockback);
         }, "10,0 7 1 2,0 0,0"},
        // Each blow bounces on to the four neighbours; every hit the tire takes between two rests
        // uses one of its five charges (the touch back of a crate it bounced into as well), so six
        // blows run out of them, and the next rest fills them again.
        {"TireBehavior", "", [](Objects& m) {
             Character* tire = m.object("TireBehavior", "", {4, 4});
             Character* crate = m.object("", "", {3, 4});
             Character* beyond = m.cat("Y", {5, 4}, 2);
             DamageInstance first_blow = m.blow(1, damage_type::physical, 5);
             first_blow.cant_miss = true;
             tire->ReceiveDamage(first_blow);
             const std::string first = vec(crate->grid_object->knockback) + " " + vec(beyond->grid_object->knockback);
             beyond->grid_object->Move({8, 8}, true, false);
             auto bounces = [&] {
                 crate->grid_object->knockback = tire->grid_object->knockback = {0, 0};
                 tire->ReceiveDamage(m.blow(1, damage_type::physical, 2));
                 // The next blow in another step of the scene, as the battle's blows come.
                 ++m.scene->tick_count;
                 return !(crate->grid_object->knockback == iVec2D{0, 0});
             };
             tire->idle_upkeep();
             int bounced = 0;
             for (int blow = 0; blow < 6; ++blow) bounced += bounces();
             const bool last_bounced = bounces();
             tire->idle_upkeep();
             return first + " " + num(bounced > 0 && bounced < 6) + num(last_bounced) + num(bounces());
         }, "-5,0 5,0 101"},
        // Struck along its facing the standing tire rolls far and hard; across it, it topples a cell.
        {"UpTireBehavior", "", [](Objects& m) {
             Character* tire = m.object("UpTireBehavior", "4", {4, 3});
             tire->facing = {1, 0};
             DamageInstance along = m.blow(1);
             along.effects.resize(0);
             along.AddEffect("BonusKnockbackDamage", 2, 1.0, false);
             tire->ReceiveDamage(along);
             const std::string rolled = vec(tire->grid_object->knockback) + " " + num(tire->knockback.damage_override);
             tire->grid_object->knockback = {0, 0};
             DamageInstance across = m.blow(1);
             across.direction = {0, 1};
             tire->ReceiveDamage(across);
             return rolled + " " + vec(tire->grid_object->knockback);
         }, "10,0 6 0,1"},
        // At the end of a push the tire keeps rolling along its facing, else it stops after a cell.
        {"UpTireBehavior", "", [](Objects& m) {
             Character* tire = m.object("UpTireBehavior", "4", {4, 3});
             tire->facing = {1, 0};
             brennic::battlefield::KnockbackEntry end;
             end.object = tire->grid_object;
             tire->grid_object->knockback = {-7, 2};
             brennic::battlefield::battle_services(*m.director).knockback_end(*tire, end);
             const std::string along = vec(tire->grid_object->knockback);
             tire->grid_object->knockback = {1, 5};
             brennic::battlefield::battle_services(*m.director).knockback_end(*tire, end);
             return along + " " + vec(tire->grid_object->knockback);
         }, "-10,0 0,1"},
        // Fire reaching the can sets off its strike once; a fiery blow kills it.
        {"GasCanBehavior", "", [](Objects& m) {
             Character* can = m.object("GasCanBehavior", "", {2, 3});
             can->basic_attack = m.own(can, "Hit");
             can->facing = {1, 0};
             can->OnElementInfluence(ElementList(Element::fire));
             m.settle();
             can->FinishCast(false);
             can->OnElementInfluence(ElementList(Element::fire));
             m.settle();
             can->FinishCast(false);
             const int struck = m.x->health;
             can->ReceiveDamage(m.blow(1, damage_type::physical, 0, Element::fire));
             return num(struck) + " " + num(can->dead);
         }, "18 1"},
    };
    for (const ObjectCase& k : cases) {
        SCOPED_TRACE(k.behaviour);
        Objects m;
        EXPECT_EQ(k.play(m), k.expected);
    }
}

// The slot machine M between A and X: a blow of A's own strike sets it off, and its Hit, drawn from
// its pool, strikes X ahead of it; a blow of no ability, a heal or a preview does not.
TEST(SlotMachineRollPool, ABlowOfAnAbilitySpinsItIntoACastFromItsPool) {
    struct Case {
        const char* what;
        std::function<void(Objects&, Character*)> blow;
        int x_health;
    };
    const Case cases[] = {
        {"A's strike", [](Objects& w, Character*) { w.strike(w.a); }, 18},
        {"a blow of no ability", [](Objects& w, Character* m) { w.hit(m, 2, w.a); }, 20},
        {"a preview of the strike",
         [](Objects& w, Character* m) {
             DamageInstance d = w.blow(2);
             d.ability = w.a->basic_attack;
             m->SpeculateDamage(d, false, false);
         },
         20},
        {"a heal by an ability",
         [](Objects& w, Character* m) {
             DamageInstance d = w.blow(-2, damage_type::heal);
             d.ability = w.a->basic_attack;
             m->ReceiveDamage(d);
         },
         20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Objects w;
        Character* m = w.object("SlotMachineRollPool", "{ Hit { weight 3 } }", {2, 3});
        m->facing = {1, 0};
        k.blow(w, m);
        for (int i = 0; i < 5; ++i) {
            w.frame();
            w.settle();
        }
        EXPECT_EQ(w.x->health, k.x_health);
    }
}

// A die of six faces D at (2, 3), beside the striker A; what an AI's preview of A's blow on it
// weighs: for a die of A's side a low face (0 to 2) is the good roll, a high one the bad; for a
// die of A's foes the other way round.
TEST(DiceBehavior, APreviewOfABlowWeighsTheFaceForTheStrikersSide) {
    struct Case {
        const char* what;
        bool die_on_strikers_side;
        int32_t face;
        bool good;
    };
    const Case cases[] = {
        {"own die, low face", true, 0, true},
        {"own die, the highest low face", true, 2, true},
        {"own die, high face", true, 3, false},
        {"foe's die, low face", false, 1, false},
        {"foe's die, high face", false, 5, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Objects w;
        Character* d = w.object("DiceBehavior", "{ dice_size 6 }", {2, 3});
        d->faction = d->native_faction = d->base_faction = k.die_on_strikers_side ? w.a->faction : int16_t{2};
        auto* die = d->GetComponent<brennic::passives::DiceBehavior>();
        ASSERT_NE(die, nullptr);
        die->stacks = k.face;
        DamageInstance blow = w.blow(3);
        blow.AddEffect("Poison", 2, 1.0, false);
        const std::vector<brennic::characters::SpeculatedHit> seen = d->SpeculateDamage(blow, true, false);
        ASSERT_FALSE(seen.empty());
        const brennic::characters::SpeculatedHit& h = seen.front();
        EXPECT_EQ(h.amount, 0.0) << "a preview of a die takes no damage";
        EXPECT_EQ(h.additive_value, k.good ? 999999.0 : -999999.0);
        if (k.good) {
            EXPECT_GT(h.buff_value, 0.0);
            EXPECT_EQ(h.knockback_x, 10) << "flies far";
        } else {
            EXPECT_GT(h.debuff_value, 0.0);
            EXPECT_EQ(h.knockback_x, 0) << "goes nowhere";
        }
        EXPECT_EQ(d->health, 20) << "a preview leaves the die as it was";
    }
}

// A real physical blow sends a die far along the blow and makes it hit hard where it lands; a
// spell hit does neither. Its face is drawn as it arrives, one of its size's.
TEST(DiceBehavior, ARealPhysicalBlowSendsItFarAndItsFaceIsOneOfItsSize) {
    for (int size : {1, 2, 6}) {
        Objects w;
        Character* d = w.object("DiceBehavior", "{ dice_size " + std::to_string(size) + " }", {2, 3});
        auto* die = d->GetComponent<brennic::passives::DiceBehavior>();
        ASSERT_NE(die, nullptr);
        EXPECT_GE(die->face(), 0);
        EXPECT_LT(die->face(), size);
    }
    // The push the blow leaves on the die and the damage it does where it lands; a blow with 2
    // stacks of "BonusKnockbackDamage" adds them.
    struct Case {
        const char* what;
        int32_t type;
        int bonus;
        std::string push;
        int collision;
    };
    const Case cases[] = {
        {"a physical blow", damage_type::physical, 0, "10,0", 5},
        {"a physical spell with bonus knockback damage", damage_type::physical_spell, 2, "10,0", 7},
        {"a spell", damage_type::spell, 0, "0,0", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Objects w;
        Character* d = w.object("DiceBehavior", "{ dice_size 6 }", {4, 3});
        DamageInstance blow = w.blow(1, k.type);
        if (k.bonus) blow.AddEffect("BonusKnockbackDamage", k.bonus, 1.0, false);
        d->ReceiveDamage(blow);
        EXPECT_EQ(vec(d->grid_object->knockback), k.push);
        EXPECT_EQ(d->knockback.damage_override, k.collision);
    }
    Objects w;
    Character* d = w.object("DiceBehavior", "{ dice_size 6 knockback_damage 3 }", {4, 3});
    d->ReceiveDamage(w.blow(1));
    EXPECT_EQ(d->knockback.damage_override, 3) << "the data's damage";
}

// A blow that hurts the die rolls its next face at once, from the rules' stream, whether or not
// anything draws it; the face it shows changes only where its tumble lands (its art's "roll") or,
// at the latest, once the battle is idle. A preview rolls nothing.
TEST(DiceBehavior, ABlowRollsTheNextFaceWhichShowsOnceTheDieLands) {
    Objects w;
    Character* d = w.object("DiceBehavior", "{ dice_size 6 }", {4, 3});
    auto* die = d->GetComponent<brennic::passives::DiceBehavior>();
    ASSERT_NE(die, nullptr);
    EXPECT_EQ(die->next_face, -1);
    DamageInstance preview = w.blow(1);
    die->OnReceivedDamage(preview, true);
    EXPECT_EQ(die->next_face, -1) << "a preview rolls nothing";
    for (bool landed_by_art : {true, false}) {
        SCOPED_TRACE(landed_by_art ? "its tumble lands" : "the battle goes idle");
        // A face no roll gives, so that a new one shows for certain.
        die->stacks = 99;
        const brennic::Random before = brennic::thread_random;
        d->ReceiveDamage(w.blow(1));
        ASSERT_GE(die->next_face, 0);
        ASSERT_LT(die->next_face, 6);
        EXPECT_FALSE(before.s0 == brennic::thread_random.get().s0 && before.s1 == brennic::thread_random.get().s1) << "drawn from the rules' stream";
        EXPECT_EQ(die->face(), 99) << "the old face shows while it tumbles";
        const int32_t rolled = die->next_face;
        die->BeginRolling();
        if (landed_by_art) die->Roll();
        else w.rest();
        EXPECT_EQ(die->face(), rolled);
        EXPECT_EQ(die->next_face, -1);
        EXPECT_FALSE(die->rolling);
    }
}

// A die whose data gives it no size is warned of by name as it is made, and keeps the face it
// was given through every roll; a die with a size says nothing.
TEST(DiceBehavior, ADieWithoutASizeIsWarnedOfAndKeepsItsFace) {
    struct Case {
        const char* data;
        const char* fault;  // nullptr: no warning
    };
    const Case cases[] = {
        {"{ knockback_damage 3 }", "a die needs its \"dice_size\""},
        {"{ dice_size six }", "its \"dice_size\" is not a number"},
        {"{ dice_size 0 }", "its \"dice_size\" is under one face"},
        {"{ dice_size -2 }", "its \"dice_size\" is under one face"},
        {"{ dice_size 6 }", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        brennic::test::WarningCapture warnings;
        Objects w;
        Character* d = w.object("DiceBehavior", k.data, {2, 3});
        auto* die = d->GetComponent<brennic::passives::DiceBehavior>();
        ASSERT_NE(die, nullptr);
        if (!k.fault) {
            EXPECT_EQ(warnings.count_containing("DiceBehavior of"), 0u);
            EXPECT_EQ(die->dice_size, 6);
            continue;
        }
        ASSERT_EQ(warnings.texts.size(), 1u);
        EXPECT_NE(warnings.texts[0].find("DiceBehavior of " + d->name + ": " + k.fault), std::string::npos)
            << warnings.texts[0];
        die->stacks = 4;
        for (int i = 0; i < 5; ++i) die->Roll();
        EXPECT_EQ(die->face(), 4) << "no size, no new face";
        EXPECT_FALSE(die->rolling);
    }
}

// What the dicer's rules ask its art to show: the frames its children stop at, the children that
// play, and the palette row its colours come from.
struct DicerLook : brennic::characters::CharacterLook {
    const Character* who = nullptr;
    std::map<std::string, int32_t> frames;
    std::vector<std::string> playing;
    int32_t palette = -1;
    void show_child_frame(Character& c, const std::string& child, int32_t frame) override {
        if (&c == who) frames[child] = frame;
    }
    void play_child(Character& c, const std::string& child) override {
        if (&c == who) playing.push_back(child);
    }
    void set_palette(Character& c, int32_t row) override {
        if (&c == who) palette = row;
    }
};

// The dicer D's art through the battle's update and prerender: its die Z, a battle object, is its
// partner. The forehead shows the die's face (counted from 1) while the die is on the board or
// taken back, the planned throw shows on the child "dice", and the face's row colours the art;
// while the die rolls the forehead plays and the colours run through the rows one a frame.
TEST(DicerArt, ItsForeheadShowsItsDiesFaceAndItsColoursRunWhileTheDieRolls) {
    Objects w;
    DicerLook look;
    brennic::characters::set_character_look(*w.director, &look);
    Character* dicer = w.cat("D", {6, 3}, 3);
    look.who = dicer;
    auto* art = static_cast<brennic::passives::DicerArt*>(w.attach("DicerArt", dicer, "[10 11 12 13 14 15 16]"));
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(look.palette, 10) << "drawn in its first row from the start";
    EXPECT_EQ(art->palette_count(), 7);
    const auto show = [&] {
        look.playing.clear();
        w.frame();
        w.scene->run_phase(brennic::kPrerender);
    };
    // Until its brain plans a throw, the dice show the frame after the six faces.
    show();
    EXPECT_EQ(look.frames["dice"], 6);
    // Without a partner or a brain there is no face to show.
    art->face = 2;
    show();
    EXPECT_EQ(look.frames["forehead"], 0);
    EXPECT_EQ(look.frames["dice"], 2) << "the planned throw";
    EXPECT_EQ(look.palette, 10);

    auto* buddy = static_cast<brennic::passives::Buddy*>(w.attach("Buddy", dicer, "{ obj nobody }"));
    ASSERT_NE(buddy, nullptr);
    Character* z = w.object("DiceBehavior", "{ dice_size 6 }", {4, 3});
    auto* die = z->GetComponent<brennic::passives::DiceBehavior>();
    ASSERT_NE(die, nullptr);
    buddy->buddy = brennic::PooledHandle<Character>(z);
    buddy->has_buddy = true;
    struct Case {
        const char* what;
        bool on_board, taken_back;
        int32_t face, forehead, palette;
    };
    const Case cases[] = {
        {"on the board", true, false, 3, 4, 14},
        {"face 0", true, false, 0, 1, 11},
        {"taken off the board by the dicer", false, true, 5, 6, 16},
        {"gone from the board", false, false, 5, 0, 10},
    };
    const auto check = [&](const Case& k) {
        SCOPED_TRACE(k.what);
        if (!k.on_board && z->grid_object->is_on_grid()) z->grid_object->RemoveFromGrid(false);
        die->absorbed = k.taken_back;
        die->stacks = k.face;
        show();
        EXPECT_EQ(look.frames["forehead"], k.forehead);
        EXPECT_EQ(art->shown_face, k.forehead);
        EXPECT_EQ(look.palette, k.palette);
        EXPECT_TRUE(look.playing.empty());
    };
    check(cases[0]);
    check(cases[1]);
    // The die rolls (its art's first frame of the tumble says so): from the face's row, one row
    // further each frame, round the seven.
    die->stacks = 4;
    show();
    EXPECT_EQ(art->palette_index, 5);
    die->BeginRolling();
    for (int32_t expected : {6, 0, 1}) {
        show();
        EXPECT_EQ(look.playing, std::vector<std::string>{"forehead"});
        EXPECT_EQ(art->palette_index, expected);
        EXPECT_EQ(look.palette, 10 + expected);
    }
    die->Roll();
    show();
    EXPECT_TRUE(look.playing.empty()) << "landed";
    EXPECT_EQ(look.palette, 15);
    check(cases[2]);
    check(cases[3]);
    brennic::characters::set_character_look(*w.director, nullptr);
}

// The asteroid O (a bounce of 2) is pushed a cell to the right from `from` into what the row puts
// at (5, 3), or against the board's edge; where it comes to rest, every sense the draw may give
// allowed.
TEST(AsteroidKnockbackBounce, APushThatIsStoppedBouncesBackAlongTheMirroredWay) {
    struct Case {
        const char* what;
        bool passive;
        iVec2D from;
        char at_5_3;  // 's' a static character, 'c' a plain one, '-' nothing
        std::vector<iVec2D> rests;
    };
    const Case cases[] = {
        {"into a static wall: always back", true, {4, 3}, 's', {{2, 3}}},
        {"against the edge: always back", true, {9, 3}, '-', {{7, 3}}},
        {"into another: back, or at it again and no more", true, {4, 3}, 'c', {{2, 3}, {4, 3}}},
        {"a push that is not stopped", true, {3, 3}, '-', {{4, 3}}},
        {"without the passive", false, {4, 3}, 's', {{4, 3}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        push_yard::Yard y;
        y.p->grid_object->Move({2, 7}, true, false);
        y.o->grid_object->Move(k.from, true, false);
        if (k.at_5_3 != '-') y.b.cat("B", {5, 3}, 2)->is_static = k.at_5_3 == 's';
        if (k.passive) {
            Passive* p = y.b.attach("AsteroidKnockbackBounce", y.o);
            ASSERT_NE(p, nullptr);
            p->stacks = 2;
        }
        y.b.frame();
        y.push(y.p, 1);
        const iVec2D rest = y.o->position();
        EXPECT_NE(std::find(k.rests.begin(), k.rests.end(), rest), k.rests.end()) << vec(rest);
    }
}

// Two clouds that take no turns, of 3 and 2 rounds, while the turn controller runs the battle's
// rounds: each round's end counts both down once, whichever cloud hears it first; the one with a
// round left shows its small look, and each goes when its last round ends.
TEST(GasCloudBehavior2, EveryCloudCountsDownOnceARoundTogetherAndShrinksForItsLast) {
    Objects m;
    Character* big = m.object("GasCloudBehavior2", "3", {5, 5}, TacticsLayer::Gas);
    Character* small = m.object("GasCloudBehavior2", "2", {7, 7}, TacticsLayer::Gas);
    for (Character* c : {big, small}) c->turn_order.takes_turns = false;
    auto cloud = [](Character* c) { return c->entity->GetComponent<brennic::passives::GasCloudBehavior2>(); };
    auto state = [&](Character* c) {
        return c->dead ? std::string("gone") : num(cloud(c)->stacks) + c->facing_suffix;
    };
    m.control->battle_began = true;
    m.control->start_delay = -1.0;
    std::vector<std::string> rounds;
    int32_t seen = -1;
    for (int step = 0; step < 3000 && m.control->round < 4; ++step) {
        brennic::FixedStepper(*m.director).step(1);
        if (m.control->round != seen) {
            seen = m.control->round;
            rounds.push_back(num(seen) + ": " + state(big) + " " + state(small));
        }
    }
    const std::vector<std::string> expected = {"1: 3F 2F", "2: 2F 1SmallF", "3: 1SmallF gone", "4: gone gone"};
    EXPECT_EQ(rounds, expected);
}

// Fire on the cloud over X sets it off: the cloud leaves the board at once, and the blast lands a
// moment later, burning X beneath it and carrying fire into its neighbours, where a second cloud
// bursts in turn. Wind only blows a cloud away, and blows do not push one.
TEST(GasCloudBehavior2, FireSetsItOffAndTheBlastBurnsItsCellAndSpreadsFire) {
    Objects m;
    Character* over_x = m.object("GasCloudBehavior2", "3", {3, 3}, TacticsLayer::Gas);
    Character* beside = m.object("GasCloudBehavior2", "3", {4, 3}, TacticsLayer::Gas);
    Character* far = m.object("GasCloudBehavior2", "3", {7, 3}, TacticsLayer::Gas);
    Character* y = m.cat("Y", {5, 3}, 2);
    m.frame();
    over_x->ReceiveDamage(m.blow(1, damage_type::physical, 4));
    EXPECT_EQ(vec(over_x->grid_object->knockback), "0,0") << "blows do not push a cloud";
    over_x->ReceiveDamage(m.blow(1, damage_type::spell, 0, Element::fire));
    EXPECT_TRUE(over_x->grid_object->removed);
    EXPECT_EQ(m.x->health, 20) << "the blast lands after the art's moment";
    for (int i = 0; i < 20; ++i) m.frame();
    EXPECT_EQ(m.x->health, 15) << "the blast's 5 on its own cell; the spread of fire does no harm";
    EXPECT_TRUE(beside->grid_object->removed) << "the fire carried into the neighbour sets that cloud off";
    EXPECT_EQ(y->health, 20) << "beside the second cloud: fire, no harm";
    EXPECT_FALSE(far->grid_object->removed);

    Objects w;
    Character* windy = w.object("GasCloudBehavior2", "3", {3, 3}, TacticsLayer::Gas);
    windy->ReceiveDamage(w.blow(1, damage_type::spell, 0, Element::wind));
    for (int i = 0; i < 20; ++i) w.frame();
    EXPECT_TRUE(windy->grid_object->removed);
    EXPECT_EQ(w.x->health, 20);
}

const char* kBombBlast =
    "Blast { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 4 type spell elements fire } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[0 0] [1 0]] knockback_mode zero } } ";

// The bomb B at (2, 3), facing X: fire sets off its blast once (its own fire landing on it sets
// off nothing more, and takes it off the board); water defuses it.
TEST(BombBehavior, FireSetsOffItsBlastOnceAndWaterDefusesIt) {
    struct Case {
        const char* what;
        Element element;
        int x_health;
        bool dead;
        bool off_board;
    };
    const Case cases[] = {
        {"fire", Element::fire, 16, false, true},
        {"water", Element::water, 20, true, false},
        {"a plain blow", Element::none, 20, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Objects m(kBombBlast);
        Character* bomb = m.object("BombBehavior", "", {2, 3});
        bomb->basic_attack = m.own(bomb, "Blast");
        bomb->facing = {1, 0};
        bomb->corpse_popped = true;
        DamageInstance blow = m.blow(0, damage_type::physical, 3, k.element);
        bomb->ReceiveDamage(blow);
        if (k.element == Element::fire) {
            EXPECT_EQ(vec(bomb->grid_object->knockback), "0,0") << "fire takes the push away";
            EXPECT_FALSE(bomb->corpse_popped);
        }
        for (int i = 0; i < 10; ++i) {
            m.settle();
            bomb->FinishCast(false);
            m.frame();
        }
        EXPECT_EQ(m.x->health, k.x_health);
        EXPECT_EQ(bomb->dead, k.dead);
        EXPECT_EQ(bomb->grid_object->removed, k.off_board);
    }
}

// Water reaching a bomb before it has started, as it is laid in a puddle, defuses it without a
// death to watch; one that stood on the board dies as anything dies.
TEST(BombBehavior, ABombDefusedBeforeItStartsGoesQuietly) {
    for (bool started : {false, true}) {
        SCOPED_TRACE(started ? "started" : "not started");
        Objects m(kBombBlast);
        m.grid->tile_at({6, 6}, TacticsLayer::Tiles)->ReplaceWith("WaterTile", false);
        Character* bomb = m.add_character("BombBehavior", {6, 5}, 3);
        bomb->kind = brennic::characters::CharacterKind::object;
        bomb->inanimate = true;
        ASSERT_NE(m.attach("BombBehavior", bomb), nullptr);
        if (started) m.frame();
        bomb->grid_object->Move({6, 6}, false, false);
        EXPECT_TRUE(bomb->dead);
        EXPECT_EQ(bomb->death_animation_started, !started);
    }
}

// An overlay that counts the areas shown.
struct Overlay : brennic::ai::PreviewOverlay {
    int shown = 0;
    void show(const brennic::Component&, const brennic::ai::AbilityPreview& preview) override {
        if (!preview.outlines.empty() || !preview.pieces.empty()) ++shown;
    }
};

// While it stands, the bomb shows where its blast will land, every frame; once it is dead, never.
TEST(BombBehavior, ItShowsWhereItsBlastWillLandWhileItStands) {
    Objects m(kBombBlast);
    Overlay overlay;
    brennic::ai::set_preview_overlay(*m.director, &overlay);
    Character* bomb = m.object("BombBehavior", "", {2, 3});
    bomb->basic_attack = m.own(bomb, "Blast");
    auto* brain = m.scene->AddComponent<bound_test::DicerBrain>(bomb->entity);
    brain->init(bomb, RukObject::shared_null);
    bomb->brain = brain;
    m.frame();
    overlay.shown = 0;
    m.frame();
    m.frame();
    EXPECT_GE(overlay.shown, 2) << "a frame, a preview";
    bomb->Die(false, nullptr, false);
    overlay.shown = 0;
    m.frame();
    m.frame();
    EXPECT_EQ(overlay.shown, 0);
    brennic::ai::set_preview_overlay(*m.director, nullptr);
}

}  // namespace
}  // namespace battle_objects_test
