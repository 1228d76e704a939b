// Resource-layer reports go to the engine log on the "ResourceManager" channel. Refused data
// is logged, not raised: a bad mod file must not end the game.
#include "resource_manager/ResourceLog.h"

#include "util/diagnostics/Logger.h"

namespace brennic {

void resource_log(const std::string& message) { Logger::log(message, "ResourceManager"); }

void resource_error(const std::string& message) { Logger::log("ERROR: " + message, "ResourceManager"); }

}  // namespace brennic
