// A room's sound and the cat drawer's portrait: the environment's reverb follows how full the room
// the house hands it to is, blending between the room's two presets; a room without the
// environment leaves the mixer alone; and a retired cat's portrait wears its hat.
#include <gtest/gtest.h>

#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "game/rules/cats/CatData.h"
#include "game/view/house/CatStatsDrawer.h"
#include "game/view/house/PlacementAreas.h"
#include "tests/game/house/FurnitureArtScene.h"
#include "util/ruk/RukObject.h"

namespace brennic::room_reverb_test {
namespace {

using namespace brennic::house;

class RoomReverb : public house_test::FurnitureArtScene {
protected:
    RoomReverb() {
        // A room 4 cells wide and 2 high: 8 interior cells.
        room = scene->AddComponent<FurnitureGrid>(scene->create_entity(), std::string("Den"), 4, 2, std::vector<uint8_t>{}, true);
        const RukObject data = RukObject::load_from_text(
            "empty { preset STONEROOM amount 0.8 volume_adjustment 1.0 }\n"
            "full { preset PADDEDCELL amount 0.2 volume_adjustment 0.5 }\n");
        room->reverb_empty = data.child("empty");
        room->reverb_full = data.child("full");
        mixer = scene->AddComponent<AudioCore>(scene->create_entity());
    }
    // The first `n` interior cells (row by row from the bottom left) hold solid furniture.
    void fill(int n) {
        for (int i = 0; i < n; ++i) room->cells.set_cell({1 + i % 4, 1 + i / 4}, 1);
    }

    FurnitureGrid* room = nullptr;
    AudioCore* mixer = nullptr;
};

TEST_F(RoomReverb, TheMixerFollowsTheRoomFromItsEmptyToItsFullPresetAsFurnitureFillsIt) {
    ASSERT_NE(room, nullptr);
    ASSERT_NE(mixer, nullptr);
    const ReverbSettings empty = ReverbSettings::read(room->reverb_empty), full = ReverbSettings::read(room->reverb_full);
    ASSERT_NE(empty.i3dl2.DecayTime, full.i3dl2.DecayTime) << "the two presets differ";
    room->audio_environment = PooledHandle<AudioCore>(mixer);
    struct Case {
        int filled;
        double blend;
    };
    // Twice the occupied share: a quarter full is halfway, half full is full, more stays full.
    for (const Case c : {Case{0, 0.0}, Case{2, 0.5}, Case{4, 1.0}, Case{7, 1.0}}) {
        room->cells.Rebuild();
        fill(c.filled);
        room->update();
        const ReverbSettings& heard = mixer->environment_reverb;
        const ReverbSettings want = ReverbSettings::lerp(empty, full, c.blend);
        EXPECT_NEAR(heard.wet, want.wet, 1e-9) << c.filled << " cells filled";
        EXPECT_NEAR(heard.volume_adjustment, 1.0 - 0.5 * c.blend, 1e-9) << c.filled << " cells filled";
        EXPECT_NEAR(heard.i3dl2.DecayTime, empty.i3dl2.DecayTime + (full.i3dl2.DecayTime - empty.i3dl2.DecayTime) * c.blend, 1e-4)
            << c.filled << " cells filled";
    }
}

TEST_F(RoomReverb, ARoomWithoutTheEnvironmentLeavesTheMixerAsTheHouseSetIt) {
    const RukObject house = RukObject::load_from_text("house { preset LIVINGROOM amount 0.5 }");
    mixer->SetReverb(house.child("house"));
    const ReverbSettings before = mixer->environment_reverb;
    fill(4);
    room->update();
    EXPECT_EQ(mixer->environment_reverb.wet, before.wet);
    EXPECT_EQ(mixer->environment_reverb.i3dl2.DecayTime, before.i3dl2.DecayTime);
    // Given the environment, the room takes it over; taken away again, the room stops driving it.
    room->audio_environment = PooledHandle<AudioCore>(mixer);
    room->update();
    EXPECT_NEAR(mixer->environment_reverb.volume_adjustment, 0.5, 1e-9);
    room->audio_environment = {};
    mixer->SetReverb(house.child("house"));
    room->update();
    EXPECT_EQ(mixer->environment_reverb.volume_adjustment, before.volume_adjustment);
}

TEST(CatPortraitFrame, ARetiredCatWearsTheHatOfItsBestRunAndAnotherWhenAStarFallsShort) {
    struct Case {
        bool retired;
        int8_t chapter, act;
        uint8_t lowest_star;
        int32_t frame;
    };
    for (const Case c : {Case{false, 3, 2, 4, 0}, Case{true, 0, 0, 9, 2}, Case{true, 3, 0, 9, 4}, Case{true, 2, 1, 9, 7},
                         Case{true, 2, 1, 8, 23}}) {
        cats::CatData cat;
        cat.flags = c.retired ? cats::cat_flags::kRetired : 0;
        cat.best_chapter = c.chapter;
        cat.best_act = c.act;
        cat.stars = {9, c.lowest_star, 10};
        EXPECT_EQ(portrait_frame_of(cat), c.frame) << "chapter " << int(c.chapter) << " act " << int(c.act);
    }
}

}  // namespace
}  // namespace brennic::room_reverb_test
