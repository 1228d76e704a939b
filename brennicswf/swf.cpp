// SWF file loading: header, tag walk, the dictionary, and the per-file build worker.
// Every tag body is bounded by its header's length and the data size; a file that breaks
// those bounds, has a signature other than "FWS", "CWS" or "ZWS", or lacks its End tag is
// refused. A compressed file is inflated once, on the thread that parses it.
#include "brennicswf/swf.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/SWFTag.h"
#include "brennicswf/SwfInflate.h"
#include "brennicswf/tags/DefineBits.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineSprite.h"
#include "brennicswf/tags/DoABC.h"
#include "brennicswf/util/SwfLog.h"
#include "util/core/ProcessHooks.h"
#include "util/files/RegularFile.h"

namespace brennic {

namespace swf {

// Loads one SWF file into a dictionary of tags. SWF::load fetches the bytes through a replaceable
// source and passes them to load_from_memory, which wraps them in an SWFStream; parse() then reads
// the header, walks the tags and starts the DoABC tag's frame actions. Tag readers may point into
// the stream's bytes, so release_bytes runs only once the tags are built or the file is refused.
// With both switches below set, a worker thread does the building, and the stream must be
// destroyed, which joins that thread, before the dictionary is cleared. A refused file leaves an
// empty dictionary and a message in its owner's `error`.
bool lazy_tag_build = false;
// Has an effect only together with lazy_tag_build: without that switch parse_tags has already
// built the tags and nothing is left for a worker.
bool threaded_tag_build = false;

LoaderHooks& loader_hooks() {
    static ProcessHook<LoaderHooks> hook("swf loader");
    return hook.get();
}

namespace {

// Replaces what `out` held. An empty regular file counts as read and gives no bytes.
bool read_file(const std::string& path, std::vector<uint8_t>& out) {
    if (!is_regular_file(path))
        return false; // a pipe would block the loader
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::atomic<FileSource>& file_source_slot() {
    static ProcessHook<std::atomic<FileSource>> hook("swf file source", &read_file);
    return hook.get();
}

} // namespace

// Returns the source that was in force, so that a caller can put it back. Null selects the default
// reader, which keeps the slot from holding null; load() calls it without a test.
FileSource set_file_source(FileSource source) {
    return file_source_slot().exchange(source != nullptr ? source : &read_file);
}

// ---- Dictionary ----

Dictionary::~Dictionary() { clear(); }

// The division comes before the product so that the product cannot wrap. A 1000-byte file scales
// to 64000 records and is raised to the minimum of 1048576; from 16384 bytes on, the size decides.
// The store replaces the old budget: parse_header calls this again with the inflated size.
void Dictionary::set_depth_record_budget(uint64_t file_bytes) {
    const uint64_t scaled = file_bytes > UINT64_MAX / kDepthRecordsPerByte ? UINT64_MAX : file_bytes * kDepthRecordsPerByte;
    depth_records_left_.store(std::max(kMinDepthRecords, scaled));
}

// A failed exchange reloads `left`, so the test runs again on the fresh value and concurrent
// takers cannot drive the counter below zero. Asking for exactly what is left succeeds.
bool Dictionary::take_depth_records(uint64_t count) {
    uint64_t left = depth_records_left_.load();
    do {
        if (count > left)
            return false;
    } while (!depth_records_left_.compare_exchange_weak(left, left - count));
    return true;
}

// `characters`, `doabc` and `jpeg_tables` only borrow, so they are dropped without a delete. A
// second call finds nothing to do, which matters because a refused file is cleared in parse() and
// again by the destructors. `owner` is kept, so file_name() still works afterwards.
void Dictionary::clear() {
    for (SWFTag* t : tags)
        delete t;
    tags.clear();
    delete root;
    root = nullptr;
    characters.clear();
    symbol_classes.clear();
    doabc = nullptr;
    jpeg_tables = nullptr;
}

// Gaps are filled with null: id 5 in an empty table makes six slots. A 16-bit id limits the table
// to 65536 entries. A repeated id replaces the earlier pointer and deletes nothing.
void Dictionary::set_character(SWFTag* tag, uint16_t id) {
    if (characters.size() <= id)
        characters.resize(static_cast<size_t>(id) + 1, nullptr);
    characters[id] = tag;
}

SWFTag* Dictionary::character_at(uint32_t id) const {
    return id < characters.size() ? characters[id] : nullptr;
}

SWFTag* Dictionary::get_character(uint32_t id) {
    SWFTag* t = character_at(id);
    if (t != nullptr)
        t->ensure_built();
    return t;
}

DefineSprite* Dictionary::get_root() {
    if (root != nullptr)
        root->ensure_built();
    return root;
}

// The code is tested before building, so that asking for a font by the id of some other character
// does not build that character.
DefineFont* Dictionary::get_font(uint32_t id) {
    SWFTag* t = character_at(id);
    if (t == nullptr || !is_font_code(t->code))
        return nullptr;
    t->ensure_built();
    return dynamic_cast<DefineFont*>(t);
}

// Unlike get_font and get_sprite this does not build the tag, so it can be const; the caller gets
// the bitmap as stored.
DefineBits* Dictionary::bitmap_at(uint32_t id) const {
    SWFTag* t = character_at(id);
    if (t == nullptr || !is_bitmap_code(t->code))
        return nullptr;
    return dynamic_cast<DefineBits*>(t);
}

DefineSprite* Dictionary::get_sprite(uint32_t id) {
    SWFTag* t = character_at(id);
    if (t == nullptr || t->code != 39)
        return nullptr;
    t->ensure_built();
    return dynamic_cast<DefineSprite*>(t);
}

// The result is a reference, so a dictionary without an owner needs an empty string that outlives
// the call.
const std::string& Dictionary::file_name() const {
    static const std::string none;
    return owner != nullptr ? owner->filename : none;
}

// ---- SWF ----

SWF::SWF(const std::string& path) {
    // The result of load() is dropped here: callers test ok() or read `error`. An empty path
    // leaves the object unloaded, ready for one later load.
    if (!path.empty())
        load(path, false, 1.0);
}

SWF::~SWF() {
    // The build worker reads the dictionary: join it before the tags go.
    stream.reset();
    dictionary.clear();
}

bool SWF::load(const std::string& path, bool deferred, double resolution) {
    std::vector<uint8_t> bytes;
    // An object that is already loaded skips the fetch and goes on to load_from_memory, which
    // raises the double-loading error. An unreadable file also sets `loaded`, so the object is
    // used up and ok() is false because of `error`.
    if (!loaded && !file_source_slot().load()(path, bytes)) {
        curve_resolution = resolution;
        dictionary.owner = this;
        filename = path;
        loaded = true;
        error = path + ": file cannot be read";
        log_warning("SWF_Loading", error);
        return false;
    }
    return load_from_memory(path, std::move(bytes), deferred, resolution);
}

bool SWF::load_from_memory(const std::string& name, std::vector<uint8_t> bytes, bool deferred, double resolution) {
    curve_resolution = resolution;
    if (loaded)
        raise_fatal("auto", "DOUBLE LOADING SWF");
    dictionary.owner = this;
    filename = name;
    auto s = std::make_unique<SWFStream>();
    s->bytes = std::move(bytes);
    s->data = s->bytes.data();
    // Stream sizes are 32-bit; of a larger input only the first 4294967295 bytes are seen.
    s->size = static_cast<uint32_t>(std::min<size_t>(s->bytes.size(), UINT32_MAX));
    s->filename = name;
    s->dictionary = &dictionary;
    dictionary.set_depth_record_budget(s->bytes.size());
    stream = std::move(s);
    bool ok = true;
    // A deferred load stops here with the bytes held, and parse() has to be called on the stream
    // later. `loaded` is set even when parse() refuses the file, which is why ok() looks at
    // `error` too.
    if (!deferred)
        ok = stream->parse();
    loaded = true;
    return ok;
}

// Falls back to the plain object of the loader hooks when there is no root, as after a refused
// file, or when the root makes nothing. Without that hook the result is null.
DisplayObject* SWF::instantiate_root() {
    if (DefineSprite* r = dictionary.get_root())
        if (DisplayObject* d = r->instantiate())
            return d;
    return loader_hooks().make_plain != nullptr ? loader_hooks().make_plain() : nullptr;
}

} // namespace swf

// ---- SWFStream ----

void SWFStream::parse_header() {
    align();
    // Kept now because inflating replaces the data, whose signature must then read "FWS"; the
    // file's own first letter is put back after that check.
    const uint8_t first = size > 0 ? data[0] : 0;
    if (swf::is_compressed_swf(data, size)) {
        const swf::SWF* owner = dictionary->owner;
        const uint64_t cap = owner != nullptr ? owner->options.max_uncompressed_bytes
                                              : swf::LoadOptions{}.max_uncompressed_bytes;
        try {
            // The assignment frees the buffer `data` points into, so `data` and `size` are set
            // again below. If inflating throws, `bytes` is unchanged and the handler can still
            // read data[0].
            bytes = swf::inflate_swf(data, size, cap);
        } catch (const swf::ReadError& e) {
            throw swf::ReadError(std::string("compressed file (\"") + static_cast<char>(data[0]) + "WS\"): " +
                                 e.what());
        }
        data = bytes.data();
        size = static_cast<uint32_t>(bytes.size());
        dictionary->set_depth_record_budget(bytes.size());
    }
    for (uint8_t& b : signature)
        b = read_u8();
    version = read_u8();
    if (std::memcmp(signature, "FWS", 3) != 0)
        throw swf::ReadError("not an SWF file (the signature is not \"FWS\", \"CWS\" or \"ZWS\")");
    signature[0] = first; // as the file has it, whatever form it was read through
    file_length = read_u32();
    frame_rect = read_rect();
    align();
    // The rate is 8.8 fixed point, and the factor is 1/256: a raw 0x1E00 is 7680 and gives 30
    // frames per second.
    frame_rate = static_cast<float>(read_s16()) * 0.00390625f;
    frame_count = read_u16();
}

void SWFStream::parse_tags() {
    swf::SWF* owner = dictionary->owner;
    auto root = std::make_unique<swf::DefineSprite>();
    root->dictionary = dictionary;
    root->owns_tags = false;
    root->code = 39;
    dictionary->root = root.release();

    // `current.code` starts at 0xFFFF, so at least one tag is read. The End tag, code 0, is
    // created and decoded like the others before the loop stops.
    while (current.code != 0) {
        align();
        const uint32_t header_at = static_cast<uint32_t>(position);
        if (remaining() == 0)
            throw swf::ReadError("the file ends without an End tag (byte " + std::to_string(header_at) + ")");
        // The upper ten bits are the code and the lower six the length: 0x0243 is code 9 with 3
        // bytes. A length field of 0x3F means that a 32-bit length follows.
        const uint16_t h = read_u16();
        current.code = static_cast<uint16_t>(h >> 6);
        current.length = h & 0x3Fu;
        if (current.length == 0x3F)
            current.length = read_u32();
        if (current.length > remaining())
            throw swf::ReadError(std::string("tag ") + swf::tag_name(current.code) + " (code " +
                                 std::to_string(current.code) + ") at byte " + std::to_string(header_at) + " has " +
                                 std::to_string(current.length) + " bytes but only " +
                                 std::to_string(remaining()) + " remain");
        const uint32_t body_end = static_cast<uint32_t>(position) + current.length;
        swf::SWFTag* tag = swf::SWFTag::createTag(current, *this, dictionary, true);
        try {
            tag->decode();
        } catch (const swf::ReadError& e) {
            throw swf::ReadError(std::string("tag ") + swf::tag_name(current.code) + " (code " +
                                 std::to_string(current.code) + ") at byte " + std::to_string(header_at) + ": " +
                                 e.what());
        }
        if (!swf::lazy_tag_build)
            tag->ensure_built();
        dictionary->root->tags.push_back(tag);
        // The next header is found from the length, not from where decoding stopped, so unread
        // body bytes and a half-read byte are skipped.
        bit_position = 0;
        position = static_cast<int32_t>(body_end);
    }
    dictionary->root->frame_count = frame_count;
    if (!swf::lazy_tag_build)
        dictionary->root->ensure_built();
    (void)owner;
}

bool SWFStream::parse() {
    swf::SWF* owner = dictionary->owner;
    // Parsing happens once; a later call reports the first outcome through the owner's `error`.
    if (parsed)
        return owner == nullptr || owner->error.empty();
    parsed = true;
    try {
        parse_header();
        parse_tags();
        // A class constructor that is not the addFrameScript pattern is a fault of the file's
        // data, handled like any other.
        if (dictionary->doabc != nullptr)
            dictionary->doabc->initFrameActions();
    } catch (const swf::ReadError& e) {
        const std::string message = filename + ": " + e.what();
        // Clearing first leaves release_bytes no tags to detach.
        dictionary->clear();
        release_bytes();
        done = true;
        if (owner != nullptr)
            owner->error = message;
        swf::log_warning("SWF_Loading", message);
        return false;
    } catch (const swf::DataFault& e) {
        // The file is named either way: a modder with many files must know which one to mend.
        const std::string message = filename + ": " + e.what();
        const bool fatal = owner == nullptr || owner->options.data_faults_fatal;
        if (fatal)
            swf::raise_fatal(e.channel, message);
        dictionary->clear();
        release_bytes();
        done = true;
        if (owner != nullptr)
            owner->error = message;
        swf::log_warning(e.channel, message);
        return false;
    }
    // The worker starts only after the whole tag list is in place, and takes over setting `done`
    // and releasing the bytes. Lazy building without the thread keeps the bytes, since unbuilt
    // tags may still read them.
    if (swf::lazy_tag_build && swf::threaded_tag_build) {
        build_thread = std::jthread(&SWFStream::build_worker, dictionary->root, this);
        return true;
    }
    if (!swf::lazy_tag_build) {
        done = true;
        release_bytes();
    }
    return true;
}

SWFStream::~SWFStream() {
    // Members are destroyed in reverse order, and `bytes` comes after `build_thread`: left to
    // the jthread's own destructor, the join would happen after the bytes were already freed.
    if (build_thread.joinable()) {
        build_thread.request_stop();
        build_thread.join();
    }
}

// The bytes go last because building reads them. The function takes no stop token, so a stream
// being destroyed waits for the whole build.
void SWFStream::build_worker(swf::DefineSprite* root, SWFStream* stream) {
    root->ensure_built();
    swf::Dictionary& dict = *stream->dictionary;
    for (swf::SWFTag* t : dict.characters)
        if (t != nullptr)
            t->ensure_built();
    stream->done = true;
    stream->release_bytes();
}

void SWFStream::release_bytes() {
    // Readers that still point into the file's bytes are cleared, so nothing can read them
    // after they are gone.
    for (swf::SWFTag* t : dictionary->tags)
        if (!t->reader.owns_data) {
            t->reader.data = nullptr;
            t->reader.size = 0;
            t->reader.position = 0;
        }
    data = nullptr;
    size = 0;
    position = 0;
    // Swapping with a temporary gives the memory back, where clear() would keep the capacity.
    std::vector<uint8_t>().swap(bytes);
}

} // namespace brennic
