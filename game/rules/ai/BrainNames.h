// Whether a data name makes a brain, for the load check of characters: it needs the names only,
// not the brains that the battle builds from them.
#pragma once

#include <string_view>

namespace brennic::ai {

bool is_brain_name(std::string_view name);

}  // namespace brennic::ai
