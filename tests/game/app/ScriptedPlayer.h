// Feeds the running program the events of a scripted player at the desk: the player's queued
// events first (an empty event ends the frame's events), then the player looks at the program;
// once `finished` answers true the window is asked to close. From the first event on, the
// program reads the desk's devices.
#pragma once

#include "game/view/app/QuilApplication.h"
#include "platform/InputDevices.h"
#include "tests/game/app/DeskDevices.h"

namespace brennic::program_test {

template <class Player, class Finished> void feed_scripted_player(QuilApplication& app, Player& player, Finished finished) {
    static DeskDevices* desk = nullptr;
    auto pass = app.event_source;
    app.event_source = [&app, &player, pass, finished](PlatformEvent& e) mutable {
        if (desk == nullptr) {
            desk = new DeskDevices(input_devices());
            set_input_devices(desk);
        }
        if (!player.queued.empty()) {
            PlatformEvent next = player.queued.front();
            player.queued.pop_front();
            if (next.type == PlatformEventType{}) return false;
            e = next;
            return true;
        }
        player.on_pass(app);
        if (finished(app)) {
            e = PlatformEvent{};
            e.type = PlatformEventType::WindowCloseRequested;
            return true;
        }
        return pass(e);
    };
}

}  // namespace brennic::program_test
