// The slots of the director's context that the rules' registries asked for on every hit claim
// (Context::local reads them with one pointer read). One list, so that no two claim one slot;
// the context stops the program if two ever do.
#pragma once

#include <cstdint>

namespace brennic::director {

enum RegistrySlot : uint8_t {
    kBattleServicesSlot = 1,
    kCharacterViewSlot = 2,
};

}  // namespace brennic::director
