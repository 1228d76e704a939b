// Told when an occupant is about to leave the board, before anything of it changes, with its
// character (none for an occupant without one). The battle's display keeps what it shows of the
// character from going with it; unset in a battle without one.
#pragma once

#include <functional>

namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::battlefield {
class TacticsObject;
extern std::function<void(TacticsObject&, characters::Character*)> grid_removal_report;
}  // namespace brennic::battlefield
