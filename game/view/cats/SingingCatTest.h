// A developer scene for the cats' voices and singing against any music: four cats on a panel,
// buttons that make each cat sing or play a mood with its voice, and a tool window that picks the
// song, the music layer, a music filter, and each cat's voice set and pitch.
#pragma once

#include <string>
#include <vector>

#include "engine/DebugTools/IMGUISceneBase.h"
#include "game/view/cats/Uses.h"

namespace brennic {
class MenuPanel;
}  // namespace brennic
namespace brennic::music {
class QuilsicController;
}  // namespace brennic::music

namespace brennic::cats {

class CatParts;

class SingingCatTest : public DeriveComponentWithBoilerplate<SingingCatTest, IMGUISceneBase, 1725> {
public:
    // The suffixes of a cat's buttons after its number: singing on and off, then the moods.
    static constexpr const char* kButtonSuffixes[] = {"c", "Angry", "Happy", "Normal", "Hit", "Death", "Hiss", "Purr", "Sad"};

    void init();
    void update() override;
    void build_gui() override;

    // What the button of cat `cat` with the suffix does (see kButtonSuffixes).
    void press(size_t cat, const std::string& suffix);
    // The music filter of the director from the selected filter name.
    void apply_filter();
    // New random looks for every cat.
    void reroll_cats();

    MenuPanel* panel = nullptr;
    QuilsicController* music = nullptr;
    std::vector<CatParts*> cats;
    std::string song_name = "alley";
    std::string track_name = "map";
    std::string filter_name = "None";
    float filter_frequency = 1500.0f;
    float filter_one_over_q = 0.2f;
    bool show_window = true;
    bool reroll_disabled = false;
};

}  // namespace brennic::cats
