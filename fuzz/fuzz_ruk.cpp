// Fuzz target for the ruk text reader: any bytes load without a crash or a hang, and every
// document that loads cleanly writes out and reads back to the same tree.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"
#include "util/ruk/RukTokenReader.h"

namespace {

int errors = 0;

bool same_tree(const brennic::RukObject& a, const brennic::RukObject& b, bool compare_name = false) {
    using T = brennic::RukObject::Type;
    if (a.type != b.type || (compare_name && a.name != b.name) || a.children.size() != b.children.size()) return false;
    switch (a.type) {
    case T::Null: break;
    case T::Bool:
        if (a.bool_value != b.bool_value) return false;
        break;
    case T::String:
        if (a.string_value != b.string_value) return false;
        break;
    case T::Number:
        if (a.int_value != b.int_value) return false;
        if (a.number_value != b.number_value && !(a.number_value != a.number_value && b.number_value != b.number_value))
            return false;
        break;
    case T::Object:
    case T::Array:
        for (size_t i = 0; i < a.children.size(); ++i)
            if (!same_tree(a.children[i], b.children[i], true)) return false;
        break;
    }
    return true;
}

// Every key of every object finds the last child with that name, as a walk does.
bool index_agrees(const brennic::RukObject& node) {
    if (node.type == brennic::RukObject::Type::Object) {
        std::unordered_map<std::string_view, const brennic::RukObject*> last;
        for (const brennic::RukObject& c : node.children) last[c.name] = &c;
        for (const auto& [name, child] : last)
            if (&node.child(name) != child) return false;
    }
    for (const brennic::RukObject& c : node.children)
        if (!index_agrees(c)) return false;
    return true;
}

// Levels of containers under node.
int depth(const brennic::RukObject& node) {
    int deepest = 0;
    for (const brennic::RukObject& c : node.children)
        if (c.is_container()) deepest = std::max(deepest, 1 + depth(c));
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brennic::ruk_error_callback() = [](const std::string&) { ++errors; };
    errors = 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    brennic::RukObject root = brennic::RukObject::load_from_text(text);
    if (!index_agrees(root)) std::abort();
    if (errors != 0 || !root.exists()) return 0;
    // The written form names the root and so nests one level deeper than the text it came from:
    // a tree at the reader's depth bound cannot be read back.
    if (depth(root) + 1 >= brennic::RukTokenReader::kMaxDepth) return 0;

    brennic::RukObject wrapper;
    wrapper.insert("doc", root);
    const std::string written = wrapper.child("doc").to_string();
    brennic::RukObject back = brennic::RukObject::load_from_text(written);
    if (errors != 0 || !same_tree(back.child("doc"), root)) std::abort();
    const std::string pretty = root.write("  ", "\n", "");
    brennic::RukObject again = brennic::RukObject::load_from_text(
        std::string_view(pretty).substr(1, pretty.size() - 3));
    if (errors != 0 || !same_tree(again, root)) std::abort();
    return 0;
}
