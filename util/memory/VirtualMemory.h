// Address-space reservation for the component pools and other large buffers: reserve without
// backing store, then commit whole pages as zero-filled read-write memory when they are needed.
#pragma once
#include <cstdint>

namespace brennic {

int system_page_size();
// The granularity reservations are rounded to.
int64_t allocation_granularity();
// Rounds size up to the granularity, stores it in rounded_size and reserves that much address
// space. Returns null when the system refuses.
void* reserve_address_space(int64_t size, uint64_t& rounded_size);
// Makes the pages covering [address, address + size) of a reservation usable; they read as zero.
bool commit_pages(void* address, uint64_t size);
void release_address_space(void* base, uint64_t rounded_size);

// The heap keeps what is freed instead of handing the top back to the system at each free and
// faulting it in again at the next allocation, and blocks below 32 MB come from the heap rather
// than from maps of their own. Loading makes and drops many large buffers (tables, decoded
// images, parse trees): without this, their page faults cost more than the parsing. The program
// sets it first thing; the benchmarks of loading set it alike.
void keep_freed_heap_memory();

}  // namespace brennic
