// The tag base: once-only build under a spin byte, tag creation, and the data-fault path.
#include "brennicswf/SWFTag.h"

#include <algorithm>
#include <thread>

#include "brennicswf/util/SwfLog.h"

#if defined(__x86_64__) || defined(__i386__)
#define QUILL_CPU_PAUSE() __builtin_ia32_pause()
#else
#define QUILL_CPU_PAUSE() std::this_thread::yield()
#endif

namespace brennic::swf {

// Makes tag objects, points their readers at their own bodies and builds them at most once however
// many threads ask. createTag takes the class from make_registered_tag and falls back to a plain
// SWFTag, and finish_tag then fills in what both creation paths share. Building is left until
// ensure_built is called, where an atomic flag gives a quick exit and a spin byte admits one
// builder at a time.
SWFTag* make_registered_tag(uint16_t code); // TagRegistry.cpp

SWFTag::~SWFTag() = default;

void SWFTag::ensure_built() {
    if (built.load(std::memory_order_acquire) != 0)
        return;
    while (build_lock.exchange(1, std::memory_order_acquire) == 1)
        QUILL_CPU_PAUSE();
    // A thread that waited above may find the work done by the previous holder, so the flag is
    // read again before building.
    if (built.load(std::memory_order_acquire) == 0) {
        build();
        // Set only after build() returns; a thread that sees 1 on the quick path also sees all
        // that build() wrote.
        built.exchange(1, std::memory_order_acq_rel);
    }
    build_lock.store(0, std::memory_order_release);
}

static SWFTag* finish_tag(SWFTag* tag, tag_header header, const BitStream& stream, Dictionary* dictionary) {
    tag->reader = stream;
    tag->reader.align();
    // The tag's reader ends with its body, so a decoder cannot read into the next tag.
    const uint64_t end = static_cast<uint64_t>(static_cast<uint32_t>(tag->reader.position)) + header.length;
    // A body starting at 100 with length 50 in a stream of size 120 ends at 120. The sum is 64-bit
    // so that a huge length cannot wrap.
    tag->reader.size = static_cast<uint32_t>(std::min<uint64_t>(end, stream.size));
    tag->dictionary = dictionary;
    tag->code = header.code;
    tag->length = header.length;
    return tag;
}

SWFTag* SWFTag::createTag(tag_header header, const BitStream& stream, Dictionary* dictionary,
                          bool add_to_dictionary) {
    if (header.code == 46 || header.code == 84)
        log_info("SWF_Loading", "WARNING: SHAPE TWEEN NOT SUPPORTED " +
                                    (dictionary != nullptr ? dictionary->file_name() : std::string()));
    SWFTag* tag = make_registered_tag(header.code);
    if (tag == nullptr)
        tag = new SWFTag();
    finish_tag(tag, header, stream, dictionary);
    if (add_to_dictionary && dictionary != nullptr)
        dictionary->tags.push_back(tag);
    return tag;
}

SWFTag* SWFTag::createPlain(tag_header header, const BitStream& stream, Dictionary* dictionary) {
    return finish_tag(new SWFTag(), header, stream, dictionary);
}

const std::string& SWFTag::file_name() const {
    static const std::string empty;
    return dictionary != nullptr ? dictionary->file_name() : empty;
}

void SWFTag::data_fault(const std::string& channel, const std::string& message) const {
    throw DataFault(channel, message);
}

bool is_font_code(uint16_t c) { return c == 10 || c == 48 || c == 75; }
bool is_bitmap_code(uint16_t c) { return c == 6 || c == 21 || c == 35 || c == 90 || c == 20 || c == 36; }
bool is_shape_code(uint16_t c) { return c == 2 || c == 22 || c == 32 || c == 83; }

} // namespace brennic::swf
