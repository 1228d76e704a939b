// The keys that change a campaign for its developer (a map node skipped or left at once, food,
// gold and droppings at home) answer only in developer mode or while the console is on: a player
// who presses one by chance changes nothing.
#pragma once

namespace brennic {
class Component;
}  // namespace brennic

namespace brennic::debug {

bool developer_keys_allowed(const Component& c);

}  // namespace brennic::debug
