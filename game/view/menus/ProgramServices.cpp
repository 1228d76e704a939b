/*
 * Keeps one services pointer per director in that director's context, and formats memory figures
 * and counts words for reports. The report functions work only on their arguments and share no
 * state with the pointer.
 */
#include "game/view/menus/ProgramServices.h"

#include <unordered_set>

#include "engine/ComponentSystem/Director.h"

namespace brennic::menus {

namespace {
// The pointer is borrowed: nothing here deletes it, and it is null until set, so callers must
// allow for null.
struct Owner {
    ProgramServices* services = nullptr;
};

bool is_space(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000; }
}  // namespace

ProgramServices* program_services(Director& director) { return director.context.local<Owner>().services; }
void set_program_services(Director& director, ProgramServices* services) {
    director.context.local<Owner>().services = services;
}

std::string bytes_line(uint64_t bytes) {
    // The shift drops the remainder: 1572864 bytes reads "1 mb", and anything below 1048576 reads
    // "0 mb".
    return std::to_string(bytes) + " bytes (" + std::to_string(bytes >> 20) + " mb)";
}

std::vector<std::string> texture_memory_report(const std::vector<TextureRecord>& textures) {
    uint64_t all_bytes = 0, large_bytes = 0, small_bytes = 0, duplicate_bytes = 0;
    size_t holding = 0, large = 0, small = 0, duplicates = 0;
    std::unordered_set<uint64_t> seen;
    for (const TextureRecord& t : textures) {
        // Records without bytes are left out of this count only; they still count as large or
        // small, so those two can add up to more.
        if (t.bytes != 0) ++holding;
        all_bytes += t.bytes;
        // Small when either side is below 1024: a 2048 x 512 strip is small.
        if (t.width < 1024 || t.height < 1024) {
            ++small;
            small_bytes += t.bytes;
        } else {
            ++large;
            large_bytes += t.bytes;
        }
        // The first holder of a hash is not a duplicate: three textures sharing one count as two.
        if (t.has_pixels && !seen.insert(t.pixel_hash).second) {
            ++duplicates;
            duplicate_bytes += t.pixel_bytes;
        }
    }
    const std::string indent = "    ";
    return {std::to_string(holding) + " total textures using:",
            indent + bytes_line(all_bytes),
            std::to_string(large) + " large textures using:",
            indent + bytes_line(large_bytes),
            std::to_string(small) + " small textures using:",
            indent + bytes_line(small_bytes),
            std::to_string(duplicates) + " duplicate textures wasting:",
            indent + bytes_line(duplicate_bytes)};
}

int64_t count_words(const std::u16string& text) {
    int64_t words = 0;
    bool inside = false;
    for (char16_t c : text) {
        const bool space = is_space(c);
        // A word counts at its first character, so " ab  c" gives 2 and an empty text 0.
        if (!space && !inside) ++words;
        inside = !space;
    }
    return words;
}

}  // namespace brennic::menus
