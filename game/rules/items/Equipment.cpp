#include "game/rules/items/Equipment.h"

#include <atomic>

namespace brennic {

namespace {
std::atomic<int64_t> g_last_equipment_id{0};
}

int64_t next_equipment_id() { return ++g_last_equipment_id; }

}  // namespace brennic
