// The NPC map: a drawer of the house that shows the eight NPCs, how far each one's favour has come,
// its level and whether something waits in its office. A click on an NPC goes to its office (a
// scene of its own, over a swipe, or over the office's intro card while something waits there);
// the house's pipe opens the map in donation mode, where a click gives the pipe's cat to the NPC
// (or to Steven, through the trash) and, when that fills the NPC's favour, opens the office.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/npcs/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Button;
class Transition;
}  // namespace brennic
namespace brennic::house {
class HouseCat;
class HouseDrawerPanel;
}  // namespace brennic::house
namespace brennic::director {
class GlobalProgressionData;
}  // namespace brennic::director

namespace brennic::npcs {

class NPCMapDrawer : public DeriveComponentWithBoilerplate<NPCMapDrawer, Component, 1340> {
public:
    // Where the drawer's board stands open, on the interface screen: it slides in by its width.
    static constexpr double kOpenPosition = 960.0;
    // Seconds between a donation and what follows it (the office, or the map closing).
    static constexpr double kOfficeDelay = 0.25;
    static constexpr int32_t kNobody = 8;
    // The left Shift key: held, a click on an NPC gives it one favour point and opens nothing.
    static constexpr int32_t kLeftShiftScancode = 225;

    void init();
    void update() override;
    // The drawer opened: the map, or the pipe's picture when a cat waits in the pipe.
    void refresh();
    // Keyboard and pad moves between the map's buttons, by where they stand.
    void link_buttons();

    // A click on an NPC's button, and on the trash (donation mode only).
    void click(int32_t npc);
    void click_trash();
    void jackshop_shortcut();
    void tracyshop_shortcut();
    void GoToNPCOffice(int32_t npc);
    // Called by the art while a pipe plays its "exit": runs the queued donation.
    void DonateCat();
    // The house pipe took a cat: the map opens in donation mode.
    void request_donation(HouseCat* cat, bool cat_stats_open);

    HouseDrawerPanel* panel = nullptr;
    bool donation_requested = false;
    bool donating = false;
    PooledHandle<HouseCat> donated_cat;
    std::string selected_pipe = "none";
    std::function<void()> pending_donation;
    int32_t donation_npc = kNobody;
    double office_delay = 0.0;
    bool return_to_cat_stats = false;
    // What the NPC map said, for the tests to read: the office last opened.
    int32_t last_office = kNobody;

private:
    GlobalProgressionData* record() const;
    void donate_to(int32_t npc);
    void donate_to_steven();
    void start_transition(const char* sound, std::function<void()> then);
    void open_office(int32_t npc);
    void office_closed();
    bool alert_shown(int32_t npc) const;
    void set_tooltip(const std::string& button, std::u16string text);
    void set_state(const std::string& button, int32_t state);
    void enable(const std::string& button);
    void show_clip(const std::string& name, bool shown);
    void play(const std::string& event);
};

}  // namespace brennic::npcs
