// The debug text overlay: the read-out lines components post during one fixed step, shown on top
// of the game until the next step. Nothing is keyed: a line not posted again disappears, and a
// label posted twice shows twice. Shown while the setting "debug_text_visible" is on.
#pragma once

#include <memory>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {

class EventListener;
class Renderer;

class DebugDisplay : public DeriveComponentWithBoilerplate<DebugDisplay, Component, 20> {
public:
    DebugDisplay();
    ~DebugDisplay() override;

    void start() override;
    void update() override;
    void prerender() override;

    // Called by Scene::AddComponent.
    void init();

    void add_line(std::string line);
    void show(const std::string& label, const std::string& value);
    void show(const std::string& label, int value);

    std::unique_ptr<EventListener> listener;
    Renderer* renderer = nullptr;
    std::string pending_text;
    std::string shown_text;
    bool visible = false;

private:
    void set_visible(bool now_visible);
};

}  // namespace brennic
