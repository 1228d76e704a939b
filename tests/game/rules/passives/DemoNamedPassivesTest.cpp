// Which passive-side classes and statuses a player of the demo can meet at all: every name the
// demo's data gives anywhere (a key or a text of any of its ruk files) is looked up among the
// classes and the statuses, and those it never gives are listed, as the other listing tests list
// what is still to come. A class or status the data never names is one no battle of the demo shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "tests/game/support/DemoDataNames.h"
#include "util/ruk/RukObject.h"
#include "util/text/Csv.h"

namespace brennic::passives {
namespace {

namespace fs = std::filesystem;

std::string demo_file_text(const fs::path& path) { return demo_names::file_text(path); }

// Every key and text of the demo's data but its keyword tooltips, with the number of files read.
std::set<std::string> names_the_demo_gives(size_t& files, bool definitions = true) {
    return demo_names::given(definitions, &files);
}

TEST(DemoNamedPassives, ListsThePassiveAndStatusClassesTheDemosDataNeverNames) {
    size_t files = 0;
    const std::set<std::string> given = names_the_demo_gives(files);
    ASSERT_GT(files, 20u) << "the demo's data was not found";

    std::string listing;
    size_t classes_never = 0;
    for (const PassiveClassRow& r : passive_class_rows())
        if (!given.contains(std::string(r.name))) {
            ++classes_never;
            listing += "  " + std::string(r.name) + "\n";
        }
    size_t statuses_never = 0;
    std::string status_listing;
    for (const StatusRow& row : kStatusRows) {
        // A status with a class of its own is listed once, with the classes.
        if (find_passive_class(row.name)) continue;
        if (!given.contains(std::string(row.name))) {
            ++statuses_never;
            status_listing += "  " + std::string(row.name) + "\n";
        }
    }
    size_t statuses_without_class = 0;
    for (const StatusRow& row : kStatusRows) statuses_without_class += find_passive_class(row.name) ? 0 : 1;
    std::cout << "passive-side classes the demo's data never names: " << classes_never << " of "
              << passive_class_rows().size() << "; statuses without a class of their own it never names: "
              << statuses_never << " of " << statuses_without_class << " (" << files << " files read)\n"
              << listing << status_listing;

    // Names the demo's characters, abilities and levels do give are not listed.
    for (const char* named : {"CounterAttack", "CapReceivedDamage", "AbilityOnRoundEnd", "StatusOnDie", "DeathRattle"}) {
        ASSERT_NE(find_passive_class(named), nullptr) << named;
        EXPECT_TRUE(given.contains(named)) << named << " is named by the demo's characters";
    }
    for (const char* named : {"Fear", "Freeze", "Stun", "TriggerGameEnding"}) {
        EXPECT_TRUE(is_status(named)) << named;
        EXPECT_TRUE(given.contains(named)) << named << " is applied by the demo's data";
    }
    EXPECT_LT(classes_never, passive_class_rows().size()) << "the demo names no class at all";
    EXPECT_GT(classes_never, 0u);
}

// Every status the demo's data applies (named anywhere but as a definition of its own) and that
// shows an icon has a tooltip of the demo's own, whose title and text are in the demo's text
// tables in English and German.
TEST(DemoNamedPassives, EveryStatusTheDemoAppliesThatShowsAnIconHasItsTooltipInBothLanguages) {
    size_t files = 0;
    const std::set<std::string> given = names_the_demo_gives(files, false);
    const fs::path data = fs::path(QUILL_SOURCE_DIR) / "demo" / "data";
    const RukObject tooltips = RukObject::load_from_text(demo_file_text(data / "keyword_tooltips.ruk"));
    ASSERT_TRUE(tooltips.is_container());
    // Each key of the demo's tables, with its English and German cells.
    std::map<std::string, std::pair<std::string, std::string>> texts;
    for (const auto& entry : fs::directory_iterator(data / "text")) {
        if (entry.path().extension() != ".csv") continue;
        CsvTable table;
        ASSERT_EQ(parse_csv(table, demo_file_text(entry.path())), 0u) << entry.path();
        for (const CsvRow& row : table)
            if (row.size() >= 3) texts[row[0]] = {row[1], row[2]};
    }
    ASSERT_TRUE(texts.contains("KEYWORD_STUN_NAME"));
    size_t checked = 0;
    std::string placeholder_icons;
    for (const StatusRow& row : kStatusRows) {
        const std::string name(row.name);
        if (!given.contains(name) || row.icon.frame < 0 || row.icon.hidden) continue;
        SCOPED_TRACE(name);
        ++checked;
        if (row.icon.frame == 0) placeholder_icons += " " + name;
        const RukObject& tip = tooltips.child(name);
        ASSERT_TRUE(tip.exists()) << "the demo applies it and shows its icon, but gives it no tooltip";
        for (const char* key : {"name", "tooltip", "tooltip_stacks_pos"}) {
            if (!tip.child(key).exists() && std::string(key) == "tooltip_stacks_pos") continue;
            const std::string text_key = tip.child(key).get_string_or("");
            ASSERT_TRUE(texts.contains(text_key)) << key << " " << text_key << " is in no text table";
            EXPECT_FALSE(texts[text_key].first.empty()) << text_key << " in English";
            EXPECT_FALSE(texts[text_key].second.empty()) << text_key << " in German";
        }
    }
    EXPECT_GE(checked, 10u);
    // A frame 0 is no frame of the status's own: those show the first picture of the icon art, one
    // picture for them all (the art's own test holds it to the ones it is drawn for).
    std::cout << "statuses the demo applies without a frame of their own, on the icon art's first picture:"
              << (placeholder_icons.empty() ? " none" : placeholder_icons) << "\n";
}

// The families of passives and statuses (PassiveFamilies.inc, each with the classes and statuses
// that belong to it): a player of the demo meets a family when the demo's data names one of its
// members. Those it never meets are listed, as the other listing tests list what is still to come.
struct Family {
    std::string_view title;
    std::string_view members;
};
constexpr Family kFamilies[] = {
#define QUILL_PASSIVE_FAMILY(title, members) {title, members},
#include "game/rules/passives/PassiveFamilies.inc"
#undef QUILL_PASSIVE_FAMILY
};

std::vector<std::string> members_of(const Family& family) {
    std::vector<std::string> out;
    std::istringstream words{std::string(family.members)};
    for (std::string w; words >> w;) out.push_back(w);
    return out;
}

TEST(DemoNamedPassives, ListsTheFamiliesOfPassivesAndStatusesTheDemosDataNeverMeets) {
    // The table is held to the notes it was made from: 169 sections read, 149 of them naming a
    // class or a status, and each name of the table a class or a status, in one family only.
    ASSERT_EQ(QUILL_PASSIVE_FAMILY_SECTIONS_READ, 169);
    ASSERT_EQ(std::size(kFamilies), 149u);
    std::set<std::string> seen;
    for (const Family& family : kFamilies)
        for (const std::string& name : members_of(family)) {
            EXPECT_TRUE(find_passive_class(name) || is_status(name)) << name << " in " << family.title;
            EXPECT_TRUE(seen.insert(name).second) << name << " is in two families";
        }
    EXPECT_GT(seen.size(), 1000u);

    size_t files = 0;
    const std::set<std::string> given = names_the_demo_gives(files, false);
    ASSERT_GT(files, 20u) << "the demo's data was not found";
    size_t never = 0;
    std::string listing;
    for (const Family& family : kFamilies) {
        const std::vector<std::string> members = members_of(family);
        if (std::any_of(members.begin(), members.end(), [&](const std::string& n) { return given.contains(n); })) continue;
        ++never;
        listing += "  " + std::string(family.title) + " (" + std::to_string(members.size()) + ": " + members.front() +
                   (members.size() > 1 ? ", ..." : "") + ")\n";
    }
    std::cout << "families of passives and statuses the demo's data never meets: " << never << " of " << std::size(kFamilies)
              << "\n" << listing;

    // Families the demo's enemies and team do carry are not listed.
    for (const std::string_view met : {"Damage reactions that counter or cast", "Death rattles and death-rattle revives",
                                       "Swallowing", "Damage and range auras", "Dealt damage modifiers",
                                       "Status application modifiers", "Death and kill triggers", "Tile trails and tile spreading",
                                       "Status combinators", "Leech and damage-report statuses", "Autocast passives",
                                       "Double-cast passives", "Spell and attack damage modifiers", "Extra actions and item-ability passives",
                                       "Imbue attack statuses", "Ally support passives and auras", "Turn-counted statuses",
                                       "Ability replacement and conjured abilities", "Coins, bounty and turn statuses",
                                       "Kill and damage-report statuses", "Instant character statuses",
                                       "Size statuses: Enlarge and Reduce", "Hazards that move characters",
                                       "Delayed wind", "Metronome and team casts", "Basic-attack and turn statuses",
                                       "Detectors, corpse health and chance to revive", "Knockback, sight and tint passives",
                                       "Combat and cast status passives", "Spell-cast, death and kill reactions",
                                       "Random magic missiles",
                                       "Turn pattern, AI weight and stat-driven passives", "Reload, trail and ranged-shot statuses",
                                       "Displacement, knock-up and pull statuses", "Redirecting statuses",
                                       "Ability enabling, throw-target and rewriting passives",
                                       "Familiar and summon passives", "Movement, kill and mana-cost statuses",
                                       "Special damage and health reactions", "Ranged, trap, kill-count and charm passives",
                                       "Ability and brain replacement passives",
                                       "Abilities cast at battle start", "Timed delays and temporary passives",
                                       "Forced actions and forced moves",
                                       "Primed abilities", "Action requests and reaction passives",
                                       "Targeting preferences and AI-facing passives",
                                       "Afterimages, mimics, split moves and evasive jumps",
                                       "Teleport-back, copied-spells and drag statuses", "Disguise, counterspell and muting",
                                       "Animation and reaction passives",
                                       "Corpse counter, dodge top-up and queued-hook pauses",
                                       "Run-away conditions", "Campaign-linked passives, bounties and the alpha",
                                       "Passive base", "Abilities of the dead", "Passive hooks",
                                       "Binding statuses", "Tower defense and shoot-here statuses",
                                       "Shared status rules", "Bonus turns and AI control",
                                       "Event and arena enemy passives",
                                       "Enemy scripts of heads, walls, sharks, puffs, wisps and plants",
                                       "Infestation, burrowing and the floating rock", "Bloat eye passives",
                                       "Demonic glyphs", "Enemy scripts of guards, chasers and the washing cultists",
                                       "Final boss shield and shield health",
                                       "Final boss hit countdowns, beam queue and synced partner",
                                       "Mother tumors", "Mother grow controller",
                                       "Possession and copies",
                                       "Terminator passives",
                                       "Form changer",
                                       "T3Vorgrim spawning phase", "Chaos boss passives", "Mega dino drop controller"}) {
        const auto* family = std::find_if(std::begin(kFamilies), std::end(kFamilies), [&](const Family& f) { return f.title == met; });
        ASSERT_NE(family, std::end(kFamilies)) << met;
        EXPECT_EQ(listing.find("  " + std::string(met) + " ("), std::string::npos) << met << " is carried by the demo";
    }
}

}  // namespace
}  // namespace brennic::passives
