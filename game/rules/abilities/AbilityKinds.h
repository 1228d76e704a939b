// The ability classes that walk, strike, port, swap and shoot, made by their class names.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/Uses.h"

namespace brennic {
class RukObject;
}  // namespace brennic
namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::abilities {

class Ability;

// The ability of one of these classes, or null for a class name not among them.
std::unique_ptr<Ability> make_ability_kind(std::string_view class_name, Character* owner, const RukObject& definition,
                                           Ability* parent);
// Whether a class name is one of the ability classes, and all of them in byte order.
bool is_ability_class(std::string_view class_name);
std::vector<std::string_view> ability_class_names();

}  // namespace brennic::abilities
