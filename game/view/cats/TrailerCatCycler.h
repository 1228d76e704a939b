// A developer scene for the trailer: one new random cat drawn from its body parts inside the
// event art "TrailerEvent", over the backdrop of a random place, which plays one random event
// animation three seconds in. R throws the scene away for a new cat with full decoration (class,
// age, injuries, mutations, items, birth defects); 1 for plain cats (a class at most); 2 for
// plain cats that always roll their items. The choice holds for the rest of the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/cats/CatData.h"
#include "game/view/cats/Uses.h"

namespace brennic {
class Animator;
class Director;
class Renderer;
namespace swf {
class MovieClip;
}  // namespace swf
}  // namespace brennic

namespace brennic::cats {

class TrailerCatCycler : public DeriveComponentWithBoilerplate<TrailerCatCycler, Component, 2086> {
public:
    static constexpr const char* kClip = "TrailerEvent";
    static constexpr double kAnimationDelay = 3.0;
    static constexpr std::array<const char*, 14> kTilesets{"alley", "junkyard", "sewers", "caves", "boneyard", "desert", "bunker",
                                                           "crater", "core", "lab", "house", "tutorial", "theend", "meatworld"};
    static constexpr std::array<const char*, 13> kClasses{"Fighter", "Hunter", "Mage", "Tank", "Medic", "Thief", "Necromancer",
                                                          "Psychic", "Butcher", "Druid", "Tinkerer", "Monk", "Jester"};
    static constexpr std::array<const char*, 5> kItemSlots{"weapon", "head", "face", "neck", "trinket"};
    static constexpr std::array<const char*, 31> kAnimations{
        "choice_misc",    "choice_coins",  "choice_coins_one", "choice_coins_ten",      "choice_coins_twenty",
        "choice_no_coins", "choice_int",   "choice_str",       "choice_con",            "choice_spd",
        "choice_dex",     "choice_dex_alt", "choice_cha",      "choice_lck",            "choice_leave",
        "get_coin",       "get_hit",       "get_hit_big",      "get_disorder",          "resultGood",
        "resultVeryGood", "resultBad",     "resultVeryBad",    "resultLeave",           "resultTragedy",
        "resultTragedyIntroless", "resultBlessing", "resultBlessingIntroless", "resultWeather", "resultConfused",
        "resultHole"};
    // The restart keys and the mode each chooses: full decoration, plain, plain with items.
    enum Mode : int32_t { kFull = 0, kPlain = 1, kPlainWithItems = 2 };

    void init();
    void update() override;

    // The frame scripts' calls: the backdrop clip to the frame of the current place, and a voice
    // sound of the cat.
    void SetTilesetFrame(swf::MovieClip* clip);
    void PlayVoice(const std::string& sound);

    CatData cat;
    Animator* animator = nullptr;
    double countdown = kAnimationDelay;
    // The tileset chosen for this cat, and the animation it played (empty until then).
    std::string tileset;
    std::string played;

private:
    void make_cat();
};

// Survives the restarts: the mode the next cycler builds its cat in.
extern int32_t trailer_mode;

// Opens a cycler in a new scene "Test".
void open_trailer_cat_cycler(Director& director);

}  // namespace brennic::cats
