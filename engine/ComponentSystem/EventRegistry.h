// The listeners of one director, by event name. Internal to the component system: the director
// owns it, listeners keep the address of their name's list.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/ComponentSystem/Events.h"

namespace brennic {

// A node map, so the address of a name's list never changes.
struct Director::EventRegistry {
    std::map<std::string, EventListenerList, std::less<>> lists;

    // Listeners that outlive their director (one held outside any component) must not leave
    // through a list that is gone.
    ~EventRegistry() {
        for (auto& [name, list] : lists)
            for (EventListener* l : list.entries_)
                if (l) l->list_ = nullptr;
    }
};

}  // namespace brennic
