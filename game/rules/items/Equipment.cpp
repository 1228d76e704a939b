// The item record and the run's item id counter.
#include "game/rules/items/Equipment.h"

#include <atomic>
#include <utility>

namespace brennic {
namespace {
std::atomic<int64_t> g_last_item_id{0};
}

int64_t next_item_id() { return g_last_item_id.fetch_add(1) + 1; }
void set_last_item_id(int64_t value) { g_last_item_id.store(value); }
int64_t last_item_id() { return g_last_item_id.load(); }

Equipment::Equipment(std::string item_name) : id(next_item_id()), name(std::move(item_name)) {}

}  // namespace brennic
