// A mod's event may give any outcome a number at either end of the int range, a range between
// them, a percent far past a hundred, or an object whose counts are such numbers. Every key of
// the table, given each of those twice over (so that what it adds is added onto its own end), runs
// in the sanitized build with no overflow and no effect repeated two billion times.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/rules/events/EventTestSupport.h"

namespace brennic::events::test {
namespace {

class ExtremeOutcomesTest : public OutcomeTest {};

// The counts the outcome families read from an object, each given the same extreme number.
std::string object_of(const std::string& n) {
    std::string fields;
    for (const char* field : {"count", "chance", "weight", "fights", "fights_skipped", "stat_min", "stat_max",
                              "probability", "initial_health", "different_from_last_x_cats", "max_options",
                              "Fights", "str", "dex", "con", "int", "spd", "cha", "lck", "random"})
        fields += std::string(field) + " " + n + " ";
    return "{ " + fields + "}";
}

TEST_F(ExtremeOutcomesTest, EveryKeyTakesTheIntsEndsAsItsValue) {
    const std::string values[] = {
        "-2147483648", "2147483647", "[-2147483648 2147483647]", "[2147483647 2147483647]",
        "[-2147483648 -2147483648]", "[2147483647 -2147483648]", "99999999999%", "-99999999999%",
        object_of("2147483647"), object_of("-2147483648"),
    };
    size_t played = 0;
    for (const std::string& key : outcome_key_names()) {
        SCOPED_TRACE(key);
        for (const std::string& v : values) {
            SCOPED_TRACE(v);
            d->party.clear();
            add_subject(u"Tom");
            add_cat(u"Pip");
            add_cat(u"Moss");
            for (int twice = 0; twice < 2; ++twice) {
                context.result_text.clear();
                run("{ " + key + " " + v + " }");
            }
            ++played;
        }
    }
    EXPECT_GT(played, 900u);
}

}  // namespace
}  // namespace brennic::events::test
