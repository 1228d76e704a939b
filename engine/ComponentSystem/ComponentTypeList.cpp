// Reference counting of the scene's cached class lists.
#include "engine/ComponentSystem/ComponentTypeList.h"

namespace brennic {

void ComponentTypeList::release() {
    if (--refcount <= 0) delete this;
}

}  // namespace brennic
