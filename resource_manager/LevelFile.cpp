// Level file decoding. Header counts come from the file, so they are checked against the bytes
// left before any storage is reserved for them.
#include "resource_manager/LevelFile.h"

#include <algorithm>
#include <limits>

#include "resource_manager/BinaryDecode.h"
#include "util/files/PathSafety.h"

namespace brennic {

// Reads a battle level from bytes into nested vectors of cells and a list of objects, and writes
// such a level back. parse_level takes the header and table names first, has check_counts weigh
// the declared sizes against the bytes left, and only then builds the grid and objects. Cells and
// objects share read_choices for their optional weighted lists, and LevelWriter::choices is its
// counterpart on the way out. A refusal at any step discards everything read so far except the
// resource's name.
const ResourceTypeInfo LevelResource::kType{"lvl", false, &make_resource<LevelResource>};

namespace {

// Smallest stored sizes, without choice lists: a cell is its 2-byte value; an object is x, y and
// value at 2 bytes each, then wave and one skipped byte, 8 in all.
constexpr int64_t kCellMinBytes = 2;
constexpr int64_t kObjectMinBytes = 8;
// Rows of a zero-width grid and layers of a zero-height grid take no bytes at all; a real grid
// is far below this, and it keeps a few header bytes from becoming gigabytes of empty vectors.
constexpr int64_t kMaxEmptyContainers = 65536;

void read_table_name(ByteStream& in, std::string& name, const char* fallback) {
    int32_t length = 0;
    in.read(length);
    if (length < 0) throw DecodeRefused{"negative table name length " + std::to_string(length)};
    if (length == 0) {
        name = fallback;
        return;
    }
    // Thrown before the resize, so a false length never allocates; the error type is the one a
    // read past the end is reported with.
    if (length > in.remaining()) throw ByteStreamError("out of bounds", in.read_pos);
    name.resize(size_t(length));
    in.read(name.data(), length);
    // The set-up joins the name to "data/"; it must not lead anywhere else.
    if (!is_safe_relative_path(name)) throw DecodeRefused{"table name \"" + name + "\" leaves the data folder"};
}

// Works on a cell or an object whose value has already been read, since that value decides whether
// a list follows. The fields are reset first, so an item without a list ends with zero weight and
// no choices.
template <class T> void read_choices(ByteStream& in, T& item) {
    item.choice_count = 0;
    item.roll_index = 0;
    item.total_weight = 0.0f;
    item.choices.clear();
    if (item.value != LevelResource::kChoiceValue) return;
    in.read(item.choice_count);
    in.read(item.roll_index);
    // A choice takes 4 bytes, so the reserve is capped by what the file can hold: a count of 200
    // with 40 bytes left reserves 10, and the loop then runs out of input.
    item.choices.reserve(std::min<size_t>(item.choice_count, size_t(in.remaining() / 4)));
    for (int i = 0; i < item.choice_count; ++i) {
        LevelChoice c;
        in.read(c.value);
        in.read(c.weight);
        item.choices.push_back(c);
        // The sum stays exact in a float: at most 255 choices of weight 65535 make 16,711,425,
        // below 2^24.
        item.total_weight += float(c.weight);
    }
}

// Expects remaining to be the bytes after the header, both names and the two skipped words.
// Negative counts are refused first because the later products and size_t casts rely on counts of
// zero or more.
void check_counts(const LevelResource& level, int64_t remaining) {
    const int64_t counts[] = {level.width, level.height, level.layer_count, level.object_count};
    for (const int64_t c : counts)
        if (c < 0) throw DecodeRefused{"negative count " + std::to_string(c) + " in the header"};
    using L = LevelResource;
    if (level.width > L::kMaxSide || level.height > L::kMaxSide)
        throw DecodeRefused{"a board of " + std::to_string(level.width) + " x " + std::to_string(level.height) +
                            " cells is larger than the game takes (" + std::to_string(L::kMaxSide) + " x " +
                            std::to_string(L::kMaxSide) + ")"};
    if (level.layer_count > L::kMaxLayers)
        throw DecodeRefused{std::to_string(level.layer_count) + " layers are more than the game takes (" +
                            std::to_string(L::kMaxLayers) + ")"};
    if (level.object_count > L::kMaxObjects)
        throw DecodeRefused{std::to_string(level.object_count) + " spawn records are more than the game takes (" +
                            std::to_string(L::kMaxObjects) + ")"};
    const int64_t rows = int64_t{level.layer_count} * level.height; // below 2^62
    if (level.width == 0 ? rows > kMaxEmptyContainers : rows > remaining / kCellMinBytes)
        throw DecodeRefused{"header declares " + std::to_string(rows) + " rows, more than the file holds"};
    if (level.height == 0 && level.layer_count > kMaxEmptyContainers)
        throw DecodeRefused{"header declares " + std::to_string(level.layer_count) + " empty layers"};
    // rows <= remaining / 2 here, so rows * width cannot overflow 64 bits.
    const int64_t cells = level.width == 0 ? 0 : rows * level.width;
    // Dividing rounds down to the widest row that fits: 100 bytes hold 50 cells, so 20 rows allow
    // a width of 2, and 3 is refused.
    if (level.width != 0 && rows > 0 && level.width > remaining / kCellMinBytes / rows)
        throw DecodeRefused{"header declares more cells than the file holds"};
    // Cells and objects must fit together: a 10 x 10 layer with 3 objects needs at least 200 + 24
    // = 224 bytes. This is only a lower bound, since choice lists add more, so the reads that
    // follow can still run out.
    if (cells * kCellMinBytes + int64_t{level.object_count} * kObjectMinBytes > remaining)
        throw DecodeRefused{"header declares more cells and objects than the file holds"};
}

} // namespace

bool parse_level(const uint8_t* bytes, size_t size, LevelResource& level, std::string& error) {
    const bool ok = read_checked_bytes(bytes, size, error, [&level](ByteStream& in) {
        // The order here is the file's order, and encode_level lists the same nine fields in the
        // same order; swapping two in one place alone would swap them on a round trip.
        int32_t* header[] = {&level.reserved1,    &level.width,    &level.height,
                             &level.layer_count,  &level.object_count, &level.origin_x,
                             &level.origin_y,     &level.reserved2, &level.reserved3};
        for (int32_t* v : header) in.read(*v);
        read_table_name(in, level.spawn_table_name, "spawns.ruk");
        read_table_name(in, level.tile_table_name, "tiles.ruk");
        // These two words are not kept, and encode_level writes zeros in their place, so other
        // values do not survive a load and save.
        in.skip(4);
        in.skip(4);
        // Has to come before the reserves below, which cast the counts to size_t and would turn a
        // negative one into an enormous request.
        check_counts(level, in.remaining());

        level.layers.clear();
        level.layers.reserve(size_t(level.layer_count));
        for (int32_t l = 0; l < level.layer_count; ++l) {
            auto& layer = level.layers.emplace_back();
            layer.reserve(size_t(level.height));
            for (int32_t r = 0; r < level.height; ++r) {
                auto& row = layer.emplace_back();
                row.reserve(size_t(level.width));
                for (int32_t c = 0; c < level.width; ++c) {
                    LevelCell& cell = row.emplace_back();
                    in.read(cell.value);
                    read_choices(in, cell);
                }
            }
        }
        level.objects.clear();
        level.objects.reserve(size_t(level.object_count));
        for (int32_t o = 0; o < level.object_count; ++o) {
            LevelObject& obj = level.objects.emplace_back();
            in.read(obj.x);
            in.read(obj.y);
            in.read(obj.value);
            in.read(obj.wave);
            in.skip(1);
            read_choices(in, obj);
        }
    });
    if (ok) return true;
    // Assigning a fresh resource also resets the inherited part, so the name is carried across by
    // hand.
    const std::string keep_name = level.name;
    level = LevelResource();
    level.name = keep_name;
    return false;
}

namespace {

// Builds the file low byte first through shifts, so the result does not depend on the machine's
// byte order: i32(258) appends 2, 1, 0, 0.
struct LevelWriter {
    std::vector<uint8_t> bytes;
    void u8(uint32_t v) { bytes.push_back(uint8_t(v)); }
    void u16(uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void i32(int32_t v) {
        for (int i = 0; i < 4; ++i) u8(uint32_t(v) >> (8 * i));
    }
    void name(const std::string& text) {
        i32(int32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    // Must test the same value as read_choices, or the reader would take list bytes for the next
    // item. The length comes from the list itself, not choice_count, and has one byte, so a list
    // may hold at most 255 choices.
    template <class T> void choices(const T& item) {
        if (item.value != LevelResource::kChoiceValue) return;
        u8(uint32_t(item.choices.size()));
        u8(item.roll_index);
        for (const LevelChoice& c : item.choices) {
            u16(c.value);
            u16(c.weight);
        }
    }
};

} // namespace

std::vector<uint8_t> encode_level(const LevelResource& level) {
    LevelWriter out;
    const int32_t layers = int32_t(level.layers.size());
    // Sizes come from the grid, so width, height and layer_count need no update after an edit; the
    // stored fields serve only where the grid has no layer or row to measure. The first layer and
    // its first row speak for all, so the grid must be rectangular.
    const int32_t height = layers ? int32_t(level.layers.front().size()) : level.height;
    const int32_t width = layers && height ? int32_t(level.layers.front().front().size()) : level.width;
    for (int32_t v : {level.reserved1, width, height, layers, int32_t(level.objects.size()), level.origin_x,
                      level.origin_y, level.reserved2, level.reserved3})
        out.i32(v);
    out.name(level.spawn_table_name);
    out.name(level.tile_table_name);
    out.i32(0);
    out.i32(0);
    for (const auto& layer : level.layers)
        for (const auto& row : layer)
            for (const LevelCell& cell : row) {
                out.u16(cell.value);
                out.choices(cell);
            }
    for (const LevelObject& o : level.objects) {
        // The cast keeps the bits of a negative coordinate: -1 is stored as 65535 and reads back
        // into an int16 as -1.
        out.u16(uint16_t(o.x));
        out.u16(uint16_t(o.y));
        out.u16(o.value);
        out.u8(o.wave);
        out.u8(0);
        out.choices(o);
    }
    return out.bytes;
}

bool LevelResource::decode(const FileRef& file) { return decode_with(file, *this, "level file", parse_level); }

} // namespace brennic
