// Chapter maps made from a description and an art layout written by the test, in a data folder
// of its own, and the few questions the map tests ask of a made map.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "game/rules/content/ContentSource.h"
#include "game/rules/map/ChapterMap.h"
#include "game/rules/map/MapArt.h"
#include "resource_manager/ResourceLayers.h"
#include "tests/game/support/DataFolder.h"
#include "util/ruk/RukObject.h"

namespace brennic::map_test {

using namespace brennic::map;

inline std::string map_messages(const content::ContentErrors& errors) {
    std::string text;
    for (const std::string& m : errors.messages()) text += m + "\n";
    return text;
}

inline bool map_has_message(const content::ContentErrors& errors, const std::string& part) {
    return std::any_of(errors.messages().begin(), errors.messages().end(),
                       [&](const std::string& m) { return m.find(part) != std::string::npos; });
}

inline bool links(const MapNode* from, const MapNode* to) {
    return std::find(from->next.begin(), from->next.end(), to) != from->next.end();
}

// The nodes a walk along `next` reaches from the node the party starts on.
inline std::set<const MapNode*> reachable_from_start(const ChapterMap& map) {
    std::set<const MapNode*> seen{map.marker};
    std::deque<const MapNode*> queue{map.marker};
    while (!queue.empty()) {
        const MapNode* n = queue.front();
        queue.pop_front();
        for (const MapNode* s : n->next)
            if (seen.insert(s).second) queue.push_back(s);
    }
    return seen;
}

class MapFolder : public brennic::test::DataFolderTest {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("quill_map_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        use_root(root_.string() + "/");
    }
    // Writes the description "data/maps/<name>" and the layout of its art "Art", and makes the map.
    std::unique_ptr<ChapterMap> make(const std::string& description, const std::string& layout, uint64_t seed = 1,
                                     const std::string& name = "test.ruk") {
        write("data/maps/" + name, "graphics Art\n" + description);
        write("data/map_layouts/Art.ruk", layout);
        use_root(root_.string() + "/");
        return load(name, seed);
    }
    std::unique_ptr<ChapterMap> load(const std::string& name, uint64_t seed) {
        errors = content::ContentErrors();
        refusal.clear();
        random_seed(rules, seed);
        random_seed(visual, seed + 1000);
        return ChapterMap::load(name, inputs(), rules, visual, errors, refusal);
    }
    MapInputs inputs() {
        MapInputs in;
        in.art = [this](const std::string& symbol) { return load_map_art_layout(symbol, errors); };
        in.persistent_flag = [this](const std::string& flag) { return persistent.count(flag) != 0; };
        return in;
    }

    content::ContentErrors errors;
    std::string refusal;
    std::set<std::string> persistent;
    Random rules{0, 0, 0, 0};
    Random visual{0, 0, 0, 0};
};

}  // namespace brennic::map_test
