// Every character the demo defines has its art in the demo's SWFs: a missing clip is a fatal
// error when a level places the character, so a level that works today must not be the only
// guard. The clip each definition names (or the one a tileset draws it with) is exported, shows
// the fighter's animations each holding its moving part as "ani", its fall at death among them,
// and has a portrait.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {

RukObject demo_creature_art_ruk(const char* relative) {
    std::ifstream in(std::filesystem::path(QUILL_SOURCE_DIR) / "demo" / relative, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_FALSE(text.empty()) << relative;
    return RukObject::load_from_text(text);
}

// The symbols of the files the game loads, in the game's order.
art_shell::SymbolShell demo_creature_art_shell() {
    return art_shell::SymbolShell([] {
        std::vector<swf::SWF*> files;
        const RukObject list = demo_creature_art_ruk("swfs/swflist.ruk");
        for (const RukObject& name : list.child("game"))
            files.push_back(&art_shell::drawn_demo_swf("swfs/" + name.get_string()));
        return files;
    });
}

// The clips the demo draws its characters with: each definition's own, and the tilesets' stand-ins
// for them. Clips named with a leading "_" are put together from parts at run time.
// The fighters' clips; the clips of what lies on the board to be picked up (which fights no one and
// has no fighter's animations) go to `pickups` when it is given.
std::set<std::string> demo_character_clips(std::set<std::string>* pickups = nullptr) {
    std::set<std::string> clips;
    const RukObject characters = demo_creature_art_ruk("data/characters/characters.ruk");
    std::set<std::string> defined;
    for (const RukObject& c : characters) {
        if (!c.is_container()) continue;
        const std::string clip = c.child("graphics").child("movieclip").get_string_or("");
        if (c.child("properties").child("layer").get_string_or("") == "pickups") {
            if (pickups && !clip.empty()) pickups->insert(clip);
            continue;
        }
        defined.insert(c.name);
        if (!clip.empty() && clip[0] != '_') clips.insert(clip);
    }
    const RukObject tilesets = demo_creature_art_ruk("data/tilesets.ruk");
    for (const RukObject& tileset : tilesets)
        if (tileset.is_container())
            for (const RukObject& entry : tileset)
                if (!entry.is_container() && defined.contains(entry.name)) clips.insert(entry.get_string());
    return clips;
}

// A body without a fall of its own stands on, in its idle, until it is taken away: the fighter
// falls ("dying", animated) and then lies still ("dead"), in every facing its idle has.
void expect_a_fall(swf::MovieClip& fighter) {
    for (const char* side : {"", "F", "B"}) {
        if (!fighter.hasLabel(std::string("idle") + side)) continue;
        for (const std::string& label : {std::string("dying") + side, std::string("dead") + side}) {
            if (!fighter.hasLabel(label)) {
                ADD_FAILURE() << "no \"" << label << "\"";
                continue;
            }
            fighter.gotoAndStopLabel(label);
            auto* ani = dynamic_cast<swf::MovieClip*>(fighter.getChildByName("ani"));
            ASSERT_NE(ani, nullptr) << label;
            if (label.starts_with("dying")) { EXPECT_GT(ani->frameCount(), 1) << label << " is animated"; }
        }
    }
}

TEST(DemoCreatureArt, EveryCharacterTheDemoDefinesHasItsAnimationsAndPortrait) {
    art_shell::SymbolShell shell = demo_creature_art_shell();
    std::set<std::string> pickups;
    const std::set<std::string> clips = demo_character_clips(&pickups);
    // What lies on the board shows its frames on its art's child "coin".
    EXPECT_TRUE(pickups.contains("CoinPile") && pickups.contains("FoodPickup"));
    for (const std::string& clip : pickups) {
        ASSERT_TRUE(shell.has_symbol(clip)) << clip;
        std::unique_ptr<swf::DisplayObject> shown(shell.instantiate(clip));
        auto* art = dynamic_cast<swf::MovieClip*>(shown.get());
        ASSERT_NE(art, nullptr) << clip;
        art->gotoAndStop(0);
        auto* coin = dynamic_cast<swf::MovieClip*>(art->getChildByName("coin"));
        ASSERT_NE(coin, nullptr) << clip;
        EXPECT_GT(coin->frameCount(), 1) << clip;
    }
    // The cats of every class fight in the one cat clip, which falls in every facing too.
    {
        ASSERT_TRUE(shell.has_symbol("CatFighter"));
        std::unique_ptr<swf::DisplayObject> cat(shell.instantiate("CatFighter"));
        auto* fighter = dynamic_cast<swf::MovieClip*>(cat.get());
        ASSERT_NE(fighter, nullptr);
        ASSERT_TRUE(fighter->hasLabel("idleF") && fighter->hasLabel("idleB"));
        SCOPED_TRACE("CatFighter");
        expect_a_fall(*fighter);
    }
    // The meadow's vermin, the alley's crowd, the crows' queen in her own art and the foundry's die at
    // least, so the data was read at all.
    for (const char* expected : {"Rat", "RatKing", "Beetle", "Pigeon", "AlleyPigeon", "Raccoon", "CrowQueen", "Die"})
        EXPECT_TRUE(clips.contains(expected)) << expected;
    for (const std::string& clip : clips) {
        SCOPED_TRACE(clip);
        if (!shell.has_symbol(clip)) {
            ADD_FAILURE() << "no art for the clip \"" << clip << "\"";
            continue;
        }
        std::unique_ptr<swf::DisplayObject> shown(shell.instantiate(clip));
        auto* fighter = dynamic_cast<swf::MovieClip*>(shown.get());
        ASSERT_NE(fighter, nullptr);
        for (const char* label : {"idle", "attack", "hit"}) {
            ASSERT_TRUE(fighter->hasLabel(label)) << label;
            fighter->gotoAndStopLabel(label);
            auto* ani = dynamic_cast<swf::MovieClip*>(fighter->getChildByName("ani"));
            ASSERT_NE(ani, nullptr) << label;
            EXPECT_GT(ani->frameCount(), 1) << label << " is animated";
        }
        expect_a_fall(*fighter);
        // A tileset's stand-in may share the portrait of the definition it draws.
        if (shell.has_symbol(clip + "Portrait")) continue;
        bool stand_in_with_portrait = false;
        for (const std::string& other : clips)
            if (other != clip && clip.ends_with(other) && shell.has_symbol(other + "Portrait"))
                stand_in_with_portrait = true;
        EXPECT_TRUE(stand_in_with_portrait) << "no portrait for \"" << clip << "\"";
    }
}

// A burst no loaded file has is never drawn, and its hit lands at once with nothing to show for
// it: every spell of the demo would strike unseen.
TEST(DemoCreatureArt, EveryBurstTheDemosAbilitiesNameIsInTheLoadedArt) {
    art_shell::SymbolShell shell = demo_creature_art_shell();
    std::set<std::string> bursts;
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(QUILL_SOURCE_DIR) / "demo/data/abilities")) {
        const RukObject abilities = demo_creature_art_ruk(("data/abilities/" + file.path().filename().string()).c_str());
        for (const RukObject& ability : abilities)
            for (const char* key : {"particle", "affected_particle", "center_particle", "area_particle", "miss_particle"}) {
                const std::string clip = ability.child("graphics").child(key).get_string_or("none");
                if (clip != "none" && clip != "None") bursts.insert(clip);
            }
    }
    for (const char* expected : {"Hit", "Fire", "Fear"}) EXPECT_TRUE(bursts.contains(expected)) << expected;
    for (const std::string& clip : bursts)
        EXPECT_TRUE(shell.has_symbol(clip) || shell.has_symbol(clip + "F")) << "no art for the burst \"" << clip << "\"";
}

// The storms from the sky strike through clips of the demo's combat art: lightning, meteors, the
// beams of judgement and of the sun's flare, and the wind's gusts; and the spellweaver's magic
// missiles fly and burst through clips the rules name themselves. Without them each strike would
// land at once, unseen, and a missile would fly as a pebble.
TEST(DemoCreatureArt, TheStrikesFromTheSkyHaveTheirClipsInTheLoadedArt) {
    art_shell::SymbolShell shell = demo_creature_art_shell();
    for (const char* clip : {"Bolt", "MeteorFall", "HyperBeam", "Holybeam", "fx_windSpell", "MagicMissleBlast", "MagicMissileProjectile",
                             "MagicMissileProjectileSmall"})
        EXPECT_TRUE(shell.has_symbol(clip)) << "no art for the strike \"" << clip << "\"";
}

// Every definition of the demo's files of one data folder ("characters", "abilities"), by name.
RukObject demo_definitions(const std::string& folder) {
    RukObject all;
    all.type = RukObject::Type::Object;
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(QUILL_SOURCE_DIR) / "demo/data" / folder))
        for (const RukObject& c : demo_creature_art_ruk(("data/" + folder + "/" + file.path().filename().string()).c_str()))
            if (c.is_container()) all.children.push_back(c);
    all.reindex();
    return all;
}

// Each ability a character of the demo fights with plays the animation its definition names on
// that character's clip: a label the clip lacks plays nothing and is warned of at every cast.
TEST(DemoCreatureArt, EveryAnimationACharactersAbilitiesNameIsOnItsClip) {
    art_shell::SymbolShell shell = demo_creature_art_shell();
    const RukObject abilities = demo_definitions("abilities");
    ASSERT_TRUE(abilities.child("Hiss").exists());
    size_t checked = 0;
    for (const char* file : {"data/characters/characters.ruk", "data/characters/tutorial.ruk", "data/characters/kaiju.ruk"})
        for (const RukObject& c : demo_creature_art_ruk(file)) {
            const std::string clip = c.child("graphics").child("movieclip").get_string_or("");
            // Clips put together at run time (the cats') are the cat art's own business.
            if (!c.is_container() || clip.empty() || clip[0] == '_' || !shell.has_symbol(clip)) continue;
            std::unique_ptr<swf::DisplayObject> shown(shell.instantiate(clip));
            auto* fighter = dynamic_cast<swf::MovieClip*>(shown.get());
            ASSERT_NE(fighter, nullptr) << clip;
            std::vector<std::string> used;
            const RukObject& kit = c.child("abilities");
            if (kit.child("attack").exists()) used.push_back(kit.child("attack").get_string_or(""));
            for (const RukObject& spell : kit.child("spells")) used.push_back(spell.get_string_or(""));
            for (const std::string& ability : used) {
                const std::string label = abilities.child(ability).child("graphics").child("animation").get_string_or("");
                if (label.empty()) continue;
                ++checked;
                EXPECT_TRUE(fighter->hasLabel(label)) << c.name << "'s " << ability << " plays \"" << label << "\", which " << clip << " lacks";
                for (const char* side : {"F", "B"})
                    if (fighter->hasLabel(std::string("idle") + side)) {
                        EXPECT_TRUE(fighter->hasLabel(label + side)) << c.name << "'s " << ability << " from side " << side;
                    }
            }
        }
    EXPECT_GT(checked, 20u);
}


// The abilities a definition casts: its kit's, and those its passives cast (at any depth).
void abilities_cast(const RukObject& node, std::vector<std::string>& out) {
    for (const RukObject& child : node) {
        if (child.name == "ability" && !child.is_container()) out.push_back(child.get_string_or(""));
        if (child.is_container()) abilities_cast(child, out);
    }
}

// The rooftop's hedgehog, the meadow's old mole and her molehills, the alley's cur and its yard
// dog's head and paws were drawn in a rat's, a steam vent's and a raccoon's art: a player saw a
// rat called a hedgehog. Each has a clip no other character of the demo is drawn with, showing
// every pose it is put in (the hedgehog's curling and uncurling, the hills' rising, handing on and
// taking in, a paw's stamp and its poses while held up, each fighter's blow landing mid-swing) and
// a portrait.
TEST(DemoCreatureArt, TheHedgehogTheOldMoleHerMolehillsTheCurAndTheYardDogAreDrawnAsThemselves) {
    art_shell::SymbolShell shell = demo_creature_art_shell();
    const RukObject characters = demo_definitions("characters");
    const RukObject abilities = demo_definitions("abilities");
    const std::vector<std::string> sides = {"", "F", "B"};
    for (const char* name : {"Hedgehog", "OldMole", "AlleyCur", "Molehill", "YardDog", "YardDogPaw"}) {
        SCOPED_TRACE(name);
        const RukObject& c = characters.child(name);
        ASSERT_TRUE(c.exists());
        const std::string clip = c.child("graphics").child("movieclip").get_string_or("");
        for (const RukObject& other : characters)
            if (other.name != c.name) {
                EXPECT_NE(other.child("graphics").child("movieclip").get_string_or(""), clip) << other.name << " is drawn in the same art";
            }
        ASSERT_TRUE(shell.has_symbol(clip)) << clip;
        std::unique_ptr<swf::DisplayObject> shown(shell.instantiate(clip));
        auto* art = dynamic_cast<swf::MovieClip*>(shown.get());
        ASSERT_NE(art, nullptr);
        const bool fights = c.child("abilities").child("attack").exists();
        std::vector<std::string> poses = {"idle", "hit", "dodge", "blocked"};
        if (fights) poses.insert(poses.end(), {"attack", "StartTurn"});
        std::vector<std::string> labels;
        for (const std::string& pose : poses)
            for (const std::string& side : sides) labels.push_back(pose + side);
        std::vector<std::string> cast;
        abilities_cast(c, cast);
        if (fights) cast.push_back(c.child("abilities").child("attack").get_string_or(""));
        std::vector<std::string> spells, on_top;
        for (const RukObject& spell : c.child("abilities").child("spells")) spells.push_back(spell.get_string_or(""));
        cast.insert(cast.end(), spells.begin(), spells.end());
        for (const std::string& ability : cast) {
            ASSERT_TRUE(abilities.child(ability).exists()) << ability;
            const std::string label = abilities.child(ability).child("graphics").child("animation").get_string_or("");
            if (!label.empty())
                for (const std::string& side : sides) labels.push_back(label + side);
            // What an ability has the standing legs of a big beast play ("DinoLegAnimation").
            for (const char* part : {"damage_instance", "self_damage"}) {
                const RukObject& legs = abilities.child(ability).child(part).child("effects").child("DinoLegAnimation");
                if (legs.exists())
                    for (const RukObject& tag : c.child("properties").child("tags"))
                        if (tag.get_string_or("") == "megadinoleg") {
                            for (const std::string& side : sides) labels.push_back(legs.get_string() + side);
                            on_top.push_back(legs.get_string());
                        }
            }
        }
        // A form drawn in its own poses shows each of the poses it may be put in.
        for (const RukObject& form : c.child("passives").child("FormChanger")) {
            const std::string suffix = form.child("animation_suffix").get_string_or("");
            if (form.is_container() && !suffix.empty())
                for (const char* pose : {"idle", "hit", "blocked", "dodge", "StartTurn"})
                    for (const std::string& side : sides) labels.push_back(pose + suffix + side);
        }
        // A hill's tunnel passes play its animations toward each of the four neighbours, a cat's
        // arrival its own; it rises from the ground with the animation its data names.
        const RukObject& tunnel = c.child("passives").child("MotherTumorPassive");
        for (const char* toward : {"RB", "LF", "LB", "RF"}) {
            if (tunnel.child("pass_ani").exists()) labels.push_back(tunnel.child("pass_ani").get_string() + toward);
            if (tunnel.child("receive_ani").exists())
                for (const char* who : {"", "Cat"}) labels.push_back(tunnel.child("receive_ani").get_string() + toward + who);
        }
        for (const RukObject& caught : c.child("passives").child("MotherTumorSpawnInCapture"))
            labels.push_back(caught.child("animation").get_string_or(""));
        if (std::string(name) == "Molehill") {
            EXPECT_GE(labels.size(), 12u + 4u + 8u + 3u);
        }
        for (const std::string& label : labels) {
            if (!art->hasLabel(label)) {
                ADD_FAILURE() << "no \"" << label << "\"";
                continue;
            }
            art->gotoAndStopLabel(label);
            auto* ani = dynamic_cast<swf::MovieClip*>(art->getChildByName("ani"));
            ASSERT_NE(ani, nullptr) << label;
            EXPECT_GT(ani->frameCount(), 1) << label << " is animated";
        }
        expect_a_fall(*art);
        // The bite lands once, while the head is still out: after the lunge starts, before it ends;
        // so does the blow of a spell that lands something.
        std::vector<std::string> blows;
        if (fights) blows.push_back("attack");
        for (const std::string& spell : spells)
            if (abilities.child(spell).contains("self_damage") || abilities.child(spell).contains("damage_instance"))
                blows.push_back(abilities.child(spell).child("graphics").child("animation").get_string_or("attack"));
        for (const std::string& blow : blows) {
            SCOPED_TRACE(blow);
            art->gotoAndStopLabel(blow);
            auto* ani = dynamic_cast<swf::MovieClip*>(art->getChildByName("ani"));
            ASSERT_NE(ani, nullptr);
            std::vector<int32_t> landed;
            art->ensureBindings().bind_function("castpoint", [&] { landed.push_back(ani->current_frame); });
            for (int32_t i = 1; i < ani->frameCount(); ++i) ani->advance(1.0);
            ASSERT_EQ(landed.size(), 1u);
            EXPECT_GT(landed[0], 1);
            EXPECT_LT(landed[0], ani->frameCount() - 2);
        }
        // What the legs play over whatever each is doing lands nothing at any frame: a blow of
        // theirs would land early or twice.
        for (const std::string& label : on_top) {
            SCOPED_TRACE(label);
            art->gotoAndStopLabel(label);
            auto* ani = dynamic_cast<swf::MovieClip*>(art->getChildByName("ani"));
            ASSERT_NE(ani, nullptr);
            int landed = 0;
            art->ensureBindings().bind_function("castpoint", [&] { ++landed; });
            for (int32_t i = 1; i < ani->frameCount(); ++i) ani->advance(1.0);
            EXPECT_EQ(landed, 0);
        }
        EXPECT_TRUE(shell.has_symbol(std::string(name) + "Portrait") || shell.has_symbol(clip + "Portrait")) << "no portrait";
    }
}

} // namespace
} // namespace brennic
