// Component's own identity answers, its serial numbers and the small operations of the base.
#include "engine/ComponentSystem/Component.h"

namespace brennic {
namespace {
// Creation happens on the main thread only; the counter is never reset.
uint32_t g_next_component_id = 0;
}  // namespace

Component::Component() : id(g_next_component_id++) {}

Component::~Component() = default;

std::string Component::type_name() const { return kTypeName; }
int32_t Component::type_id() const { return kTypeId; }
bool Component::IsA(std::string name) const { return name == kTypeName; }
const TypeIdChain* Component::type_id_chain() const { return &kTypeIdChain; }
int32_t Component::update_priority() const { return 0; }

bool Component::has_type(int32_t type) const {
    const TypeIdChain* chain = type_id_chain();
    for (uint64_t i = 0; i < chain->count && i < 16; ++i)
        if (chain->ids[i] == type) return true;
    return false;
}

}  // namespace brennic
