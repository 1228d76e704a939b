#include "game/rules/characters/DamageInstance.h"

#include "util/ruk/RukObject.h"

namespace brennic {

DamageInstance::StatusApplication::StatusApplication() : data(&RukObject::shared_null) {}

}  // namespace brennic
