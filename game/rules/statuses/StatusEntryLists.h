// The lists of statuses that combinators, conditionals and the statuses that hand statuses on
// carry in their data, and the one shape of that data that must not be walked at all.
#pragma once

#include <string_view>

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// A single value instead of an object or array is walked as one entry under the status's own
// name, so the status would add or apply itself again and again. True for that data, after a
// warning naming the status and the value; the caller then adds and applies nothing.
bool names_only_itself(const RukObject& data, std::string_view status);

}  // namespace brennic::passives
