// DefineText (static text: glyph runs laid out by the file) and DefineEditText (a text field
// with its own layout settings and an initial text reduced from HTML to plain text).
#pragma once

#include <string>
#include <vector>

#include "brennicswf/SWFTag.h"
#include "brennicswf/tags/ShapeRecords.h"

namespace brennic::swf {

class DefineFont;

class DefineText : public SWFTag {
public:
    int32_t version = 1;
    Rect bounds;
    Matrix3x2 matrix;
    std::vector<TextRecord> records;
    Tesselator* mesh = nullptr; // built by the first static text box that draws
    bool mesh_dirty = false;
    double mesh_xmin = 0.0, mesh_xmax = 0.0, mesh_ymin = 0.0, mesh_ymax = 0.0;

    explicit DefineText(int32_t v) : version(v) {}
    ~DefineText() override;
    void decode() override;
    DisplayObject* instantiate() override;

    // The font a record names, or null when its id names no font of this file.
    DefineFont* font_of(const TextRecord& record) const;
};

class DefineEditText : public SWFTag {
public:
    bool has_text = false, word_wrap = false, multiline = false, password = false;
    bool read_only = false, has_text_color = false, has_max_length = false, has_font = false;
    bool has_font_class = false, auto_size = false, has_layout = false, no_select = false;
    bool border = false, was_static = false, html = false, use_outlines = false;
    bool center_vertically = false;
    uint16_t font_id = 0;
    float font_height = 0.0f;
    uint32_t text_color = 0xFF000000u;
    int16_t max_length = 0;
    uint8_t align = 0;
    float left_margin = 0.0f, right_margin = 0.0f, indent = 0.0f, leading = 0.0f;
    std::string font_class;
    std::string variable_name;
    std::string initial_text;
    Rect bounds;
    std::string display_text;
    DefineFont* font = nullptr;

    void decode() override;
    void build() override;
    DisplayObject* instantiate() override;
};

// Tags dropped, each closing paragraph a line feed; a '>' outside any tag is kept as text.
std::string reduce_html(const std::string& text);

} // namespace brennic::swf
