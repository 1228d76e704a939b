#pragma once

#include <string>
#include <vector>

#include "brennicswf/renderer/TextLayout.h"

namespace brennic::test {

// What a text box's markup was laid out into: its images, in order, and its words run together.
struct MarkupChunks {
    std::vector<const swf::FancyTextBoxChunk*> images;
    std::u16string words;
};

inline MarkupChunks markup_chunks(const swf::DynamicTextBox& box) {
    MarkupChunks out;
    for (const swf::FancyTextBoxChunk& c : box.chunks) {
        if (c.type == swf::FancyTextBoxChunk::Image) out.images.push_back(&c);
        if (c.type == swf::FancyTextBoxChunk::Text) out.words += c.text;
    }
    return out;
}

}  // namespace brennic::test
