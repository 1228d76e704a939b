#include "game/rules/statuses/StatusEntryLists.h"

#include <string>

#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

bool names_only_itself(const RukObject& data, std::string_view status) {
    if (data.is_container() || data.type == RukObject::Type::Null || data.name != status) return false;
    Logger::warning(std::string(status) + ": its data is one value (" + data.get_string_or("") +
                        "), not a list of statuses; nothing is added or applied",
                    "construction");
    return true;
}

}  // namespace brennic::passives
