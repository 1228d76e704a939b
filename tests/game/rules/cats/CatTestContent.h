// Cat content made from ruk texts in the test, installed as the rules' content for the life of
// the object, and a seeded rules stream.
#pragma once

#include <memory>
#include <string>

#include "game/rules/cats/CatContent.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/core/Random.h"

using namespace brennic::cats;
using namespace brennic::content;

namespace brennic::test {

inline RukObject ruk(const std::string& text) { return RukObject::load_from_text(text); }

// Small content: every art count, two voices and two classes.
inline const char* kSmallCatgen = R"(
    num_textures: 4, num_palettes: 6, num_wrinkles: 3, num_grayhair: 3, num_claws: 2,
    num_bodies: 5, num_heads: 5, num_tails: 4, num_legs: 6, num_ears: 7, num_eyes: 8,
    num_brows: 3, num_mouths: 9, voice_pitch_range_low: 0.2, voice_pitch_range_high: 0.3,
    voice_sets: { plain: { weight: 3 }, talker: { weight: 1 } }
)";

class InstalledContent {
public:
    explicit InstalledContent(std::shared_ptr<CatContent> content) : content_(std::move(content)) {
        set_cat_content(content_);
    }
    InstalledContent() : InstalledContent(std::make_shared<CatContent>()) {}
    ~InstalledContent() { set_cat_content(nullptr); }
    CatContent& operator*() { return *content_; }
    CatContent* operator->() { return content_.get(); }

private:
    std::shared_ptr<CatContent> content_;
};

// Content with the small catgen; the catgen's errors are expected to be none.
inline std::shared_ptr<CatContent> small_content() {
    auto c = std::make_shared<CatContent>();
    ContentErrors errors;
    c->read_catgen(ruk(kSmallCatgen), ContentSource{"data/catgen.ruk", {}}, errors);
    c->voice_sets["talker"].cat_speaks = true;
    return c;
}

// The demo's cat content, loaded once from demo/ (the file cache is left as it was found empty).
inline std::shared_ptr<CatContent> demo_content() {
    static std::shared_ptr<CatContent> loaded = [] {
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        ContentErrors errors;
        auto c = CatContent::load(errors);
        ResourceManager::clear();
        reset_file_cache();
        return c;
    }();
    return std::make_shared<CatContent>(*loaded);
}

// Seeds this thread's rules stream for the life of the object, then restores it.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : saved_(thread_random) { random_seed(thread_random, seed); }
    ~SeededRandom() { thread_random = saved_; }

private:
    Random saved_;
};

}  // namespace brennic::test
