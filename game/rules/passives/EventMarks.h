// Passives that the map's event draw reads and nothing in a battle: the event node's pick
// (TrollEngine::PickEventFor in CampaignComponents.cpp) and the event's choice of its subject
// (WorldEventRun.cpp) read a cat's entries of these names. Their values are the data of the
// entries; the classes hold their stacks and their place in the battle, where nothing asks for them.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Its "chance" (a quarter by default, the luckier the likelier) gives an event node the event its
// "event" names, about the carrier.
class ChanceToForceEvent : public DeriveComponentWithBoilerplate<ChanceToForceEvent, Passive, class_id::ChanceToForceEvent> {};
// The events its values name are never the carrier's, on the map or as an event's subject.
class ExcludeFromEvents : public DeriveComponentWithBoilerplate<ExcludeFromEvents, Passive, class_id::ExcludeFromEvents> {};

}  // namespace brennic::passives
