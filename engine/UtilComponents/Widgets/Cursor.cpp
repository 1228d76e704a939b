// The custom cursor's requests, publishing and hiding.
#include "engine/UtilComponents/Widgets/Cursor.h"

#include "engine/CoreComponents/ControlSet.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/Startup/CursorState.h"
#include "platform/InputDevices.h"
#include "util/memory/ComponentHandle.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

namespace {
// The one registered cursor, which the free functions below reach; they check for null because
// there may be none.
PooledHandle<Cursor> g_cursor;
}

Cursor* Cursor::instance() { return g_cursor.get(); }

CursorState* Cursor::drawn_cursor() const {
    const Shell* shell = director != nullptr ? director->context.shell : nullptr;
    return shell != nullptr ? shell->cursor() : nullptr;
}

Cursor::~Cursor() {
    // Only the registered cursor withdraws itself. The engine was handed this object and the
    // address of its `visible` in init, and neither outlives the component.
    if (g_cursor.pointer == this && director != nullptr)
        set_engine_cursor(*director, nullptr, nullptr);
}

void Cursor::init() {
    if (g_cursor.valid())
        Logger::raise_error("MADE 2 CUSTOM CURSORS");
    g_cursor = PooledHandle<Cursor>(this);
    if (director != nullptr)
        set_engine_cursor(*director, this, &visible);
    // The name the settings panel writes. On a Steam Deck the game draws its own cursor
    // whatever the setting says.
    Settings* settings = director != nullptr ? director->context.settings : nullptr;
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    // Missing settings count as the device cursor being wanted. With the setting on but running on
    // a Steam Deck, `device` is false and the mode is kCursorGpu.
    const bool device = (settings == nullptr || settings->get_bool("use_device_cursors", true, true)) &&
                        !(shell != nullptr && shell->on_steam_deck());
    if (CursorState* state = drawn_cursor())
        set_cursor_mode(*state, device ? kCursorDevice : kCursorGpu);
}

void Cursor::end() {
    if (CursorState* state = drawn_cursor())
        set_cursor_mode(*state, kCursorNone);
}

// Both flags last for one frame, so whoever wants them must set them again between this call and
// post_update.
void Cursor::pre_update() {
    temp_hidden = 0;
    hold = 0;
}

void Cursor::post_update() {
    // Publishing comes before the reset below, so a name requested this frame is shown once and
    // then falls back to "default" unless it is requested again. A name set directly, without a
    // request, stays.
    published.scale = scale;
    published.draw = visible && !temp_hidden;
    published.name = name;
    published.hold = hold != 0;
    if (CursorState* state = drawn_cursor()) {
        state->cursor_scale = published.scale;
        state->shown = published.draw ? 1 : 0;
        state->name = published.name;
        if (published.hold)
            state->skip_next_draw = 1;
    }
    request_priority = INT32_MIN;
    if (requested) {
        name = "default";
        requested = 0;
    }
}

void request_cursor(const std::string& cursor_name, int32_t priority) {
    Cursor* c = g_cursor.get();
    // Equal priority replaces the earlier request: with 5, 3, 5 in one frame, the 3 is ignored and
    // the last 5 wins. Without a cursor the request is dropped silently.
    if (c == nullptr || priority < c->request_priority)
        return;
    c->name = cursor_name;
    c->request_priority = priority;
    c->requested = 1;
}

void TempHideMouseCursor() {
    Cursor* c = g_cursor.get();
    if (c == nullptr)
        Logger::raise_error("cant temp hide without a custom cursor existing");
    // Takes effect when post_update publishes, and pre_update clears it. The device cursor is
    // hidden at once by the call below.
    c->temp_hidden = 1;
    input_devices().set_cursor_visible(false);
}

} // namespace brennic
