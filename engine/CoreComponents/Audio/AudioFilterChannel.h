// A private bus with reverb and filter slots that sounds can be routed through, and RouteAudio,
// which routes every AudioSource of its entity into one such channel.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {

class AudioBus;
class AudioCore;

class AudioFilterChannel : public DeriveComponentWithBoilerplate<AudioFilterChannel, Component, 11> {
public:
    void init(std::string parent_channel = "environment", bool follow_transform = false, std::string name = "auto");
    void end() override;

    bool has_transform = false;
    AudioCore* core = nullptr;
    bool follow = true;
    std::string parent;
    std::string bus_name;
    AudioBus* bus = nullptr;
};

class RouteAudio : public DeriveComponentWithBoilerplate<RouteAudio, Component, 12> {
public:
    void init(AudioFilterChannel* channel = nullptr);
    void end() override;

    ComponentHandle target;
};

}  // namespace brennic
