// Base of every tag object, the once-only build guard, and the factory that maps tag codes to
// tag classes. Codes without a class of their own become plain tags that do nothing; other
// parts of the player add their classes with register_tag_factory before files are loaded.
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "brennicswf/swf.h"
#include "brennicswf/util/BitStream.h"

namespace brennic::swf {

// A fault of the data that the game treats as fatal (see LoadOptions).
class DataFault : public std::runtime_error {
public:
    DataFault(std::string channel_name, const std::string& message)
        : std::runtime_error(message), channel(std::move(channel_name)) {}
    std::string channel;
};

class SWFTag {
public:
    BitStream reader;
    std::atomic<uint8_t> built{0};
    std::atomic<uint8_t> build_lock{0};
    uint16_t character_id = 0;
    uint16_t code = 0;
    uint32_t length = 0;
    Dictionary* dictionary = nullptr;

    SWFTag() = default;
    SWFTag(const SWFTag&) = delete;
    SWFTag& operator=(const SWFTag&) = delete;
    virtual ~SWFTag();

    virtual void decode() {}
    virtual void build() {}
    virtual DisplayObject* instantiate() { return nullptr; }

    void ensure_built();

    // Reader at the body start, bounded by the body end; never null.
    static SWFTag* createTag(tag_header header, const BitStream& stream, Dictionary* dictionary,
                             bool add_to_dictionary);
    // A plain tag for the code, whatever class the code would normally make.
    static SWFTag* createPlain(tag_header header, const BitStream& stream, Dictionary* dictionary);

    const std::string& file_name() const;
    // Throws DataFault: the loader decides whether it ends the program or refuses the file.
    [[noreturn]] void data_fault(const std::string& channel, const std::string& message) const;
};

using TagFactory = SWFTag* (*)(uint16_t code);
// Replaces the class made for a tag code. Call before any file is loaded.
void register_tag_factory(uint16_t code, TagFactory factory);

const char* tag_name(uint16_t code);

// Codes that define a character in the dictionary.
bool is_font_code(uint16_t code);
bool is_bitmap_code(uint16_t code);
bool is_shape_code(uint16_t code);

} // namespace brennic::swf
