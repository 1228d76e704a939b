// The custom mouse cursor: which named cursor image shows, the requests of one step with their
// priorities, and hiding it for one step. At most one exists; the engine keeps a weak reference
// to it, and the control sets show and hide it through its `visible` flag.
#pragma once

#include <climits>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {

class CursorState;

class Cursor : public DeriveComponentWithBoilerplate<Cursor, Component, 39> {
public:
    // What the cursor hands the application each step.
    struct Published {
        double scale = 1.0;
        bool draw = true;
        std::string name = "default";
        bool hold = false;
    };

    ~Cursor() override;
    // Called by Scene::AddComponent: registers the single cursor ("MADE 2 CUSTOM CURSORS" when one
    // lives already) and picks the cursor mode: the system's cursor while the setting
    // "use_device_cursors" holds (true when missing) and the game runs on no Steam Deck, else
    // the cursor the game draws.
    void init();
    void end() override;
    void pre_update() override;
    void post_update() override;

    // The live custom cursor, or null.
    static Cursor* instance();
    // The cursor the shell draws at the frame end, or null (headless).
    CursorState* drawn_cursor() const;

    uint8_t visible = 1;
    uint8_t temp_hidden = 0;
    uint8_t hold = 0;
    double scale = 1.0;
    std::string name = "default";
    uint8_t requested = 0;
    int32_t request_priority = INT32_MIN;
    Published published;
};

// Within a step the highest priority wins and, among equal ones, the last request.
void request_cursor(const std::string& name, int32_t priority);
// Hides the custom cursor for this step and the system cursor.
void TempHideMouseCursor();

} // namespace brennic
