// The demo's items that bring a family of passives into play, each worn by a demo cat in the
// alley's battle: the battle is played (every fighter hunts) until the routine that raises the
// item's hook has run (a blow lands, a kill, a walk), and what the item does is read off the board
// and held against the same battle fought without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {
namespace {

constexpr int64_t kStepLimit = 60000;

struct Worn {
    size_t cat;
    int32_t slot;
    std::string item;
};

std::unique_ptr<DemoBattle> dressed_battle(const std::vector<Worn>& worn) {
    return std::make_unique<DemoBattle>(Options{.dress_cat = [worn](CatData& cat, size_t i) {
        int32_t id = 9100;
        for (const Worn& w : worn)
            if (w.cat == i) {
                items::Equipment piece(w.item);
                piece.id = id++;
                cat.equipment[w.slot] = piece;
            }
    }});
}

// Bramble with the weapon, and the trinket when it is worn.
std::vector<Worn> armed(const char* weapon, bool worn, const char* trinket) {
    std::vector<Worn> pieces{{0, Equipment::kWeapon, weapon}};
    if (worn) pieces.push_back({0, Equipment::kTrinket, trinket});
    return pieces;
}

// The foe named by the first trace line from `from` on in which `who` strikes one ("Bramble
// NailStab Pigeon(6,3)"); empty when there is none.
std::string foe_struck(const std::vector<std::string>& trace, size_t from, const std::string& who) {
    for (size_t i = from; i < trace.size(); ++i) {
        std::istringstream words(trace[i]);
        std::string actor, what, foe, more;
        if (!(words >> actor >> what >> foe) || (words >> more)) continue;
        if (actor != who || what == "walks" || what == "health" || what == "cannot") continue;
        if (foe.find('(') != std::string::npos) return foe;
    }
    return {};
}

// Bramble's first blow on a foe, played on until it has landed: the foe, and how much Bramble's
// health rose in the step it landed in.
struct Blow {
    Character* foe = nullptr;
    int32_t brambles_gain = 0;
};
Blow brambles_first_blow(DemoBattle& b) {
    std::string foe;
    EXPECT_TRUE(b.run_until([&] { return !(foe = foe_struck(b.services.trace, 0, "Bramble")).empty(); }, kStepLimit));
    Blow blow{b.find(foe), 0};
    Character* bramble = b.find("Bramble");
    if (!blow.foe || !bramble) {
        ADD_FAILURE() << "the foe " << foe << " or Bramble is gone";
        return {};
    }
    const int32_t before = blow.foe->health;
    for (int i = 0; i < 2000 && blow.foe->health >= before && !blow.foe->dead; ++i) {
        const int32_t own = bramble->health;
        b.step();
        blow.brambles_gain = bramble->health - own;
    }
    EXPECT_TRUE(blow.foe->health < before || blow.foe->dead) << "the blow on " << foe << " never landed";
    return blow;
}

// How much health the foe of Bramble's first blow lost to it (-1: no blow landed).
int32_t damage_of_brambles_first_blow(DemoBattle& b) {
    std::string foe;
    if (!b.run_until([&] { return !(foe = foe_struck(b.services.trace, 0, "Bramble")).empty(); }, kStepLimit)) return -1;
    Character* struck = b.find(foe);
    if (!struck) return -1;
    const int32_t before = struck->health;
    for (int i = 0; i < 2000 && struck->health >= before && !struck->dead; ++i) b.step();
    return before - struck->health;
}

int bleed_after_brambles_first_blow(DemoBattle& b) {
    const Blow blow = brambles_first_blow(b);
    return blow.foe ? blow.foe->status_stacks("Bleed") : -1;
}

// How much Bramble's health rose in the step its first kill happened in (-1: no kill).
int32_t brambles_health_gain_at_first_kill(DemoBattle& b) {
    const auto kill_line = [&] {
        return std::any_of(b.services.trace.begin(), b.services.trace.end(),
                           [](const std::string& l) { return l.rfind("dies ", 0) == 0 && l.size() > 11 && l.substr(l.size() - 11) == " by Bramble"; });
    };
    for (int64_t i = 0; i < kStepLimit; ++i) {
        Character* bramble = b.find("Bramble");
        if (!bramble) return -1;
        const int32_t before = bramble->health;
        b.step();
        if (kill_line()) return bramble->health - before;
    }
    return -1;
}

// How many turns have begun so far.
size_t turns_begun(const DemoBattle& b) {
    return std::count_if(b.services.trace.begin(), b.services.trace.end(), [](const std::string& l) { return l.rfind("turn ", 0) == 0; });
}

struct FamilyCase {
    const char* family;
    const char* item;
    std::function<void(bool worn)> check;
};

TEST(DemoItemFamilies, EachItemDoesWhatItsFamilyDoesInTheAlleysBattle) {
    // The items' passives are built by their class names, as the running game builds them.
    const test::PassivesByName installed;
    const FamilyCase cases[] = {
        // Dealt damage modifiers: the thorny switch's blows carry Bleed, the weapon's own attack none.
        {"Dealt damage modifiers", "ThornySwitch",
         [](bool worn) {
             std::unique_ptr<DemoBattle> battle = dressed_battle({{0, Equipment::kWeapon, worn ? "ThornySwitch" : "RustyNail"}});
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             EXPECT_EQ(bleed_after_brambles_first_blow(b), worn ? 1 : 0);
         }},
        // Status application modifiers: the nettle leaf adds a stack to the Bleed the switch leaves.
        {"Status application modifiers", "NettleLeaf",
         [](bool worn) {
             std::unique_ptr<DemoBattle> battle = dressed_battle(armed("ThornySwitch", worn, "NettleLeaf"));
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             EXPECT_EQ(bleed_after_brambles_first_blow(b), worn ? 2 : 1);
         }},
        // Death and kill triggers: the trophy whisker heals its wearer by 4 as it kills (up to its
        // maximum).
        {"Death and kill triggers", "TrophyWhisker",
         [](bool worn) {
             // With the switch Bramble lands the last blow on the nearer pigeon.
             std::unique_ptr<DemoBattle> battle = dressed_battle(armed("ThornySwitch", worn, "TrophyWhisker"));
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             const int32_t gain = brambles_health_gain_at_first_kill(b);
             ASSERT_GE(gain, 0) << "Bramble killed nobody";
             Character* bramble = b.find("Bramble");
             ASSERT_NE(bramble, nullptr);
             if (worn) {
                 EXPECT_GT(gain, 0) << "Bramble was hurt when it killed";
                 EXPECT_EQ(gain, std::min(4, bramble->max_health - (bramble->health - gain)));
             } else {
                 EXPECT_EQ(gain, 0);
             }
         }},
        // Tile trails: grass springs up on the cell the seed pouch's wearer walks off.
        {"Tile trails and tile spreading", "SeedPouch",
         [](bool worn) {
             std::unique_ptr<DemoBattle> battle = dressed_battle(worn ? std::vector<Worn>{{1, Equipment::kTrinket, "SeedPouch"}} : std::vector<Worn>{});
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             Character* soot = b.find("Soot");
             ASSERT_NE(soot, nullptr);
             const iVec2D start = soot->position();
             const std::string ground_before = b.grid->tile_at(start, TacticsLayer::Tiles)->type_name();
             ASSERT_TRUE(b.run_until([&] { return soot->position() != start || soot->dead; }, kStepLimit)) << "Soot never walked";
             ASSERT_TRUE(b.run_until([&] { return !soot->casting; }, 2000));
             const std::string ground_after = b.grid->tile_at(start, TacticsLayer::Tiles)->type_name();
             if (worn) {
                 ASSERT_NE(ground_before, "GrassTile") << "the alley gave Soot a grass cell to start on";
                 EXPECT_EQ(ground_after, "GrassTile");
             } else {
                 EXPECT_EQ(ground_after, ground_before);
             }
         }},
        // Status combinators: the yarn tangle's blows leave one of its pool's statuses, never both.
        {"Status combinators", "YarnTangle",
         [](bool worn) {
             std::unique_ptr<DemoBattle> battle = dressed_battle(armed("RustyNail", worn, "YarnTangle"));
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             const Blow blow = brambles_first_blow(b);
             ASSERT_NE(blow.foe, nullptr);
             const int bleed = blow.foe->status_stacks("Bleed"), weakness = blow.foe->status_stacks("Weakness");
             EXPECT_EQ(bleed + weakness, worn ? 1 : 0) << "Bleed " << bleed << ", Weakness " << weakness;
         }},
        // Leech and damage-report statuses: the vampire fang heals Bramble by 2 as its blow hurts.
        {"Leech and damage-report statuses", "VampireFang",
         [](bool worn) {
             std::unique_ptr<DemoBattle> battle = dressed_battle(armed("RustyNail", worn, "VampireFang"));
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             Character* bramble = b.find("Bramble");
             ASSERT_NE(bramble, nullptr);
             const Blow blow = brambles_first_blow(b);
             ASSERT_NE(blow.foe, nullptr);
             ASSERT_LT(bramble->health - blow.brambles_gain, bramble->max_health) << "Bramble was unhurt when it struck";
             EXPECT_EQ(blow.brambles_gain, worn ? std::min(2, bramble->max_health - (bramble->health - blow.brambles_gain)) : 0);
         }},
        // Autocast passives: as Bramble's turns begin the squeaky mouse hisses now and then, and only
        // the foes beside Bramble take fright.
        {"Autocast passives", "SqueakyMouse",
         [](bool worn) {
             std::unique_ptr<DemoBattle> battle =
                 dressed_battle(worn ? std::vector<Worn>{{0, Equipment::kTrinket, "SqueakyMouse"}} : std::vector<Worn>{});
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             Character* bramble = b.find("Bramble");
             ASSERT_NE(bramble, nullptr);
             Character* frightened = nullptr;
             const auto brambles_turns = [&] {
                 return std::count(b.services.trace.begin(), b.services.trace.end(), std::string("turn Bramble"));
             };
             b.run_until(
                 [&] {
                     for (Character* c : b.characters())
                         if (!c->dead && !c->cat && c->status_stacks("Fear") > 0) frightened = c;
                     return frightened != nullptr || brambles_turns() >= 8 || bramble->dead;
                 },
                 kStepLimit);
             if (!worn) {
                 EXPECT_EQ(frightened, nullptr) << "nobody else hisses";
                 return;
             }
             ASSERT_NE(frightened, nullptr) << "the mouse never squeaked in " << brambles_turns() << " turns";
             const iVec2D a = frightened->position(), c = bramble->position();
             EXPECT_LE(std::abs(a.x - c.x) + std::abs(a.y - c.y), 1) << b.label(*frightened) << " is not beside Bramble";
             EXPECT_GE(bramble->mana, 0);
         }},
        // Imbue attack statuses: the whetstone makes Bramble's first blow of the battle leave 2
        // Bleed, where the rusty nail's own blow leaves none.
        {"Imbue attack statuses", "Whetstone",
         [](bool worn) {
             std::unique_ptr<DemoBattle> battle = dressed_battle(armed("RustyNail", worn, "Whetstone"));
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             Character* bramble = b.find("Bramble");
             ASSERT_NE(bramble, nullptr);
             EXPECT_EQ(bramble->status_stacks("ImbueBleed"), worn ? 2 : 0) << "as the battle began";
             EXPECT_EQ(bleed_after_brambles_first_blow(b), worn ? 2 : 0);
             // The first blow used the whetstone up once its cast was done.
             ASSERT_TRUE(b.run_until([&] { return !bramble->casting; }, 2000));
             EXPECT_EQ(bramble->status_stacks("ImbueBleed"), 0);
         }},
        // Ally support passives: as Bramble kills, the tin whistle gives each of its allies 1
        // strength, and Bramble none.
        {"Ally support passives and auras", "TinWhistle",
         [](bool worn) {
             // With the switch Bramble lands the last blow on the nearer pigeon.
             std::unique_ptr<DemoBattle> battle = dressed_battle(armed("ThornySwitch", worn, "TinWhistle"));
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             Character* bramble = b.find("Bramble");
             ASSERT_NE(bramble, nullptr);
             // The strength of each of Bramble's living allies, by name.
             const auto strength_of_the_others = [&] {
                 std::string out;
                 for (Character* c : b.characters())
                     if (c->cat && c != bramble && !c->dead) out += b.label(*c) + " " + std::to_string(c->status_stacks("StrengthUp")) + " ";
                 return out;
             };
             ASSERT_EQ(strength_of_the_others(), "Marigold 0 Pickle 0 Soot 0 ");
             ASSERT_GE(brambles_health_gain_at_first_kill(b), 0) << "Bramble killed nobody";
             const std::string after = strength_of_the_others();
             ASSERT_FALSE(after.empty()) << "Bramble's allies are all gone";
             std::istringstream allies(after);
             for (std::string name, stacks; allies >> name >> stacks;) EXPECT_EQ(stacks, worn ? "1" : "0") << name;
             EXPECT_EQ(bramble->status_stacks("StrengthUp"), 0);
         }},
        // Turn-counted statuses: the flower bud opens as Bramble's third turn begins, with 2
        // strength; through its first two turns Bramble has none.
        {"Turn-counted statuses", "FlowerBud",
         [](bool worn) {
             std::unique_ptr<DemoBattle> battle =
                 dressed_battle(worn ? std::vector<Worn>{{0, Equipment::kTrinket, "FlowerBud"}} : std::vector<Worn>{});
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             Character* bramble = b.find("Bramble");
             ASSERT_NE(bramble, nullptr);
             const auto brambles_turns = [&] {
                 return std::count(b.services.trace.begin(), b.services.trace.end(), std::string("turn Bramble"));
             };
             int early_strength = 0;
             ASSERT_TRUE(b.run_until(
                 [&] {
                     if (brambles_turns() <= 2) early_strength = std::max(early_strength, bramble->status_stacks("StrengthUp"));
                     return brambles_turns() >= 4 || bramble->dead;
                 },
                 kStepLimit));
             ASSERT_FALSE(bramble->dead) << "Bramble fell before its fourth turn";
             EXPECT_EQ(early_strength, 0) << "the bud opened before Bramble's third turn";
             EXPECT_EQ(bramble->status_stacks("StrengthUp"), worn ? 2 : 0);
             EXPECT_EQ(bramble->status_stacks("LateBloomer"), 0) << "the bud stays after it has opened";
         }},
        // Ability replacement: with the amber bead Bramble's basic attack is the zap, and it
        // strikes with it; without it Bramble strikes with its paw.
        {"Ability replacement and conjured abilities", "AmberBead",
         [](bool worn) {
             std::unique_ptr<DemoBattle> battle =
                 dressed_battle(worn ? std::vector<Worn>{{0, Equipment::kTrinket, "AmberBead"}} : std::vector<Worn>{});
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             Character* bramble = b.find("Bramble");
             ASSERT_NE(bramble, nullptr);
             ASSERT_NE(bramble->basic_attack, nullptr);
             EXPECT_EQ(bramble->basic_attack->name, worn ? "BasicZap" : "BasicMelee");
             const Blow blow = brambles_first_blow(b);
             ASSERT_NE(blow.foe, nullptr);
             const auto struck_with = [&](const std::string& attack) {
                 return std::any_of(b.services.trace.begin(), b.services.trace.end(),
                                    [&](const std::string& l) { return l.rfind("Bramble " + attack + " ", 0) == 0; });
             };
             EXPECT_EQ(struck_with("BasicZap"), worn);
             EXPECT_EQ(struck_with("BasicMelee"), !worn);
         }},
        // Kill reports: the bone charm gives Bramble 2 shield in the step its blow kills.
        {"Kill and damage-report statuses", "BoneCharm",
         [](bool worn) {
             // The nail leaves no Bleed: Bramble's first kill is one of its blows.
             std::unique_ptr<DemoBattle> battle = dressed_battle(armed("RustyNail", worn, "BoneCharm"));
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             Character* bramble = b.find("Bramble");
             ASSERT_NE(bramble, nullptr);
             const int32_t shield_before = bramble->shield;
             int32_t shield_at_blow = -1;
             const std::string killed_by_bramble = " by Bramble";
             ASSERT_TRUE(b.run_until(
                 [&] {
                     const bool killed = std::any_of(b.services.trace.begin(), b.services.trace.end(), [&](const std::string& l) {
                         return l.rfind("dies ", 0) == 0 && l.size() > killed_by_bramble.size() &&
                                l.compare(l.size() - killed_by_bramble.size(), killed_by_bramble.size(), killed_by_bramble) == 0;
                     });
                     if (!killed) shield_at_blow = bramble->shield;
                     return killed || bramble->dead;
                 },
                 kStepLimit));
             ASSERT_FALSE(bramble->dead) << "Bramble killed nobody";
             EXPECT_EQ(shield_at_blow, shield_before) << "Bramble's shield moved before its kill";
             EXPECT_EQ(bramble->shield - shield_at_blow, worn ? 2 : 0);
         }},
        // Weapon-bound statuses: the oil flask oils the weapon Bramble holds as the battle begins,
        // and the nail's blow, the weapon's own strike, deals 1 more than its 3.
        {"Weapon and item passives", "OilFlask",
         [](bool worn) {
             std::unique_ptr<DemoBattle> battle = dressed_battle(armed("RustyNail", worn, "OilFlask"));
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             Character* bramble = b.find("Bramble");
             ASSERT_NE(bramble, nullptr);
             EXPECT_EQ(bramble->status_stacks("CurrentWeaponDamageUp"), worn ? 1 : 0) << "as the battle began";
             ASSERT_NE(bramble->basic_attack, nullptr);
             EXPECT_EQ(bramble->basic_attack->name, "NailStab");
             EXPECT_TRUE(bramble->basic_attack->IsWeaponAbility()) << "the nail's strike is the weapon's";
             EXPECT_EQ(damage_of_brambles_first_blow(b), worn ? 4 : 3);
         }},
        // Delayed wind: the chime's blow leaves a gust on the foe's cell that strikes it half a
        // second later, before the battle moves on to the next turn. Bramble strikes the pigeon
        // from the cell above it with Soot standing below it: the gust deals 1 and knocks the
        // pigeon against Soot, and the bump costs each of them 1 more.
        {"Delayed wind", "WindChime",
         [](bool worn) {
             std::unique_ptr<DemoBattle> battle = dressed_battle(armed("RustyNail", worn, "WindChime"));
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             Character* bramble = b.find("Bramble");
             Character* soot = b.find("Soot");
             ASSERT_TRUE(bramble && soot);
             const Blow blow = brambles_first_blow(b);
             ASSERT_NE(blow.foe, nullptr);
             ASSERT_FALSE(blow.foe->dead) << "the blow alone killed " << b.label(*blow.foe);
             const iVec2D foe_at = blow.foe->position(), from = bramble->position(), behind = soot->position();
             ASSERT_EQ(foe_at - from, (iVec2D{0, 1})) << "Bramble struck from another side";
             ASSERT_EQ(behind - foe_at, (iVec2D{0, 1})) << "Soot is not behind the pigeon";
             const int32_t after_blow = blow.foe->health, soots = soot->health;
             const size_t turns = turns_begun(b);
             ASSERT_TRUE(b.run_until([&] { return turns_begun(b) > turns; }, 2000)) << "the next turn never began";
             EXPECT_EQ(after_blow - blow.foe->health, worn ? 2 : 0) << "between the blow and the next turn";
             EXPECT_EQ(soots - soot->health, worn ? 1 : 0) << "Soot, behind the pigeon";
         }},
        // Team casts from a pool: as Bramble's turn begins the music box has it zap a foe in reach,
        // and the zap leaves its turn whole, so it strikes or walks after it in the same turn.
        {"Metronome and team casts", "MusicBox",
         [](bool worn) {
             // The cats have the brains the game gives them, so the player's brain aims the zap.
             ai::install_brains();
             std::unique_ptr<DemoBattle> battle =
                 dressed_battle(worn ? std::vector<Worn>{{0, Equipment::kTrinket, "MusicBox"}} : std::vector<Worn>{});
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             Character* bramble = b.find("Bramble");
             ASSERT_NE(bramble, nullptr);
             const auto brambles_turns = [&] {
                 return std::count(b.services.trace.begin(), b.services.trace.end(), std::string("turn Bramble"));
             };
             size_t zapped_at = 0;
             b.run_until(
                 [&] {
                     if (bramble->casting && bramble->casting->name == "Zap" && !zapped_at) zapped_at = b.services.trace.size();
                     return zapped_at || brambles_turns() >= 6 || bramble->dead;
                 },
                 kStepLimit);
             if (!worn) {
                 EXPECT_EQ(zapped_at, 0u) << "Bramble zapped without the music box";
                 return;
             }
             ASSERT_GT(zapped_at, 0u) << "Bramble never zapped in " << brambles_turns() << " turns";
             ASSERT_EQ(b.services.trace.back(), "turn Bramble") << "the zap came after Bramble's turn began";
             const size_t turns = turns_begun(b);
             ASSERT_TRUE(b.run_until([&] { return turns_begun(b) > turns || bramble->dead; }, kStepLimit));
             bool acted = false;
             for (size_t i = zapped_at; i < b.services.trace.size(); ++i)
                 acted = acted || b.services.trace[i].rfind("Bramble walks", 0) == 0 || !foe_struck(b.services.trace, i, "Bramble").empty();
             EXPECT_TRUE(acted) << "Bramble did nothing after its zap in that turn";
         }},
        // Turn statuses: the boxing glove's status, from the battle's start, gives Bramble a second
        // act point as each of its turns begins, so after its first blow of a turn it can strike again.
        {"Basic-attack and turn statuses", "BoxingGlove",
         [](bool worn) {
             std::unique_ptr<DemoBattle> battle = dressed_battle(armed("RustyNail", worn, "BoxingGlove"));
             DemoBattle& b = *battle;
             ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
             Character* bramble = b.find("Bramble");
             ASSERT_NE(bramble, nullptr);
             EXPECT_EQ(bramble->status_stacks("ExtraBasicAttacks_Status"), worn ? 1 : 0) << "as the battle began";
             ASSERT_TRUE(b.run_until([&] { return !b.services.trace.empty() && b.services.trace.back() == "turn Bramble"; }, kStepLimit));
             EXPECT_EQ(bramble->act_points, worn ? 2 : 1) << "as Bramble's first turn began";
             const Blow blow = brambles_first_blow(b);
             ASSERT_NE(blow.foe, nullptr);
             ASSERT_TRUE(b.run_until([&] { return !bramble->casting; }, 2000));
             EXPECT_EQ(bramble->act_points, worn ? 1 : 0) << "after the blow";
             ASSERT_NE(bramble->basic_attack, nullptr);
             EXPECT_EQ(bramble->basic_attack->CastRefusal(false).empty(), worn) << bramble->basic_attack->CastRefusal(false);
         }},
    };
    for (const FamilyCase& c : cases)
        for (bool worn : {true, false}) {
            SCOPED_TRACE(std::string(c.family) + ": " + c.item + (worn ? " worn" : " not worn"));
            c.check(worn);
        }
}

// The strike a worn weapon brings is the weapon's own ability, so using it wears the weapon: the
// carved wand's first bolt leaves it one charge fewer.
TEST(DemoItemFamilies, AWornWeaponsStrikeWearsTheWeapon) {
    std::unique_ptr<DemoBattle> battle = dressed_battle({{0, Equipment::kWeapon, "CarvedWand"}});
    DemoBattle& b = *battle;
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* bramble = b.find("Bramble");
    ASSERT_NE(bramble, nullptr);
    ASSERT_NE(bramble->basic_attack, nullptr);
    ASSERT_EQ(bramble->basic_attack->name, "WandBolt");
    EXPECT_TRUE(bramble->basic_attack->IsWeaponAbility());
    const int32_t charges = bramble->cat->equipment[Equipment::kWeapon].durability;
    ASSERT_GT(charges, 1);
    ASSERT_GE(damage_of_brambles_first_blow(b), 0);
    ASSERT_TRUE(b.run_until([&] { return !bramble->casting; }, 2000));
    EXPECT_EQ(bramble->cat->equipment[Equipment::kWeapon].durability, charges - 1);
}

// The glass shard may snap on each blow it lands: fought until it breaks, it breaks in a step in
// which a foe lost health to Bramble's slash, never before Bramble has struck, and once broken it
// no longer gives Bramble its slash.
TEST(DemoItemFamilies, AGlassShardMaySnapOnABlowItLands) {
    std::unique_ptr<DemoBattle> battle = dressed_battle({{0, Equipment::kWeapon, "GlassShard"}});
    DemoBattle& b = *battle;
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* bramble = b.find("Bramble");
    ASSERT_NE(bramble, nullptr);
    ASSERT_NE(bramble->basic_attack, nullptr);
    ASSERT_EQ(bramble->basic_attack->name, "ShardSlash");
    Equipment& shard = bramble->cat->equipment[Equipment::kWeapon];
    const auto foes_health = [&] {
        int64_t sum = 0;
        for (Character* c : b.characters())
            if (!c->cat && !c->dead) sum += c->health;
        return sum;
    };
    const auto foes_standing = [&] {
        size_t n = 0;
        for (Character* c : b.characters()) n += !c->cat && !c->dead ? 1 : 0;
        return n;
    };
    const auto slashes = [&] {
        return std::count_if(b.services.trace.begin(), b.services.trace.end(),
                             [](const std::string& l) { return l.rfind("Bramble ShardSlash ", 0) == 0; });
    };
    bool broke_on_a_landed_blow = false;
    for (int64_t step = 0; step < kStepLimit && !(shard.flags & Equipment::kBroken) && !bramble->dead; ++step) {
        const int64_t before = foes_health();
        const size_t foes_before = foes_standing();
        b.step();
        if (shard.flags & Equipment::kBroken) {
            broke_on_a_landed_blow = foes_health() < before || foes_standing() < foes_before;
            EXPECT_GE(slashes(), 1) << "the shard broke before Bramble struck";
        }
    }
    ASSERT_TRUE(shard.flags & Equipment::kBroken) << "the shard never broke in " << slashes() << " slashes";
    EXPECT_TRUE(broke_on_a_landed_blow) << "it broke in a step in which no foe was hurt";
    EXPECT_EQ(shard.durability, 0);
    ASSERT_TRUE(b.run_until([&] { return !bramble->casting; }, 2000));
    b.step(2);
    EXPECT_TRUE(bramble->basic_attack == nullptr || bramble->basic_attack->name != "ShardSlash")
        << "the broken shard still gives its slash";
}

}  // namespace
}  // namespace brennic::demo_battle
