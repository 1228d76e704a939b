// What a material holds for a test to read back: the integer a uniform was last set to.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "rendering/Material.h"
#include "rendering/Shader.h"

namespace brennic::test {

// The integer set for the uniform, or -1 when the material's program has no such uniform. The
// program is linked first, as its first draw would: until then the values wait by name.
inline int32_t int_uniform_of(const Material& m, std::string_view name) {
    if (m.shader) m.shader->built();
    auto it = m.names.find(std::string(name));
    if (it == m.names.end()) return -1;
    int32_t value = 0;
    std::memcpy(&value, m.slots[size_t(it->second)].value, 4);
    return value;
}

}  // namespace brennic::test
