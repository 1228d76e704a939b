// The party facing a boss on the transition into its fight: each cat of the run an animated
// figure, seen from behind, in the clip's places "cat0" to "cat3"; the boss's name, portrait and
// taunt from "data/boss_cutscene_info.ruk", the party's name, and one cat's answer, whose bubble
// points at it. The transition's own timeline plays it and starts the battle; the cutscene goes with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/menus/CutsceneFigures.h"
#include "game/view/menus/Uses.h"

namespace brennic::menus {

class BossIntroCutscene : public DeriveComponentWithBoilerplate<BossIntroCutscene, Component, 384> {
public:
    // `boss` names the introduction; one the file lacks shows `fallback`'s. Without a renderer on
    // the entity nothing is shown.
    void init(std::string boss, std::string fallback);
    void end() override;
    // The clip's cue: the cat that answers turns and speaks.
    void PlayCatTalkAnimation();

    // The introduction shown (the boss or the fallback).
    std::string boss_key;
    // The cat that answers the boss: an index into the party's first four.
    int32_t talker = 0;
    // One per cat of the run, in the run's order; the cat of place "cat" + i.
    CutsceneFigureList figures;
};

}  // namespace brennic::menus
