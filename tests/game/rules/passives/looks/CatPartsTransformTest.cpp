// The cat-parts transform leaves a character without cat parts alone.
#include <gtest/gtest.h>

#include "tests/game/rules/passives/bosses/GlyphBoardFixture.h"

namespace glyph_thief_test {
namespace {

// --- A cat's parts -----------------------------------------------------------------------------------
class PartsLook : public characters::CharacterLook {
public:
    // Each call leaves one entry, the character's name and the number of overrides passed, so an
    // empty list means the look was never asked.
    void override_cat_parts(Character& c, const std::vector<std::pair<std::string, int32_t>>& s) override {
        told.push_back(c.name + " " + std::to_string(s.size()));
    }
    std::vector<std::string> told;
};

TEST(CatPartsTransform, ACharacterWithoutCatPartsIsLeftAloneAndNoPaletteIsLookedUp) {
    BoundBattle b;
    PartsLook look;
    characters::set_character_look(*b.director, &look);
    std::vector<std::string> errors;
    RukErrorCallback saved = ruk_error_callback();
    ruk_error_callback() = [&errors](const std::string& m) { errors.push_back(m); };
    Character* target = b.cat("Target", {5, 5}, 1);
    Character* from = b.cat("From", {2, 5}, 0);
    // The precondition of the whole case: if the board gave its cats parts, the empty lists below
    // would say nothing about a character without them.
    ASSERT_EQ(target->cat_parts, nullptr);
    // The palette is a deliberately unknown name, so an attempt to look it up should show in
    // errors.
    hit_carrying(b, target, from, "CatPartsTransform", 1, "{ tail 1031 palette NoSuchClass }");
    // The lambda refers to the local errors, so the saved callback goes back before that vector is
    // destroyed.
    ruk_error_callback() = saved;
    characters::set_character_look(*b.director, nullptr);
    EXPECT_EQ(look.told, std::vector<std::string>{});
    EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
}  // namespace glyph_thief_test
