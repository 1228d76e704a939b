// Part settings that data or a mod gives a cat's art: a name that is no single body part (a
// typo, a pair, the limbs) is warned about by name and skipped, and the names beside it still
// take effect, so a bad entry neither stops the cat being drawn nor takes a limb away.
#include <gtest/gtest.h>

#include "common/WarningCapture.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/view/cats/CatParts.h"

using namespace brennic::cats;

namespace brennic::test {
namespace {

TEST(CatPartSettings, NamesOfNoSingleBodyPartAreWarnedAboutAndSkipped) {
    Director director;
    Scene* scene = director.CreateScene("Cats");
    ASSERT_NE(scene->AddComponent<RenderCore>(scene->create_entity(), 48), nullptr);
    Entity* e = scene->create_entity();
    ASSERT_NE(scene->AddComponent<Renderer>(e, std::string("none")), nullptr);
    CatParts* parts = scene->AddComponent<CatParts>(e, nullptr, std::string(), false);
    ASSERT_NE(parts, nullptr);
    parts->visuals.Randomize(kAnyGender);
    const CatVisuals before = parts->visuals;

    WarningCapture warnings;
    parts->part_settings = {{"tentacle", 3}, {"ears", 2}, {"tail", 4}, {"palette", 5}};
    EXPECT_TRUE(parts->refresh());
    // Each bad name is named once; the good ones are applied.
    EXPECT_EQ(warnings.count_containing("\"tentacle\""), 1u);
    EXPECT_EQ(warnings.count_containing("\"ears\""), 1u);
    EXPECT_EQ(warnings.texts.size(), 2u);
    EXPECT_EQ(parts->visuals.entry(kPartTail).frame, 4);
    EXPECT_EQ(parts->visuals.palette, 5);
    // Nothing else moved: every other part keeps the frame it had, none is hidden.
    for (size_t i = 0; i < parts->visuals.parts.size(); ++i) {
        if (static_cast<CatPartIndex>(i) == kPartTail) continue;
        EXPECT_EQ(parts->visuals.parts[i].frame, before.parts[i].frame) << "part " << i;
    }
}

}  // namespace
}  // namespace brennic::test
