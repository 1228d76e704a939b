// DefineFont3 fonts: code table, layout metrics and kerning are read at load; a glyph's outline
// is read, built and tessellated only when text first needs it (plain or outlined by a stroke).
#pragma once

#include "util/memory/FlatHashMap.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennicswf/SWFTag.h"

namespace brennic::swf {

class DefineShape;

struct FontGlyph {
    std::unique_ptr<DefineShape> shape;
    float advance = 1024.0f;

    FontGlyph();
    ~FontGlyph();
};

class DefineFont : public SWFTag {
public:
    int32_t version = 3;
    bool has_layout = false;
    bool wide_offsets = false;
    bool wide_codes = false;
    uint16_t glyph_count = 0;
    uint32_t code_table_offset = 0;
    uint32_t offset_table = 0; // byte offset of the OffsetTable in the tag's own copy of its body
    FlatHashMap<uint16_t, uint16_t> glyph_index_by_code;
    // Kerning pairs (the first code in the low half of the key) sorted by key, one entry a pair:
    // a hash map cost a font's thousands of pairs five to ten times their 8 bytes.
    std::vector<std::pair<uint32_t, float>> kerning_by_pair;
    float ascent = 0.0f;
    float descent = 0.0f;
    float leading = 0.0f;
    std::string name;

    FlatHashMap<uint16_t, FontGlyph*> glyph_by_index;
    FlatHashMap<uint16_t, FontGlyph*> glyph_by_code;
    FlatHashMap<uint32_t, FontGlyph*> outlined_by_code;
    std::vector<std::unique_ptr<FontGlyph>> all_glyphs;

    explicit DefineFont(int32_t v) : version(v) {}
    ~DefineFont() override;

    void decode() override;

    FontGlyph* glyph_for_code(uint16_t char_code);
    FontGlyph* glyph_for_code(uint16_t char_code, int32_t stroke);
    FontGlyph* build_glyph(int32_t index, int32_t stroke);
    float kerning(uint16_t code1, uint16_t code2) const;
    bool has_advances() const { return !advances_.empty(); }

private:
    std::vector<int16_t> advances_;
    std::vector<uint16_t> codes_;
    std::vector<uint32_t> glyph_offsets_; // glyph_count + 1 bounds, relative to offset_table
};

} // namespace brennic::swf
