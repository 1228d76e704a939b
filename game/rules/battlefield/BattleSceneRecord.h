// What the rules read of the battle scene that holds a battle: how the battle is played (the
// flags it was set up with), where the view's top edge lies, whether its HUD is hidden and
// whether its overlay clip still plays. The presentation's battle scene fills one record per
// scene and registers it; a headless battle has none and reads the defaults below.
#pragma once

#include <string>

namespace brennic {
class Component;
class Scene;
}  // namespace brennic

namespace brennic::battlefield {

class BattleSceneRecord {
public:
    virtual ~BattleSceneRecord() = default;

    // The player's characters are played by the AI; that AI is the random one (no effect
    // without autoplay); presentation is skipped.
    bool autoplay = false;
    bool random_ai = false;
    bool fast_mode = false;
    // Floating battle HUD elements (numbers, portraits) hide themselves while set.
    bool nohud = false;
    // The console's "noui": the battle's interface (outline, cursor, tooltips, status rows) hides
    // while set.
    bool noui = false;
    // The top edge of what the battle camera shows, in projected units (y grows upwards).
    double view_top = 0.0;
    // The left and right edges of what the battle camera shows, in projected units.
    double view_left = 0.0;
    double view_right = 0.0;
    // The projected x under the turn order strip's first portrait: floaters right of it keep a
    // wider margin below the top edge, so that they do not run under the strip.
    double turn_order_edge = 0.0;

    // The battle screen's overlay clip is playing and has more than one frame: turns wait.
    virtual bool overlay_playing() const { return false; }
};

// The record of the component's scene; null when none is registered (headless battles).
const BattleSceneRecord* battle_scene_record(const Component& in);
// The same record, for the displays that write what they measure into it.
BattleSceneRecord* battle_scene_record(Component& in);
// Registers the scene's record (null removes it). The record outlives its registration.
void set_battle_scene_record(Scene& scene, BattleSceneRecord* record);

// The brain a character defined with the player's brain thinks with in a battle of this record:
// empty to keep the player's, "GenericBrain" while the battle plays itself, "RandomBrain" when
// it plays itself at random.
std::string player_brain_stand_in(const BattleSceneRecord* record);

}  // namespace brennic::battlefield
