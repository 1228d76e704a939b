// The deciding half of a dynamic text box: its text, wrapping to the box, shrinking until the
// text fits, progressive reveal, animated glyphs, and the markup language of tags in square
// brackets (colour, outline, size, font, bold, italic, animation, named styles, inline images,
// no-break spaces and the game's own tags). Layout builds the box's two meshes (glyphs and
// outlines) on the CPU; the display object in TextBox.h only draws them. Nothing here needs a
// GL context, so layouts are tested headless.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brennicswf/renderer/Tesselator.h"
#include "util/text/Strings.h"

namespace brennic::swf {

class DefineFont;
class DefineEditText;
class DisplayObject;
class SWFTag;
class TextBoxLayout;
struct FontGlyph;
struct GlyphStyle;

struct FontSet {
    DefineFont* regular = nullptr;
    DefineFont* bold = nullptr;
    DefineFont* italic = nullptr;
    DefineFont* bold_italic = nullptr;
};

// A named style of the registry: what its opening and closing tags do to the running style.
struct TextStyle {
    std::function<void(GlyphStyle&, TextBoxLayout*)> open;
    std::function<void(GlyphStyle&, TextBoxLayout*)> close;
};

// The running state of a layout pass: fixed stacks of four, copied freely.
struct GlyphStyle {
    double size = 0.0; // pixels per em
    int32_t bold = 0;
    int32_t italic = 0;
    int32_t outline_depth = 0;
    uint32_t font_count = 0;
    FontSet fonts[4];
    uint32_t color_count = 0;
    uint32_t colors[4] = {};
    uint32_t outline_color_count = 0;
    uint32_t outline_colors[4] = {};
    uint32_t size_count = 0;
    double sizes[4] = {};
    uint32_t animation_count = 0;
    int32_t animations[4] = {};
    uint32_t style_count = 0;
    const TextStyle* styles[4] = {};

    const FontSet& font() const { return fonts[font_count - 1]; }
    uint32_t color() const { return colors[color_count - 1]; }
    uint32_t outline_color() const { return outline_colors[outline_color_count - 1]; }
    double size_factor() const { return sizes[size_count - 1]; }
    int32_t animation() const { return animations[animation_count - 1]; }
};

// Two words for the game's tag handler; a second word of all ones means the handler refused.
struct FancyTextBoxUserData {
    uint64_t a = 0;
    uint64_t b = 0;
};

struct FancyTextBoxChunk {
    enum Type : int32_t {
        Text = 1, Image = 2, FontPush = 3, SizePush = 4, ColorPush = 5, AnimationPush = 6, BoldOn = 7,
        ItalicOn = 8, OutlinePush = 9, StylePush = 10, FontPop = 11, SizePop = 12, ColorPop = 13,
        AnimationPop = 14, BoldOff = 15, ItalicOff = 16, OutlinePop = 17, StylePop = 18, GameTag = 19,
        Unreadable = 20,
    };
    int32_t type = Unreadable;
    // Payload by type.
    SWFTag* symbol = nullptr; // image
    double width = 0.0;       // image advance, em-1024 units
    int32_t frame = -1;       // image frame, -1 as made
    bool tint = false;        // image takes the text colour
    FontSet fonts;
    double size = 0.0;
    uint32_t color = 0; // R, G, B, A from the low byte
    int32_t animation = 0;
    const TextStyle* style = nullptr;
    FancyTextBoxUserData user;
    std::u16string text;
};

struct TextBoxConfig {
    FontSet default_fonts;
    DefineFont* extra_font = nullptr;
    std::map<std::string, FontSet> fonts;
    std::map<std::string, std::array<float, 4>> colors;
    std::function<FancyTextBoxUserData(const std::vector<std::string>&)> tag_handler;
};

// A glyph or inline image drawn on its own every frame rather than baked into the meshes.
struct AnimatedGlyph {
    FontGlyph* glyph = nullptr;
    DisplayObject* object = nullptr; // an inline image's instance, owned by the box
    int32_t animation = 0;           // 0 none, 1 shake, 2 wave, 3 pulse
    double skew = 0.0;
    double base_x = 0.0, base_y = 0.0, base_size = 0.0;
    uint32_t color = 0xFFFFFFFFu;
    double x = 0.0, y = 0.0, size = 0.0;
    uint32_t draw_color = 0xFFFFFFFFu;
    double timer = 0.0;
    int32_t reveal_index = 0;
};

// What the text boxes need of the application: symbols and fonts by name, and the measured
// width of an inline image (the xmax of an instance's visible bounds at a frame, in pixels;
// not a number when the symbol makes no instance). Set at start-up; each may stay null.
struct TextServices {
    SWFTag* (*find_symbol)(const std::string& name) = nullptr;
    DefineFont* (*find_font)(const std::string& name) = nullptr;
    double (*measure_symbol)(SWFTag& symbol, int32_t frame) = nullptr;
};
TextServices& text_services();

// The default font of every box ("NotoSans"); may be null.
extern DefineFont* fallback_font;

// The named styles that markup selects with [st:name] (the game registers "diff"). Filled at
// start-up before any scene lays out text, and only read afterwards: boxes on any thread share it.
std::map<std::string, TextStyle>& text_styles();
// The width of an inline image by name + "|" + frame, measured by `measure` the first time and
// kept for the whole program. The widths come from loaded art, so every director may share them;
// boxes laid out on two threads take turns at the table.
double inline_image_width(const std::string& key, const std::function<double()>& measure);
void clear_inline_image_widths();

// The markup's escape lives with the text helpers, where the headless rules reach it too.
using brennic::escape_markup;

// The transform of a glyph drawn at (x, y) pixels and `scale` pixels per em-1024 unit, slanted
// for made-up italics; and the append of a glyph's mesh (nothing for a glyph without one).
Matrix4 glyph_matrix(double x, double y, double scale, bool slant);
void append_glyph(Tesselator& batch, FontGlyph* glyph, const Matrix4& m, const ColorTransform& c);
// Colour transforms of a packed colour (R in the low byte): as multipliers, and as a flat fill.
ColorTransform colour_multipliers(uint32_t colour);
ColorTransform colour_fill(uint32_t colour);
// Packs 0..1 channels into bytes, truncating.
uint32_t pack_colour(float r, float g, float b, float a);
// The wide-character space class of a UTF-8 locale: no-break spaces are not white space.
bool is_white_space(char16_t c);

// A position of a markup layout: a character of a text run, or a whole other chunk (index 0).
struct TextPosition {
    int32_t chunk = 0;
    int32_t index = 0;
    bool operator==(const TextPosition&) const = default;
};

struct LineMetrics {
    double width = 0.0, ascent = 0.0, descent = 0.0;
};

class TextBoxLayout {
public:
    explicit TextBoxLayout(const DefineEditText& definition);
    virtual ~TextBoxLayout();
    TextBoxLayout(const TextBoxLayout&) = delete;
    TextBoxLayout& operator=(const TextBoxLayout&) = delete;

    const DefineEditText* definition = nullptr;
    double left = 0.0, right = 0.0;
    DefineFont* font = nullptr;
    std::u16string text;
    double font_size = 0.0;
    double fit_scale = 1.0;
    uint32_t color = 0xFF000000u;
    uint32_t outline_color = 0xFF000000u;
    bool outline = false;        // public
    double outline_width = 1.0;  // public
    double min_size_scale = 0.0; // public
    bool auto_fit = true;        // public
    bool word_broken = false;
    std::u16string laid_out_text;
    CustomVectorInterface<int32_t, PodBuffer<4>> reveal_marks;
    CustomVectorInterface<int32_t, PodBuffer<4>> outline_reveal_marks;
    int32_t reveal_limit = -1; // public; negative shows everything
    Tesselator mesh;
    Tesselator outline_mesh;
    bool dirty = false;
    bool localize_pending = true;
    bool markup = false;
    double image_em = 64.0; // public
    int32_t fake_bold = 20; // public
    GlyphStyle base_style;
    TextBoxConfig config; // public
    std::vector<FancyTextBoxChunk> chunks;
    std::vector<TextPosition> line_breaks;
    std::vector<AnimatedGlyph> animated_glyphs;

    void set_text(const std::u16string& t, bool force, bool allow_markup);
    void set_text_from_key(const std::string& t, bool as_key, bool allow_markup);
    void set_color(float r, float g, float b, float a);
    void enable_markup();
    void fit_to_box();
    double text_height();
    double line_width(size_t start);
    double top(); // y of the first line's top
    double inner_height() const;
    // The rectangle the laid-out text covers: xmin, xmax, ymin, ymax.
    Rect text_bounds();

    // Glyph lookup with the fallback font and its missing-glyph mark; null when nothing has it.
    FontGlyph* find_glyph(DefineFont* face, uint16_t code, int32_t stroke = 0);
    // The stroke, in glyph units, that the box's outlines are built with.
    int32_t outline_stroke() const { return static_cast<int32_t>(outline_width * 2560.0); }
    // Builds now the glyphs (and, for an outlined box, their outlines) that these characters
    // would take in the box's own font, so that the text which first shows them does not build
    // them in the frame that sets it.
    void prepare_glyphs(std::u16string_view codes);
    double advance_at(const std::u16string& s, size_t i);

    // Rebuilds both meshes when dirty (fitting first).
    void build_if_dirty();
    void build_meshes();
    void advance_animations(double frames);
    // Index counts the draw shows of each mesh under the reveal limit.
    int32_t visible_indices() const;
    int32_t visible_outline_indices() const;
    // Animated glyphs drawn under the reveal limit.
    size_t visible_animated_glyphs() const;

    // Markup.
    FancyTextBoxChunk parse_command(const std::string& tag);
    void process_command(const FancyTextBoxChunk& chunk, GlyphStyle& style);
    void apply_command(const std::string& tag, GlyphStyle& style);
    void tokenize_markup();
    void wrap_markup();
    LineMetrics markup_line_metrics(TextPosition start, GlyphStyle style);
    double markup_text_height();
    double markup_max_line_width();
    void build_markup_meshes();
    bool is_visible_position(int32_t chunk, int32_t index) const;
    // The face a style draws with, and whether bold or italic must be made up.
    DefineFont* face_of(const GlyphStyle& style, bool& synthetic_bold, bool& synthetic_italic) const;

protected:
    // Inline images are display objects: the text box makes, bakes and releases them. Without
    // a box (headless layouts) an image advances the pen and draws nothing.
    struct ImagePlacement {
        const FancyTextBoxChunk* chunk;
        double pen_x, pen_y, line_descent, size;
        uint32_t text_color, outline_color;
        int32_t animation;
        bool outlined;
    };
    virtual void place_image(const ImagePlacement& placement) { (void)placement; }
    virtual void release_object(DisplayObject* object) { (void)object; }
    virtual void advance_object(DisplayObject* object, double frames) { (void)object, (void)frames; }

    void start_animated_glyph(AnimatedGlyph& glyph);
    void wrap();
    void wrap_text();
    void release_animated_glyphs();

private:
    double glyph_advance_units(const FontGlyph* glyph, uint16_t code, uint16_t next, DefineFont* face,
                               bool synthetic_bold, bool last) const;
    bool is_line_break(size_t& cursor, TextPosition p) const;
    template <class F>
    void walk_positions(F&& visit) const;
};

} // namespace brennic::swf
