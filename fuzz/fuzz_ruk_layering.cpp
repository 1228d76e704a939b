// Fuzz target for ruk layering: two documents from the input are combined by every operation
// (append, merges, patch, variants) with errors reported and ignored, as a lenient handler does.
#include <cstdint>
#include <string>
#include <string_view>

#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"
#include "util/ruk/RukVariants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using brennic::RukObject;
    brennic::ruk_error_callback() = [](const std::string&) {};
    brennic::ruk_fatal_callback() = [](const std::string&) {};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Only the first 0x01 byte divides the input: "a", 0x01, "b", 0x01, "c" gives base "a" and
    // leaves the second 0x01 inside layer's text. With none, split is npos, so base takes the
    // whole input and layer loads from an empty view.
    const size_t split = text.find('\x01');
    const RukObject base = RukObject::load_from_text(text.substr(0, split));
    const RukObject layer =
        RukObject::load_from_text(split == std::string_view::npos ? std::string_view() : text.substr(split + 1));

    // Each operation starts from its own copy of base, so no result feeds the next one.
    RukObject patched = base;
    RukObject::patch(patched, layer);
    // These patches land on the tree that layer as a whole has already changed, one child after
    // another.
    for (const RukObject& c : layer.children) RukObject::patch(patched, c);

    RukObject merged = base;
    merged.deep_merge(layer, brennic::merge_always);
    RukObject by_suffix = base;
    // The mode is picked per incoming node from its name, where the merge above uses one fixed
    // mode.
    by_suffix.deep_merge(layer, [](const RukObject&, const RukObject& incoming) {
        return RukObject::merge_mode_from_suffix(incoming.name);
    });
    RukObject shallow = base;
    shallow.shallow_merge(layer, [](RukObject&, const RukObject&) {});
    RukObject appended = base;
    appended.append(layer);
    for (const RukObject& c : layer.children) appended.insert(c);

    RukObject pending = base;
    RukObject done;
    brennic::process_ruk_variants(pending, done, "Item");
    (void)patched.to_string();
    (void)done.to_string();
    return 0;
}
