// What a house cat sounds like on the demo's art and sound sets: the frames of its animations
// are heard as the house's "Ani_HouseCat_..." events, it meows by its mood now and then (happy,
// or sad while it starves), a dead cat says nothing, and setting up a cat at home leaves the
// rules' random stream, which the night draws from, as it was. The house itself waits for a
// house boss due today to that boss's own music.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatVisuals.h"
#include "game/rules/characters/CatVoiceEmotions.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/cats/CatParts.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/music/QuilsicController.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "game/view/music/GameAudio.h"
#include "engine/audio/AudioSceneSupport.h"
#include "tests/game/house/CampaignHouse.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

using characters::CombatCatVoice_Emotions;

struct SoundHome : house_test::CampaignHouse {
    SoundHome() : CampaignHouse({"swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf"}) {
        characters::install_character_look(*director);
        // A cat speaks through its mouth, placed from the head's art as the game's start-up says.
        cats::install_cat_head_placements(&house_art);
        // The game's sets on the in-memory mixer; the test hears every event those sets define
        // that is asked of them.
        test::use_memory_mixer(settings, backend);
        // The campaign's start made the shared mixer while there was no device; it starts again
        // on the in-memory one.
        core = static_cast<AudioCore*>(director->shared_scene->first_of_type(AudioCore::kTypeId));
        if (core != nullptr) core->init();
        music::start_game_audio(*director);
        if (core == nullptr) core = static_cast<AudioCore*>(director->shared_scene->first_of_type(AudioCore::kTypeId));
        if (core != nullptr) core->event_debug = 1;
        Logger::set_debug_display_callback([this](const std::string& line) {
            const std::string prefix = "eventname: ";
            if (line.rfind(prefix, 0) == 0) heard.push_back(line.substr(prefix.size()));
        });
    }
    ~SoundHome() {
        Logger::set_debug_display_callback(nullptr);
        cats::set_cat_head_placement_source({});
        test::end_memory_mixer();
    }
    house::HouseCat* new_cat() {
        cats::CatData* data = campaign->cat_database->CreateCat(3);
        // The voice a cat of the game's own generation would have.
        data->visuals.voice = "chirpy";
        auto* c = house->AddComponent<house::HouseCat>(house->create_entity());
        c->init(data->id);
        return c;
    }
    int count(const std::string& event) const { return int(std::count(heard.begin(), heard.end(), event)); }

    AudioCore* core = nullptr;
    NullAudioBackend* backend = nullptr;
    std::vector<std::string> heard;
};

TEST(HouseCatSounds, TheCatsFramesAreHeardAsTheHousesAnimationEvents) {
    SoundHome home;
    ASSERT_NE(home.core, nullptr);
    ASSERT_TRUE(home.core->sets.contains("HouseSFX")) << "the house's sounds did not load";
    house::HouseCat* cat = home.new_cat();
    ASSERT_NE(cat, nullptr);
    ASSERT_NE(cat->animator, nullptr);
    auto* frames = cat->GetComponent<AnimationAudioEvents>();
    ASSERT_NE(frames, nullptr) << "the cat's frames carry no sounds";
    EXPECT_EQ(frames->prefix, "Ani_HouseCat_");
    home.fixed(3);
    // A swat's paw lands on its seventh frame, a hiss starts on its third.
    struct Case {
        const char* animation;
        const char* event;
    };
    const Case cases[] = {{"swat", "Ani_HouseCat_swat_Frame7"}, {"hissing", "Ani_HouseCat_hissing_Frame3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        home.heard.clear();
        cat->animator->force_update = true;
        cat->animator->play(c.animation);
        for (int i = 0; i < 40 && home.count(c.event) == 0; ++i) home.fixed();
        EXPECT_EQ(home.count(c.event), 1);
        home.fixed(40);
        EXPECT_EQ(home.count(c.event), 1) << "heard again without playing again";
    }
}

TEST(HouseCatSounds, TheCatMeowsByItsMoodAndADeadCatIsSilent) {
    SoundHome home;
    house::HouseCat* cat = home.new_cat();
    ASSERT_NE(cat, nullptr);
    ASSERT_NE(cat->parts, nullptr);
    auto* voice = cat->GetComponent<CombatCatVoice_Emotions>();
    ASSERT_NE(voice, nullptr) << "the house cat has no voice of its own";
    const std::string set = cat->parts->visuals.voice;
    ASSERT_FALSE(set.empty());
    home.fixed(2);
    struct Case {
        const char* what;
        bool starving, dead;
        const char* mood;
    };
    const Case cases[] = {
        {"fed", false, false, "Happy"},
        {"starving", true, false, "Sad"},
        {"dead", false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cats::CatData* record = cat->cat();
        ASSERT_NE(record, nullptr);
        if (c.starving) record->flags |= cats::cat_flags::kStarving;
        if (c.dead) record->flags |= cats::cat_flags::kDied;
        // The new mood takes hold, then its meow is due.
        home.fixed();
        home.heard.clear();
        voice->singing_phase = false;
        voice->sing_timer = 1e6;
        voice->voice_timer = 0.001;
        home.fixed(2);
        if (c.mood != nullptr) {
            EXPECT_EQ(home.count(set + "/" + c.mood), 1) << "no " << c.mood << " meow";
        } else {
            for (const std::string& e : home.heard) EXPECT_NE(e.rfind(set + "/", 0), 0u) << "a dead cat said " << e;
        }
        record->flags &= ~(cats::cat_flags::kStarving | cats::cat_flags::kDied);
    }
}

// While the campaign's guide plays one of its sequences a cat holds its voice; a meow that was due
// comes no sooner than 5 s after the guide has finished.
TEST(HouseCatSounds, WhileTheGuideSpeaksACatHoldsItsMeowUntilFiveSecondsAfter) {
    SoundHome home;
    house::HouseCat* cat = home.new_cat();
    ASSERT_NE(cat, nullptr);
    ASSERT_NE(cat->parts, nullptr);
    auto* voice = cat->GetComponent<CombatCatVoice_Emotions>();
    ASSERT_NE(voice, nullptr);
    dialogue::Tutorial* guide = dialogue::campaign_guide(*home.director);
    ASSERT_NE(guide, nullptr);
    const std::string meow = cat->parts->visuals.voice + "/Happy";
    home.fixed(2);
    voice->singing_phase = false;
    voice->sing_timer = 1e6;
    voice->voice_timer = 0.001;
    home.heard.clear();
    ASSERT_TRUE(guide->StartSequence("house_pipe", nullptr, false));
    home.fixed(60);
    ASSERT_NE(guide->current_sequence, nullptr) << "the guide has stopped speaking";
    EXPECT_EQ(home.count(meow), 0) << "a meow over the guide";
    EXPECT_DOUBLE_EQ(voice->voice_timer, 5.0);
    guide->EndSequence();
    // 5 s are 300 steps of 1/60 s.
    home.fixed(295);
    EXPECT_EQ(home.count(meow), 0) << "a meow sooner than 5 s after the guide";
    home.fixed(10);
    EXPECT_EQ(home.count(meow), 1);
}

TEST(HouseCatSounds, SettingACatUpAtHomeLeavesTheRulesStreamAlone) {
    SoundHome home;
    cats::CatData* data = home.campaign->cat_database->CreateCat(3);
    // The director's rules stream is the thread's while its scenes make components.
    Random untouched = home.director->random;
    auto* c = home.house->AddComponent<house::HouseCat>(home.house->create_entity());
    c->init(data->id);
    ASSERT_NE(c->GetComponent<CombatCatVoice_Emotions>(), nullptr);
    EXPECT_EQ(random_unit(home.director->random), random_unit(untouched)) << "a shown house would have other nights than a headless one";
}

// A house boss due today is awaited to its own waiting music on the map layer, switched at once:
// its intro at first, its repeat after an odd number of fights. Without a boss due the house
// leaves the music to its radio.
TEST(HouseBossMusic, ABossDueTodayIsAwaitedToItsOwnMusicAndARematchAfterAnOddNumberOfFightsToItsRepeat) {
    struct Case {
        const char* boss;
        int32_t countdown, fought;
        const char* playing;
    };
    const Case cases[] = {
        {"guillotina_2", 0, 0, "houseboss_prepare_guillotina_2_intro"},
        {"guillotina_2", 0, 1, "houseboss_prepare_guillotina_2_repeat"},
        {"guillotina_2", 0, 2, "houseboss_prepare_guillotina_2_intro"},
        {"guillotina_2", 3, 0, nullptr},
        {"", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.boss) + " in " + std::to_string(c.countdown) + " days, fought " + std::to_string(c.fought));
        house_test::CampaignHouse home;
        ASSERT_NE(home.campaign->progression, nullptr);
        home.campaign->progression->house_boss = c.boss;
        home.campaign->progression->house_boss_countdown = c.countdown;
        home.campaign->progression->house_boss_times_fought = c.fought;
        auto* music = home.campaign->FindOrCreateSharedComponent<music::QuilsicController>();
        ASSERT_NE(music, nullptr);
        ASSERT_NE(music->music_player, nullptr);
        music->SetMusicLayer(3, 0.5);
        auto* house = home.house->AddComponent<house::House>(home.house->create_entity());
        ASSERT_NE(house, nullptr);
        EXPECT_EQ(house->PlayHouseBossPrepareMusic(), c.playing != nullptr);
        if (c.playing != nullptr) {
            EXPECT_EQ(music->current_music, c.playing);
            EXPECT_EQ(music->layer, 1);
            EXPECT_DOUBLE_EQ(music->music_player->speed, 999999.0);
        } else {
            EXPECT_EQ(music->current_music, "");
            EXPECT_EQ(music->layer, 3) << "the radio's layer is the house's to choose";
        }
    }
}

// While the guide speaks, the house on a boss's day waits to the plain waiting music; the boss's
// own follows on the first update after the guide falls silent.
TEST(HouseBossMusic, WhileTheGuideSpeaksTheBossIsAwaitedToThePlainWaitingMusicAndToItsOwnOnceTheGuideIsDone) {
    house_test::CampaignHouse home({"swfs/furniture.swf", "swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf", "swfs/menus.swf"});
    home.fixed();
    dialogue::Tutorial* guide = dialogue::campaign_guide(*home.director);
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(guide->StartSequence("house_intro", nullptr, false));
    home.campaign->progression->house_boss = "guillotina_2";
    home.campaign->progression->house_boss_countdown = 0;
    home.campaign->progression->house_boss_times_fought = 0;
    auto* house = home.house->AddComponent<house::House>(home.house->create_entity());
    ASSERT_NE(house, nullptr);
    ASSERT_TRUE(house->PlayHouseBossPrepareMusic());
    // The house as its set-up leaves it; this campaign's slot has no rooms for the set-up to load.
    house->loaded = true;
    auto* music = home.campaign->FindOrCreateSharedComponent<music::QuilsicController>();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->current_music, "houseboss_prepare");
    EXPECT_EQ(music->layer, 1);
    EXPECT_TRUE(house->boss_music_waits);
    house->update();
    EXPECT_EQ(music->current_music, "houseboss_prepare") << "the guide still speaks";
    guide->EndSequence();
    house->update();
    EXPECT_EQ(music->current_music, "houseboss_prepare_guillotina_2_intro");
    EXPECT_FALSE(house->boss_music_waits);
}

}  // namespace
}  // namespace brennic
