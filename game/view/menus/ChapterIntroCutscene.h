// The chapter's title card, shown on the transition that brings the next chapter's map in: the
// area's name and a background in the look of the new map's tileset. And the small component the
// boss, chapter and party cards put on their transition so that an idle pointer disappears until
// the card uncovers the next screen.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/menus/Uses.h"

namespace brennic::menus {

class ChapterIntroCutscene : public DeriveComponentWithBoilerplate<ChapterIntroCutscene, Component, 502> {
public:
    // `map_path`: the chapter's map file ("data/maps/" and its name).
    void init(std::string map_path);
};

class CutsceneMouseHider : public DeriveComponentWithBoilerplate<CutsceneMouseHider, Component, 658> {
public:
    void update() override;
};

// The frame label a background clip shows for a tileset (its "event_piece_frame"; "alley" for a
// tileset or entry the content lacks).
std::string tileset_frame_label(const std::string& tileset);

}  // namespace brennic::menus
