// The item record and the run's item id counter.
#include "game/rules/items/Equipment.h"

#include <atomic>
#include <utility>

namespace brennic::items {

namespace {
std::atomic<int64_t> g_last_equipment_id{0};
}

int64_t next_equipment_id() { return ++g_last_equipment_id; }

Equipment::Equipment(std::string item_name) : id(next_equipment_id()), name(std::move(item_name)) { Generate(); }

}  // namespace brennic::items
