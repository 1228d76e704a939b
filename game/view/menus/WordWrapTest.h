// A developer scene for the texts of the art: the clip "WordWrappingTest" (text boxes showing
// localised texts) on screen, and R reloads every text table of "data/text" and builds the clip
// again, so that texts and their line breaks can be looked at again after a table was edited
// while the game runs.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/menus/Uses.h"

namespace brennic {
class Director;
}  // namespace brennic

namespace brennic::menus {

class WordWrapTest : public DeriveComponentWithBoilerplate<WordWrapTest, Component, 2203> {
public:
    static constexpr const char* kClip = "WordWrappingTest";
    static constexpr const char* kTextFolder = "data/text";

    void init();
    void update() override;
    // Empties the text tables, reads every table of the folder afresh and builds the clip again.
    // The language chosen stays when a table of it is still there.
    void reload_texts();
};

// Opens the test in a scene "Test" of its own.
void open_word_wrap_test(Director& director);

}  // namespace brennic::menus
