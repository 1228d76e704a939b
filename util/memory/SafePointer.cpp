// The process-wide registry of safe pointers by anchor.
#include "util/memory/SafePointer.h"

#include <unordered_map>
#include <unordered_set>

namespace brennic {
namespace {

using Registry = std::unordered_map<const void*, std::unordered_set<_safe_pointer_base*>>;

// Never destroyed: anchors inside static objects may die after it would have been.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

void safe_pointer_register(const void* anchor, _safe_pointer_base* pointer) {
    registry()[anchor].insert(pointer);
}

void safe_pointer_unregister(const void* anchor, _safe_pointer_base* pointer) {
    registry()[anchor].erase(pointer);
}

void safe_pointer_notify_destroyed(const void* anchor) noexcept {
    Registry& r = registry();
    auto it = r.find(anchor);
    if (it == r.end()) return;
    for (_safe_pointer_base* p : it->second) p->clear();
    r.erase(it);
}

long safe_pointer_registered_count(const void* anchor) {
    const Registry& r = registry();
    auto it = r.find(anchor);
    return it == r.end() ? -1 : static_cast<long>(it->second.size());
}

}  // namespace brennic
