// The life behind the house: the kaiju that won the house-boss fight pacing the horizon, and the
// lightning of a stormy day. Both are presentation only: they draw from the visual stream and
// change nothing the rules read.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/house/Uses.h"

namespace brennic {
class AudioSource;
class ParticleCore;
class Renderer;
class RukObject;
}  // namespace brennic

namespace brennic::house {

// On the entity of the house's background clip, whose child "kaiju" it walks within the bounds of
// the child "kaijubounds".
class BackgroundKaiju : public DeriveComponentWithBoilerplate<BackgroundKaiju, Component, 309> {
public:
    // Seconds of rest between two walks: a whole number from 3 to 9.
    static constexpr int32_t kShortestRest = 3, kLongestRest = 9;
    static constexpr double kWalkSpeed = 20.0;
    // A walk worth the name: its target lies at least this far from where the kaiju stands.
    static constexpr double kShortestWalk = 100.0;
    static constexpr double kFootstepShake = 2.5, kFootstepShakeSeconds = 0.5;

    void init();
    void unlocked_update() override;
    void prerender() override;
    // Bound to the background clip as "DoKaijuFootstep": its frame scripts call it at each step.
    void Footstep();

    Renderer* renderer = nullptr;
    std::string kaiju_name;
    AudioSource* footstep_source = nullptr;
    double bounds_left = 0.0;
    double bounds_right = 0.0;
    double kaiju_speed = 0.0;
    double walk_target = 0.0;
    double kaiju_x = 0.0;
    double idle_time = 0.0;
    bool faces_left = true;

private:
    // The kaiju the progress record says survived, unless the dimension's opening has taken it.
    std::string shown_kaiju() const;
};

// Made by the house scene on days whose weather has "lightning_fx": now and then a bolt and a
// flash in the sky with a clap of thunder.
class HouseLightning : public DeriveComponentWithBoilerplate<HouseLightning, Component, 1098> {
public:
    // The chance of a strike in one fixed step: one every four seconds at sixty steps a second.
    static constexpr double kStrikeChance = 1.0 / 240.0;

    void update() override;
};

// The ambience's fade and how far a weather's particles run ahead when its "prewarm" gives no
// number.
constexpr double kWeatherAmbienceFade = 0.5;
constexpr double kWeatherPrewarmSeconds = 5.0;
constexpr int32_t kWeatherPrewarmSteps = 30;

// What the day's weather entry (null on a clear day) brings to the house's scene, beside `house`:
// its lightning, its particles through `particles` (run ahead by its "prewarm") and its ambience;
// returns the sky frame it asks for, empty for none.
std::string set_up_house_weather(Component& house, const RukObject& weather, ParticleCore* particles);

}  // namespace brennic::house
