// The house of one day: the day's record (its rooms, box, pipe and cats, as the rules keep it),
// the art of the house, the cats on it, the status panel with the day's figures (food, capacity,
// gold, cats, date, season, appeal, the house boss) and the end-day sign, which sends the cats in
// the box away or ends the day. Ending the day runs the night in the rules under the transition
// into the night, builds the next day's house and plays the night's cards before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/house/HouseDay.h"
#include "game/view/house/Uses.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Button;
class Camera;
class MenuPanel;
class Renderer;
}  // namespace brennic
namespace brennic::director {
class QuilDirector;
}  // namespace brennic::director

namespace brennic::house {

class ButchBox;
class CatPlacementArea;
class FurnitureGrid;
class HouseCat;
class HousePipe;

class House : public DeriveComponentWithBoilerplate<House, Component, 1089> {
public:
    static constexpr int32_t kBackgroundLayer = 9;
    static constexpr int32_t kRoomLayer = 10;
    static constexpr int32_t kCatLayer = 13;
    static constexpr int32_t kMaskLayer = 15;
    static constexpr int32_t kForegroundLayer = 18;
    static constexpr int32_t kIconLayer = 24;
    static constexpr int32_t kTooltipLayer = 31;
    // The room tooltip's board and its distance from a room drawn without anchors, in pixels.
    static constexpr double kRoomTooltipWidth = 220.0;
    static constexpr double kRoomTooltipGap = 10.0;
    static constexpr int32_t kStatusLayer = 33;
    // The music under an open drawer: band-pass, faded in and out at this rate.
    static constexpr int32_t kMuffleFilterKind = 1;
    static constexpr float kMuffleFrequency = 1500.0f, kMuffleOneOverQ = 0.5f;
    static constexpr double kMuffleFadePerSecond = 2.0;

    ~House() override;
    // False (the slot refused, nothing written) when the house cannot be laid out or its record
    // cannot be read.
    bool init(bool night, bool skip_boss_music);
    void update() override;
    void late_update() override;
    void unlocked_update() override;
    void prerender() override;

    director::QuilDirector* campaign() const;
    // The house scene's interface-hidden switch.
    bool ui_hidden() const;
    int32_t GetFoodCapacity() const;
    // What the room gives as it stands now: a new campaign's gifts on its first day, its
    // furniture and what its cats bring.
    FurnitureEffects RoomEffects(FurnitureGrid& room) const;
    // The whole of the furniture's "FoodStorage".
    int32_t GetFoodStorage() const;
    HouseCat* AddReturningCat(int64_t cat_id);
    HouseCat* AddCat(int64_t cat_id);
    void UpdateStatusPanel(CatPlacementArea* area);
    CatPlacementArea* FindPlacementAreaAt(Vec2D point);
    FurnitureGrid* FindRoom(const std::string& name);
    CatPlacementArea* FindPlacementArea(const std::string& name);
    ButchBox* box() const { return box_; }
    bool IsEndDayBlocked() const;
    // The house radio on the music's radio layer: the whole station after the first real adventure,
    // the tutorial's song before it.
    void StartHouseRadio();
    bool PlayHouseBossPrepareMusic();
    // The sign: the box's cats set out, or (an empty box) the day ends.
    void OnSign();
    // Once per house: the transition into the night, under which the night runs.
    void PassDay();
    // The cats' places written into the day's record, and the record into the save.
    void SyncDay();
    void Save();
    // The day's rooms take the pieces as they stand now (their cells and effects).
    void FurnitureMoved();
    // What the party brought home flies from the cats to the counters, coins first, then food,
    // then the items; the counters climb as it lands and the house takes no input meanwhile.
    void DoInventoryStoreAnimations();

    HouseDay day;
    bool loaded = false;
    Renderer* background = nullptr;
    Renderer* foreground = nullptr;
    Renderer* status_ui = nullptr;
    MenuPanel* status_panel = nullptr;
    Renderer* room_stats_ui = nullptr;
    MenuPanel* room_stats_panel = nullptr;
    Camera* camera = nullptr;
    Camera* ui_camera = nullptr;
    double focus_bounds[4] = {0, 0, 0, 0};
    CatPlacementArea* focused_area = nullptr;
    Vec2D stray_spawn;
    Vec2D next_return_position;
    bool passing_day = false;
    bool night = false;
    // The boss's waiting music started in its plain form under the guide's words; the boss's own
    // follows once the guide is silent.
    bool boss_music_waits = false;
    bool first_update = true;
    bool depart_mode = false;
    bool box_in_view = false;
    bool tooltip_on_right = false;
    Button* end_day_button = nullptr;
    Vec2D depart_home;
    Vec2D ropes_home;
    double depart_slide = 0.0;
    std::string bg_placements_frame = "small";
    std::vector<PooledHandle<HouseCat>> returned_cats;
    // While the store animation holds the input, the counters show what has landed so far.
    bool store_input_lock = false;
    int32_t shown_gold = 0;
    int32_t shown_food = 0;
    // Sounds played by name, for the tests to read.
    std::vector<std::string> played_sounds;

private:
    void build_layout();
    // The pieces of the house inventory that stand in the rooms.
    void build_furniture();
    void build_status_panel();
    void frame_camera(double dt);
    void muffle_music();
    // The room the camera is on drives the environment's reverb.
    void listen_to_room();
    // The area under the pointer; with a drawer of furniture open, rooms only.
    CatPlacementArea* hovered_area() const;
    // The zoom controls frame the hovered area or the whole house again.
    void take_input(CatPlacementArea* hovered);
    void play_sound(const std::string& event);
    void release_store_lock();
    ButchBox* box_ = nullptr;
    HousePipe* pipe_ = nullptr;
    PooledHandle<FurnitureGrid> heard_room_;
};

// The end of the day, once the transition into the night covers the screen: the night in the
// rules, the next day's house, and the night's cards before it.
void end_of_day_sequence(director::QuilDirector& d, House* house);

// The live campaign of a component's director, or null.
director::QuilDirector* campaign_of(const Component& c);

}  // namespace brennic::house
