// One loaded SWF file: its reader and parse state, and its dictionary of characters by id.
// Files load from a path (through the file source) or from bytes, plain ("FWS") or compressed
// ("CWS" zlib, "ZWS" LZMA); a damaged file is refused with an error naming the file and the tag.
#pragma once

#include "util/memory/FlatHashMap.h"
#include <atomic>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brennicswf/util/BitStream.h"

namespace brennic {

class SWFStream;

namespace swf {

class SWFTag;
class DefineSprite;
class DefineFont;
class DefineBits;
class DoABC;
class JPEGTables;
class DisplayObject;
class Tesselator;
class SWF;

struct tag_header {
    uint16_t code = 0;
    uint32_t length = 0;
};

// Process-wide switches, set by the application before any file is loaded.
extern bool lazy_tag_build;
extern bool threaded_tag_build;

// Fetches a file's bytes by resource path; the default reads the file system.
using FileSource = bool (*)(const std::string& path, std::vector<uint8_t>& out);
FileSource set_file_source(FileSource source);
// The resource manager as the file source (what the game installs at start-up).
bool read_from_resources(const std::string& path, std::vector<uint8_t>& out);

struct LoadOptions {
    // Data faults that the game treats as fatal (filters, old font versions) end the program
    // when set; when clear they refuse the file like any other damage (tools and tests).
    bool data_faults_fatal = true;
    // A compressed file is inflated into memory whole: the length its header declares may not
    // pass this.
    uint64_t max_uncompressed_bytes = uint64_t{256} << 20;
};

class Dictionary {
public:
    std::vector<SWFTag*> tags; // owned, file order
    DefineSprite* root = nullptr;
    SWF* owner = nullptr;
    std::vector<SWFTag*> characters; // by id, not owned
    FlatHashMap<std::string, int32_t> symbol_classes;
    DoABC* doabc = nullptr;
    JPEGTables* jpeg_tables = nullptr;

    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    ~Dictionary();

    void set_character(SWFTag* tag, uint16_t id);
    SWFTag* get_character(uint32_t id);   // built before it is returned
    SWFTag* character_at(uint32_t id) const; // as stored, not built
    DefineSprite* get_root();
    // Typed lookups: null unless the id names a character of that kind.
    DefineFont* get_font(uint32_t id);
    DefineBits* bitmap_at(uint32_t id) const;
    DefineSprite* get_sprite(uint32_t id);

    const std::string& file_name() const;
    void clear();

    // Frame 0 of every sprite holds one record per depth up to its deepest placement, so a few
    // bytes placing one object at depth 65535 cost megabytes. The records a file may make are
    // capped by its size; a sprite that would pass the cap is refused.
    static constexpr uint64_t kMinDepthRecords = uint64_t{1} << 20;
    static constexpr uint64_t kDepthRecordsPerByte = 64;
    void set_depth_record_budget(uint64_t file_bytes);
    // Takes `count` records from what is left; false (nothing taken) when too few are left.
    bool take_depth_records(uint64_t count);

private:
    std::atomic<uint64_t> depth_records_left_{kMinDepthRecords};
};

class SWF {
public:
    bool loaded = false;
    std::string filename;
    std::unique_ptr<SWFStream> stream;
    Dictionary dictionary;
    double curve_resolution = 1.0;
    uint8_t background_color[4] = {0, 0, 0, 255};
    LoadOptions options;
    std::string error; // why the file was refused; empty when it loaded

    explicit SWF(const std::string& path = {});
    SWF(const SWF&) = delete;
    SWF& operator=(const SWF&) = delete;
    ~SWF();

    // False when the file is missing or refused (see `error`); a deferred load only fetches.
    bool load(const std::string& path, bool deferred, double curve_resolution);
    bool load_from_memory(const std::string& name, std::vector<uint8_t> bytes, bool deferred,
                          double curve_resolution);
    bool ok() const { return loaded && error.empty(); }

    DisplayObject* instantiate_root();
};

} // namespace swf

class SWFStream : public BitStream {
public:
    std::string filename;
    swf::Dictionary* dictionary = nullptr;
    uint8_t signature[3] = {0, 0, 0};
    uint8_t version = 0;
    uint32_t file_length = 0;
    swf::Rect frame_rect;
    float frame_rate = 0.0f;
    uint16_t frame_count = 0;
    swf::tag_header current{0xFFFF, 0};
    std::jthread build_thread;
    bool done = false;
    bool parsed = false;

    std::vector<uint8_t> bytes; // the file's bytes until released

    SWFStream() = default;
    SWFStream(const SWFStream&) = delete;
    SWFStream& operator=(const SWFStream&) = delete;
    // Joins the build worker before any member goes: the worker releases `bytes` last.
    ~SWFStream();

    // Header and tag list; false when the file is refused (the dictionary is then emptied).
    bool parse();
    void release_bytes();

private:
    void parse_header();
    void parse_tags();
    static void build_worker(swf::DefineSprite* root, SWFStream* stream);
};

} // namespace brennic
