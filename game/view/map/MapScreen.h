// One chapter's adventure map while the party travels it: the live map of the rules (its nodes,
// kinds, links and flags), the map art with a clip and a button per node, the party's marker and
// chain, the heads-up display and the camera. Arriving at a node starts its content through the
// director; the director's return to the map books the node and saves the run with the live
// map's record. A map the rules refuse sends the party home with the reason on screen.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/map/ChapterMap.h"
#include "game/rules/map/Nemesis.h"
#include "game/view/map/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class ByteStream;
class Button;
class Camera;
class Material;
class MenuPanel;
class Renderer;
namespace swf {
class DisplayObject;
}  // namespace swf
}  // namespace brennic

namespace brennic::director {
class QuilDirector;
}  // namespace brennic::director

namespace brennic::map {

class MapMarker;

class MapScreen : public DeriveComponentWithBoilerplate<MapScreen, Component, 1259> {
public:
    static constexpr const char* kHud = "MapFloaterButtons";
    static constexpr int32_t kArtLayer = 0;
    // Over the party's marker and chain: the art's children from "camera_bounds" on.
    static constexpr int32_t kOverlayLayer = 31;
    static constexpr int32_t kHudLayer = 42;

    ~MapScreen() override;
    // A fresh load and generation of the map (its name carries the ".ruk").
    void init(const std::string& name, bool start_music);
    // The map of a saved record: the same description rebuilds the same nodes, then the party's
    // node and what each node keeps come from the record. A record that cannot be read refuses
    // the map like a description that cannot be made.
    void load_state(const std::vector<uint8_t>& record, bool start_music);
    // The chapter's sound: the map layer of the music and the chapter's music, its ambience
    // under the run's weathers, and the reverb of its tileset; and the party's mark of the
    // chapter reached. Run as the map is made for play, or by the director as the party sets out
    // onto a map made while it prepared.
    void start_map_audio();
    void end() override;
    void update() override;
    void prerender() override;
    void debug_draw() override;

    // The live map's record; false while there is no map.
    bool save_state(ByteStream& out) const;
    void OnReturnToMap();
    // The node the party stands on: its marker's, else the chapter's marked one; null off a map.
    MapNode* current_node() const;
    bool IsInputBlocked(bool zooms) const;
    // The arrival rule the marker runs at each node: true ends the walk there.
    bool arrive(MapNode* node);
    void EnterNode(MapNode* node);
    // The party came back from an encounter: the nemesis comes onto the map when it is due, or
    // walks toward the party while the party's marker waits.
    void TickNemesis();
    // The nemesis and the party share a node: its fight starts (unless a transition already runs)
    // and the walking marker stops.
    bool TryBeginNemesisFight();
    // A node's button: the marker walks there (the way home asks first while other nodes wait).
    void click_node(MapNode* node);
    // Every node's clip and button from its state.
    void refresh_node_art();
    void FaceMarker();
    // One page of the HUD's party pages: the cat's class, name, level, health, its head in the
    // colours of its head on the map, and the statuses that wait for its next fights.
    void UpdatePartyPage(int64_t cat_id, int32_t index);
    // The gamepad's moves between nodes: the nearest node's button in the direction (0 right,
    // 1 down, 2 left, 3 up) from the current button or the party's node, or null.
    Button* FindNavTarget(int32_t direction, Button* current);
    void SetNavHandler();
    // The holding of left Shift on arrival skips a node only for a developer (developer mode or
    // the console on); a player's stray key never books a boss unfought.
    bool skip_allowed() const;

    Vec2D node_position(const MapNode* node) const;
    swf::DisplayObject* node_clip(const MapNode* node) const;
    Button* node_button(const MapNode* node) const;

    std::unique_ptr<ChapterMap> chapter;
    std::string map_name;
    // Why the map could not be made; empty when it was.
    std::string refusal;
    // The map art twice: its children up to "camera_bounds" under the party and the nodes'
    // buttons, the rest over them. The nodes, their buttons and the path dots are the first's.
    Renderer* graphics = nullptr;
    Renderer* graphics_overlay = nullptr;
    Renderer* hud = nullptr;
    MenuPanel* hud_panel = nullptr;
    Camera* camera = nullptr;
    MapMarker* marker = nullptr;
    // The nemesis's marker, null while it is not on the map; the rules keep its counters.
    MapMarker* nemesis = nullptr;
    NemesisRules nemesis_rules;
    Vec3D camera_target;
    bool entering_node = false;
    // The area's title as localised text, where the art's title frames are not in the player's
    // language.
    bool use_text_fallback = false;
    std::u16string area_title;
    double zoom_blend = 1.0;
    double defeat_timer = -1.0;
    // What the HUD's counters show; a gain shows only as its icons land there.
    int32_t shown_coins = 0;
    int32_t shown_food = 0;
    int32_t shown_boxes = 0;
    // Set when the map is made and each time the party comes back to it: the next update flies
    // what the party gained meanwhile into the HUD.
    bool pending_new_items = true;
    // Set by the return to the map: the next update fills the art's quest hints once more, when
    // what the node gave is in the party's hands.
    bool refresh_art = false;
    // The coins, food, new items and furniture boxes gained since the HUD last showed them fly
    // from the party's marker to their counters and the backpack.
    void process_newinventory_items();
    // Whether a gain's icon still flies, in the map's scene or the shared one.
    bool icons_flying() const;

private:
    struct NodeArt {
        MapNode* node = nullptr;
        swf::DisplayObject* clip = nullptr;
        Button* button = nullptr;
    };
    director::QuilDirector* campaign() const;
    bool build(std::unique_ptr<ChapterMap> made, bool start_music);
    void refuse(std::string why);
    // The music controller's layer with the run's fade, when a controller exists.
    void set_music_layer(int32_t layer);
    void spawn_nemesis(MapNode* at);
    bool nemesis_arrived(MapNode* reached);
    void remove_nemesis();
    void make_node_art();
    void replace_clip(NodeArt& art, const std::string& symbol);
    void build_path_dots();
    // The quest hints of both art renderers.
    void setup_quest_hints();
    void update_camera(double dt);
    void update_hud();
    void update_party_pages();
    // The run's weathers on the HUD, and the tooltip of the one under the mouse.
    void update_weathers();
    // The material of the cat's last head in the party chain of the map's (else the shared) scene.
    Material* portrait_material(int64_t cat_id);
    void register_commands();
    NodeArt* art_of(const MapNode* node);
    const NodeArt* art_of(const MapNode* node) const;
    MapInputs inputs() const;

    std::vector<NodeArt> art_;
    // The layout of the rules' path dots the art shows; none yet.
    int32_t dots_drawn_ = -1;
    // Node art symbols the loaded files lack, already told.
    std::set<std::string> missing_art_;
    bool refusal_shown_ = false;
};

// The frame label of the map art's floating kaiju: the one the save says the rift took
// ("pyrophina" before "zaratana"), else "none".
std::string floating_kaiju_frame(director::QuilDirector& d);

// The backpack button's "newitem" mark on the HUD's panel, shown or hidden.
void show_new_item_mark(MenuPanel* panel, bool shown);

}  // namespace brennic::map
