// The debug text overlay and its two console commands.
#include "engine/DebugTools/DebugDisplay.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugScene.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/ApplicationEvents.h"

namespace brennic {

// Gathers text lines during a step and hands them to a clip for drawing. Lines arrive through the
// event listener or through show(), and both end in add_line(), which appends to pending_text.
// update() moves that text to shown_text, and prerender() puts it into the clip.
DebugDisplay::DebugDisplay()
    : listener(std::make_unique<EventListener>(events::OnDebugDisplayEvent, this,
                                               bind_memfun(this, &DebugDisplay::add_line))) {}

DebugDisplay::~DebugDisplay() = default;

void DebugDisplay::init() {
    renderer = debug_clip_renderer(*this, "DebugDisplay");
    // Hidden until the first update() applies `visible`, which start() may have loaded from the
    // settings.
    if (renderer != nullptr)
        renderer->visible = false;
}

void DebugDisplay::start() {
    if (Settings* settings = settings_of(*this))
        visible = settings->get_bool("debug_text_visible", false, false);
    // DebugScene::init() creates this component before the console, so a lookup in init() would
    // come too early.
    DebugConsole* console = FindComponentInAnyScene<DebugConsole>();
    if (console == nullptr)
        return;
    console->register_command(this, "showdebug", 0, [this](std::vector<std::string> args) {
        // No argument or exactly "on" shows the overlay; any other word hides it, not just "off".
        set_visible(args.empty() || args[0] == "on");
    });
    console->add_argument_option("showdebug", "on");
    console->add_argument_option("showdebug", "off");
    console->register_command(this, "hidedebug", 0, [this](std::vector<std::string>) { set_visible(false); });
}

void DebugDisplay::set_visible(bool now_visible) {
    visible = now_visible;
    if (Settings* settings = settings_of(*this))
        settings->set_string("debug_text_visible", now_visible ? "true" : "false");
}

void DebugDisplay::add_line(std::string line) {
    pending_text += line;
    pending_text += "\n";
}

void DebugDisplay::show(const std::string& label, const std::string& value) { add_line(label + ": " + value); }

void DebugDisplay::show(const std::string& label, int value) { add_line(label + ": " + std::to_string(value)); }

void DebugDisplay::update() {
    shown_text = std::move(pending_text);
    // A moved-from string has unspecified contents, so without the clear old lines could show up
    // again in the next step.
    pending_text.clear();
    if (renderer != nullptr)
        renderer->visible = visible;
}

void DebugDisplay::prerender() { set_debug_clip_text(renderer, shown_text); }

}  // namespace brennic
