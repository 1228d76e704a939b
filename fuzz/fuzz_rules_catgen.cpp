// Reads arbitrary bytes as the cat generation data and as the injury and mutation tables, checks
// their references, and makes random cats' looks from what was read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/rules/cats/CatContent.h"
#include "util/core/Random.h"
#include "util/ruk/RukError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // A broken data file ends the game with the ruk error naming it; here the reading goes on
    // past each error, as the notation says it does when the callback returns.
    brennic::ruk_error_callback() = [](const std::string&) {};
    brennic::ruk_fatal_callback() = [](const std::string&) {};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto content = std::make_shared<brennic::cats::CatContent>();
    brennic::content::ContentErrors errors;
    const brennic::RukObject root = brennic::RukObject::load_from_text(text);
    content->read_catgen(root, brennic::content::ContentSource{"data/catgen.ruk", {}}, errors);
    content->injuries = root.child("injuries");
    content->mutations = root.child("mutations");
    content->check_references(errors);
    brennic::cats::set_cat_content(content);
    brennic::random_seed(brennic::thread_random, size);
    for (int i = 0; i < 4; ++i) {
        brennic::cats::CatVisuals looks;
        looks.Randomize(i);
        looks.Load(root.child("graphics"));
    }
    brennic::cats::set_cat_content(nullptr);
    return 0;
}
