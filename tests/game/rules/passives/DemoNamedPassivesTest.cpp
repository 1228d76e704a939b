// Which passive-side classes and statuses a player of the demo can meet at all: every name the
// demo's data gives anywhere (a key or a text of any of its ruk files) is looked up among the
// classes and the statuses, and those it never gives are listed, as the other listing tests list
// what is still to come. A class or status the data never names is one no battle of the demo shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {
namespace {

namespace fs = std::filesystem;

void collect_names(const RukObject& node, std::set<std::string>& names) {
    if (!node.name.empty()) names.insert(node.name);
    if (node.type == RukObject::Type::String) names.insert(node.string_value);
    for (const RukObject& child : node.children) collect_names(child, names);
}

// Every key and text of the ruk files under the demo's data and levels folders but its keyword
// tooltips, with the number of files read.
std::set<std::string> names_the_demo_gives(size_t& files) {
    std::set<std::string> names;
    files = 0;
    const fs::path demo = fs::path(QUILL_SOURCE_DIR) / "demo";
    for (const char* folder : {"data", "levels"})
        for (const auto& entry : fs::recursive_directory_iterator(demo / folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".ruk") continue;
            // The keyword tooltips describe names for the texts; giving one a tooltip brings it
            // into no battle.
            if (entry.path().filename() == "keyword_tooltips.ruk") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            collect_names(RukObject::load_from_text(text.str()), names);
            ++files;
        }
    return names;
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

}  // namespace
}  // namespace brennic::passives
