// The engine arrays of component and entity pointers that entities, scenes and phase lists keep.
#pragma once

#include "util/CustomVector.h"

namespace brennic {

class Component;
class Entity;

using ComponentArray = CustomVectorInterface<Component*, PodBuffer<8>>;
using EntityArray = CustomVectorInterface<Entity*, PodBuffer<8>>;

}  // namespace brennic
