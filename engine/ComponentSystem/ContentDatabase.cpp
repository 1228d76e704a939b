// Filling the content database, and the running context of each thread.
#include "engine/ComponentSystem/ContentDatabase.h"

#include <atomic>
#include <string>

#include "engine/ComponentSystem/Context.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

void ContentDatabase::put_table(std::type_index type, const char* name, std::shared_ptr<const void> table) {
    const std::string label = name != nullptr ? name : type.name();
    if (frozen_) {
        Logger::raise_error("The content table \"" + label +
                                "\" was written after its content was frozen: content is only read once it is loaded",
                            "content");
        return;
    }
    if (table)
        tables_[type] = Entry{label, std::move(table)};
    else
        tables_.erase(type);
}

void Context::use_content(std::shared_ptr<ContentDatabase> database) {
    if (database) database->freeze();
    content = std::move(database);
}

void* Context::local_slot(std::atomic<size_t>& type_index, std::atomic<uint8_t>& inline_slot,
                          std::shared_ptr<void> (*make)()) {
    // Numbers start past the claimed slots; two threads numbering one type at once keep the first
    // number given.
    static std::atomic<size_t> next{kClaimedLocals};
    size_t index = type_index.load(std::memory_order_acquire);
    if (index == 0) {
        size_t mine = next.fetch_add(1, std::memory_order_relaxed);
        if (type_index.compare_exchange_strong(index, mine, std::memory_order_acq_rel)) index = mine;
    }
    if (index >= local_owners_.size()) local_owners_.resize(index + 1);
    if (!local_owners_[index]) {
        // A registry that asks for another while it is made may grow the table: store after.
        std::shared_ptr<void> made = make();
        local_owners_[index] = std::move(made);
    }
    void* p = local_owners_[index].get();
    if (index < kInlineLocals) {
        inline_locals_[index] = p;
        inline_slot.store(static_cast<uint8_t>(index), std::memory_order_relaxed);
    }
    return p;
}

namespace {

// The first type to claim each slot, and a second one if any did.
struct SlotClaim {
    std::atomic<const std::type_info*> first{nullptr};
    std::atomic<const std::type_info*> second{nullptr};
};

SlotClaim* slot_claims() {
    static SlotClaim claims[Context::kClaimedLocals];
    return claims;
}

}  // namespace

bool Context::note_claim(size_t slot, const std::type_info& type) {
    SlotClaim& claim = slot_claims()[slot];
    const std::type_info* held = nullptr;
    if (!claim.first.compare_exchange_strong(held, &type, std::memory_order_acq_rel) && *held != type) {
        const std::type_info* none = nullptr;
        claim.second.compare_exchange_strong(none, &type, std::memory_order_acq_rel);
    }
    return true;
}

void* Context::claimed_slot(size_t slot, const std::type_info& type, std::shared_ptr<void> (*make)()) {
    note_claim(slot, type);
    const SlotClaim& claim = slot_claims()[slot];
    if (const std::type_info* second = claim.second.load(std::memory_order_acquire))
        Logger::raise_error("Two registries claim context slot " + std::to_string(slot) + ": " +
                                claim.first.load(std::memory_order_acquire)->name() + " and " + second->name(),
                            "context");
    if (slot >= local_owners_.size()) local_owners_.resize(slot + 1);
    if (!local_owners_[slot]) {
        // A registry that asks for another while it is made may grow the table: store after.
        std::shared_ptr<void> made = make();
        local_owners_[slot] = std::move(made);
    }
    inline_locals_[slot] = local_owners_[slot].get();
    return inline_locals_[slot];
}

namespace context_detail {
constinit thread_local const Context* t_running_context = nullptr;
}  // namespace context_detail

}  // namespace brennic
