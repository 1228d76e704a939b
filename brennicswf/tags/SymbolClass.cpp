// Fills the dictionary's symbol-class table; a repeated name keeps the later id.
#include "brennicswf/tags/SymbolClass.h"

namespace brennic::swf {

void SymbolClass::decode() {
    const uint16_t count = reader.read_u16();
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t id = reader.read_u16();
        std::string name = reader.read_string();
        if (dictionary != nullptr)
            dictionary->symbol_classes[std::move(name)] = id;
    }
}

} // namespace brennic::swf
