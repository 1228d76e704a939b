// The looks of a class with many palettes: each body part takes a palette of the class's list,
// the same every time for the same cat, the first three parts three different ones; and the
// cycling material changes palette every quarter second, never to the one it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/JesterPaletteCycler.h"
#include "util/ruk/RukObject.h"

using namespace brennic::cats;

namespace brennic {
namespace {

TEST(JesterPalettes, EachPartTakesAPaletteOfTheListFixedByTheSeed) {
    const std::vector<int32_t> list = {1, 2, 3, 4, 5, 6, 7, 8};
    // Only these three seeds are tried, so the checks below hold for them and are no proof for
    // others.
    for (int64_t seed : {1, 42, 987654321}) {
        const std::vector<int32_t> parts = CatParts::part_palettes(list, seed);
        ASSERT_EQ(parts.size(), 14u);
        EXPECT_EQ(parts, CatParts::part_palettes(list, seed)) << "the same cat looks the same";
        for (int32_t p : parts) EXPECT_TRUE(std::find(list.begin(), list.end(), p) != list.end()) << p;
        // The set drops duplicates, so a size of 3 means no two of the first three match. Later
        // parts must repeat: 14 parts share 8 palettes.
        EXPECT_EQ(std::set<int32_t>(parts.begin(), parts.begin() + 3).size(), 3u) << "body, tail and head differ";
    }
    EXPECT_NE(CatParts::part_palettes(list, 1), CatParts::part_palettes(list, 42));
    struct Short {
        std::vector<int32_t> list;
        int32_t every;
    };
    // Lists too short for three different parts still fill all 14: an empty one gives 0
    // everywhere, a single 5 gives 5 everywhere.
    for (const Short& c : {Short{{}, 0}, Short{{5}, 5}}) {
        const std::vector<int32_t> parts = CatParts::part_palettes(c.list, 7);
        ASSERT_EQ(parts.size(), 14u);
        for (int32_t p : parts) EXPECT_EQ(p, c.every);
    }
}

// Installs global content whose only class is Jester; "[4]" becomes "Jester { graphics { palette
// [4] } }". Declare it before the Director, so that it is in place when the cycler is added and is
// cleared last.
struct JesterContent {
    explicit JesterContent(const char* palettes) {
        auto content = std::make_shared<CatContent>();
        content->classes = RukObject::load_from_text(std::string("Jester { graphics { palette ") + palettes + " } }");
        set_cat_content(content);
    }
    ~JesterContent() { set_cat_content(nullptr); }
};

TEST(JesterPalettes, TheCyclerChangesPaletteEveryQuarterSecond) {
    JesterContent content("[1 2 3]");
    Director director;
    Scene* scene = director.CreateScene("Cats");
    auto* cycler = scene->AddComponent<JesterPaletteCycler>(scene->create_entity());
    ASSERT_NE(cycler, nullptr);
    EXPECT_GE(cycler->palette, 1);
    EXPECT_LE(cycler->palette, 3);
    EXPECT_GE(cycler->timer, 0.0);
    EXPECT_LT(cycler->timer, 0.25);
    // The timer may start anywhere below 0.25; from 0.1, a step of 0.2 would already reach 0.3 and
    // change the palette.
    cycler->timer = 0.0;
    EXPECT_FALSE(cycler->advance(0.2));
    // Twenty rounds, because a draw that allowed repeats could pass a few by luck: with three
    // palettes, about 0.0003 for all twenty.
    for (int i = 0; i < 20; ++i) {
        const int32_t before = cycler->palette;
        EXPECT_TRUE(cycler->advance(0.25)) << i;
        EXPECT_NE(cycler->palette, before) << i;
    }
}

TEST(JesterPalettes, ACyclerWithOnePaletteKeepsItInsteadOfDrawingForEver) {
    JesterContent content("[4]");
    Director director;
    Scene* scene = director.CreateScene("Cats");
    auto* cycler = scene->AddComponent<JesterPaletteCycler>(scene->create_entity());
    ASSERT_NE(cycler, nullptr);
    EXPECT_EQ(cycler->palette, 4);
    // 0.3 is past the quarter second, so a change is due, yet false reports that none happened.
    EXPECT_FALSE(cycler->advance(0.3));
    EXPECT_EQ(cycler->palette, 4);
}

}  // namespace
}  // namespace brennic
