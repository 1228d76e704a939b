// Decoding of character references (&amp; &#65; &#x42;) in the text of HTML text fields.
#pragma once

#include <cstddef>
#include <string>

namespace brennic::swf {

// Decodes the NUL-terminated `source` into `dest` (at least strlen(source) + 1 bytes); a null
// source decodes `dest` in place. Returns the bytes written, without the NUL.
size_t decode_html_entities(char* dest, const char* source);
std::string decode_html_entities(const std::string& text);

size_t html_entity_count();

} // namespace brennic::swf
