// The cats of the current adventure on a menu panel, one at a time: every adventure cat is a live
// cat figure on a turning carousel inside the panel's child area "cats", the shown cat in front at
// the middle of the area's near edge, large, the others behind it around a ring, smaller the
// further back they stand. The panel's buttons "left" and "right" (and the shoulder controls)
// turn the carousel by one cat; the screen reads `cat_id` as its current cat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/menus/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Animator;
class MenuPanel;
class Renderer;
class Transform;
}  // namespace brennic
namespace brennic::cats {
class CatData;
class CatParts;
}  // namespace brennic::cats

namespace brennic::menus {

// What a cat info panel shows beyond the basic set (the house's drawer unlocks the traits).
struct CatInfoFlags {
    bool name_with_gender = false;
    bool basestats = false;
    bool tags = false;
    bool sexuality = false;
    bool aggression = false;
    bool inbreeding = false;
    bool relationships = false;
    bool stat_passives = false;
};

// One more ability or passive shown on the panel's child button of that name (what the ability
// chooser offers to learn).
struct AbilityChooserEntry {
    bool is_ability = false;
    std::string button;
    std::string name;
    int32_t level = 1;
};

// "[c:" + colour + "]" + text + "[/c]".
std::string colored_text(const std::string& text, const std::string& colour);
// A stat's text: the total alone, or with the base unlocked "total (base+difference)", the base
// coloured by how good it is.
std::string format_stat_value(int32_t total, int32_t base, bool unlocked);

class CatSelector : public DeriveComponentWithBoilerplate<CatSelector, Component, 466> {
public:
    static constexpr int32_t kStateTable = 466;

    // `first_cat`: the id of the adventure cat shown first, -1 for the first of the list.
    void init(int64_t first_cat = -1);
    void update() override;
    void end() override;

    void SelectCat(int64_t cat_id);
    // Fills the children the panel's clip has with the cat's name, level, age, health and stats,
    // its spells, attack and passives as cards with tooltips, its class, mutations and traits.
    static void FillCatInfoPanel(cats::CatData* cat, MenuPanel* panel, CatInfoFlags flags,
                                 std::vector<AbilityChooserEntry> extra);
    // Rebuilds every figure's looks after the cats changed class or looks.
    void RefreshCats();
    Animator* GetShownAnimator() const;
    // The ring's turn (degrees, the front figure's place at 0) that shows the figure at browsing
    // position `at` of n, and the degrees between two places.
    static double ring_target(int32_t at, size_t n);
    static double ring_spacing(size_t n);
    // The shown position: `index` taken into 0 .. count - 1 (-1 is the last figure).
    static int32_t wrap(int32_t index, int32_t count);
    // The carousel's angle toward which it turns.
    double target_angle() const;
    // Degrees between two places of the ring.
    double place_spacing() const;

    std::vector<Transform*> cats;
    std::vector<cats::CatParts*> figures;
    // Each figure's body (its "CatTest" renderer), darkened the further back it stands.
    std::vector<Renderer*> bodies;
    std::vector<Animator*> animators;
    std::vector<int64_t> cat_ids;
    Renderer* renderer = nullptr;
    MenuPanel* panel = nullptr;
    int32_t index = 0;
    double angle = 0.0;
    int64_t cat_id = 0;
    // The cat whose details the panel shows, filled again when the shown cat changes.
    int64_t filled_cat = -1;
    // Each figure's annoyance at being clicked; the front cat refuses petting while angry.
    std::vector<double> pet_meters;
    bool angry = false;
    // The clock of the petting cursor's stroke.
    double pet_time = 0.0;

private:
    void fill_panel();
    void step(int32_t by);
    void place_figures();
    // The figures' own entities, destroyed with the selector: they are not its entity's children.
    std::vector<PooledHandle<Transform>> figure_handles;
    // Strokes the front cat while select is held over it, or explains its mutations while the
    // pointer rests there; every cat calms down meanwhile.
    void pet_front_cat();
};

}  // namespace brennic::menus
