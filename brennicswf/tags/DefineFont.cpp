// DefineFont3 decoding and lazy glyph building. The font keeps its own copy of the tag body, so
// glyphs can be built long after the file's bytes are released; each glyph's records are read
// only between its own offset and the next one.
#include "brennicswf/tags/DefineFont.h"

#include <algorithm>

#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/ShapeRecords.h"
#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

FontGlyph::FontGlyph() = default;
FontGlyph::~FontGlyph() = default;

DefineFont::~DefineFont() = default;

// Reads the tables that describe the glyphs, but not their outlines, which build_glyph reads on
// demand from the copy made here. Glyph offsets are relative to offset_table, so both stay valid
// for that copy alone.
void DefineFont::decode() {
    if (version != 3)
        data_fault("auto", "ERROR: DefineFont version unsupported");
    reader.align();
    reader.assign_copy(reader.here(), reader.remaining());
    BitStream& r = reader;

    character_id = r.read_u16();
    has_layout = r.read_bit();
    r.read_bit();
    r.read_bit();
    r.read_bit();
    wide_offsets = r.read_bit();
    wide_codes = r.read_bit();
    r.read_bit();
    r.read_bit();
    r.read_u8(); // language
    const uint8_t name_len = r.read_u8();
    if (name_len > r.remaining())
        r.overrun(static_cast<uint64_t>(r.position) + name_len);
    // Writers store the name with its C terminator counted in the length; the name ends there,
    // or lookups by name would never match.
    const auto* name_bytes = reinterpret_cast<const char*>(r.here());
    name.assign(name_bytes, std::find(name_bytes, name_bytes + name_len, '\0'));
    r.skip(name_len);
    glyph_count = r.read_u16();
    offset_table = static_cast<uint32_t>(r.position);

    const uint32_t entry = wide_offsets ? 4 : 2;
    // Checked before the resize and the loop, so a glyph count the body cannot hold is caught at
    // the table and not partway through it.
    if (static_cast<uint64_t>(glyph_count) * entry > r.remaining())
        r.overrun(static_cast<uint64_t>(r.position) + static_cast<uint64_t>(glyph_count) * entry);
    glyph_offsets_.resize(static_cast<size_t>(glyph_count) + 1);
    for (uint32_t i = 0; i < glyph_count; ++i)
        glyph_offsets_[i] = wide_offsets ? r.read_u32() : r.read_u16();
    // A font without glyphs may stop right after its glyph count.
    code_table_offset = glyph_count == 0 && r.remaining() == 0 ? 0 : (wide_offsets ? r.read_u32() : r.read_u16());
    // The extra last entry lets build_glyph take the end of glyph i from entry i + 1, even for the
    // last glyph, whose records stop where the code table starts.
    glyph_offsets_[glyph_count] = code_table_offset;
    // Such a font has no codes or layout to read, but it still goes into the dictionary so that
    // its id resolves.
    if (glyph_count == 0 && code_table_offset == 0) {
        if (dictionary != nullptr)
            dictionary->set_character(this, character_id);
        return;
    }
    // In 64 bits: a wide offset near 2^32 would otherwise wrap back into the header.
    const uint64_t code_table_at = static_cast<uint64_t>(offset_table) + code_table_offset;
    if (code_table_at > r.size)
        r.overrun(code_table_at);
    r.seek(static_cast<uint32_t>(code_table_at));

    codes_.resize(glyph_count);
    for (uint32_t i = 0; i < glyph_count; ++i) {
        const uint16_t glyph_code = wide_codes ? r.read_u16() : r.read_u8();
        codes_[i] = glyph_code;
        // When two glyphs share a code, the later one wins the lookup by code; codes_ still
        // records the code of both.
        glyph_index_by_code[glyph_code] = static_cast<uint16_t>(i);
    }
    if (has_layout) {
        // Font units are twentieths, so 20480 becomes 1024, the same scale as the default advance
        // in build_glyph.
        ascent = static_cast<float>(r.read_u16() * 0.05);
        descent = static_cast<float>(r.read_u16() * 0.05);
        leading = static_cast<float>(r.read_s16() * 0.05);
        if (static_cast<uint64_t>(glyph_count) * 2 > r.remaining())
            r.overrun(static_cast<uint64_t>(r.position) + static_cast<uint64_t>(glyph_count) * 2);
        advances_.resize(glyph_count);
        for (uint32_t i = 0; i < glyph_count; ++i)
            advances_[i] = r.read_s16();
        for (uint32_t i = 0; i < glyph_count; ++i) {
            // The glyph bounds are not kept, but they vary in length, so reading past them is the
            // way to reach the kerning table. The align call moves to the byte boundary where the
            // next record starts.
            r.read_rect();
            r.align();
        }
        const uint16_t kerning_count = r.read_u16();
        kerning_by_pair.clear();
        const uint64_t record_size = wide_codes ? 6 : 4;
        // The count comes from the file, so the reservation is capped by the records that the
        // remaining bytes can hold: two codes plus a two-byte adjustment, 6 or 4 bytes together.
        kerning_by_pair.reserve(std::min<uint64_t>(kerning_count, r.remaining() / record_size));
        for (uint32_t i = 0; i < kerning_count; ++i) {
            const uint16_t c1 = wide_codes ? r.read_u16() : r.read_u8();
            const uint16_t c2 = wide_codes ? r.read_u16() : r.read_u8();
            const int16_t adjust = r.read_s16();
            kerning_by_pair.emplace_back(static_cast<uint32_t>(c1) | static_cast<uint32_t>(c2) << 16,
                                         static_cast<float>(adjust * 0.05));
        }
        // A pair listed twice keeps its last adjustment: the stable sort leaves repeats in file order.
        std::stable_sort(kerning_by_pair.begin(), kerning_by_pair.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Compacts the sorted list in place; kept does not run ahead of the entry being read, so
        // no unread pair is overwritten. Keys 5, 5, 9 with adjustments 1, 2, 3 leave (5, 2) and
        // (9, 3).
        size_t kept = 0;
        for (const auto& pair : kerning_by_pair) {
            if (kept > 0 && kerning_by_pair[kept - 1].first == pair.first)
                kerning_by_pair[kept - 1].second = pair.second;
            else
                kerning_by_pair[kept++] = pair;
        }
        kerning_by_pair.resize(kept);
        kerning_by_pair.shrink_to_fit();
    }
    if (dictionary != nullptr)
        dictionary->set_character(this, character_id);
}

// Returns the cached glyph or builds and caches a new one; null means the index is out of range.
// Plain glyphs are cached by index, outlined ones by code and stroke: code 0x41 with stroke 20 has
// the key 0x00140041.
FontGlyph* DefineFont::build_glyph(int32_t index, int32_t stroke) {
    if (index < 0 || index >= glyph_count || static_cast<size_t>(index) >= codes_.size())
        return nullptr;
    const uint16_t glyph_code = codes_[static_cast<size_t>(index)];
    const uint32_t key = static_cast<uint32_t>(glyph_code) | static_cast<uint32_t>(stroke & 0xFFFF) << 16;
    if (stroke == 0) {
        // The null test below matters because glyph_for_code also stores null in outlined_by_code,
        // to mark codes the font lacks.
        if (auto it = glyph_by_index.find(static_cast<uint16_t>(index)); it != glyph_by_index.end())
            return it->second;
    } else if (auto it = outlined_by_code.find(key); it != outlined_by_code.end() && it->second != nullptr) {
        return it->second;
    }

    // The glyph's records lie between its offset and the next glyph's (or the glyph_code table).
    const uint64_t start = static_cast<uint64_t>(offset_table) + glyph_offsets_[static_cast<size_t>(index)];
    const uint64_t end = static_cast<uint64_t>(offset_table) + glyph_offsets_[static_cast<size_t>(index) + 1];
    std::vector<ShapeRecord> records;
    // Both offsets come from the file, so they must be in order and inside the copy before a
    // reader is built on them. That reader ends at the glyph's own end, which keeps a damaged
    // glyph from running into the next one.
    if (start <= end && end <= reader.size) {
        BitStream glyph_reader(reader.data, static_cast<uint32_t>(end));
        glyph_reader.position = static_cast<int32_t>(start);
        ShapeReadContext ctx;
        ctx.stream = &glyph_reader;
        ctx.version = 1;
        try {
            records = read_shape(ctx);
        } catch (const ReadError& e) {
            log_info("SWF_Loading", file_name() + ": DefineFont3 " + std::to_string(character_id) + " glyph " +
                                           std::to_string(index) + ": " + e.what());
            // A glyph that cannot be read is still built, with no records, and cached. Text keeps
            // its advance, and the same error is not logged again on later lookups.
            records.clear();
        }
    } else {
        log_info("SWF_Loading", file_name() + ": DefineFont3 " + std::to_string(character_id) + " glyph " +
                                       std::to_string(index) + " lies outside the font");
    }

    auto glyph = std::make_unique<FontGlyph>();
    glyph->shape = DefineShape::from_glyph(std::move(records), dictionary);
    glyph->advance = advances_.empty() ? 1024.0f : static_cast<float>(advances_[static_cast<size_t>(index)] * 0.05);
    // all_glyphs owns the glyph, and the lookup maps hold plain pointers to it. The pointer has to
    // be taken before the move empties the unique_ptr.
    FontGlyph* g = glyph.get();
    all_glyphs.push_back(std::move(glyph));
    if (stroke == 0) {
        glyph_by_code[glyph_code] = g;
        glyph_by_index[static_cast<uint16_t>(index)] = g;
    } else {
        outlined_by_code[key] = g;
    }
    if (g->shape->built.load() == 0) {
        // Detail and outline offset are set before ensure_built, so that they are in place when
        // the shape is built.
        g->shape->curve_detail = 0.0625f;
        g->shape->outline_offset = stroke;
        g->shape->ensure_built();
    }
    return g;
}

// A code the font lacks is stored as null, so the next request ends at the first lookup. Callers
// must expect null.
FontGlyph* DefineFont::glyph_for_code(uint16_t char_code) {
    if (auto it = glyph_by_code.find(char_code); it != glyph_by_code.end())
        return it->second;
    if (auto it = glyph_index_by_code.find(char_code); it != glyph_index_by_code.end())
        return build_glyph(it->second, 0);
    glyph_by_code[char_code] = nullptr;
    return nullptr;
}

// A stroke of zero or less means the plain glyph. Outlined glyphs and outlined misses share one
// map, so a null found there is returned as it is.
FontGlyph* DefineFont::glyph_for_code(uint16_t char_code, int32_t stroke) {
    if (stroke <= 0)
        return glyph_for_code(char_code);
    const uint32_t key = static_cast<uint32_t>(char_code) | static_cast<uint32_t>(stroke & 0xFFFF) << 16;
    if (auto it = outlined_by_code.find(key); it != outlined_by_code.end())
        return it->second;
    if (auto it = glyph_index_by_code.find(char_code); it != glyph_index_by_code.end())
        return build_glyph(it->second, stroke);
    outlined_by_code[key] = nullptr;
    return nullptr;
}

// Binary search over the list that decode sorted by the same key, first code in the low half. The
// order of the codes matters: 'A' then 'V' is 0x00560041, while 'V' then 'A' is 0x00410056. A pair
// that is not listed gives 0.
float DefineFont::kerning(uint16_t code1, uint16_t code2) const {
    const uint32_t key = static_cast<uint32_t>(code1) | static_cast<uint32_t>(code2) << 16;
    const auto it = std::lower_bound(kerning_by_pair.begin(), kerning_by_pair.end(), key,
                                     [](const std::pair<uint32_t, float>& e, uint32_t k) { return e.first < k; });
    return it != kerning_by_pair.end() && it->first == key ? it->second : 0.0f;
}

} // namespace brennic::swf
