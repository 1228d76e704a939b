// The campaign calendar against the proleptic Gregorian calendar, and the house screen's date text.
#include "game/rules/director/Calendar.h"

#include <gtest/gtest.h>

#include "util/text/StringsDatabase.h"

namespace brennic::director {
namespace {

// Pins calendar_date, which turns a day counter plus an offset into a date, and format_house_date,
// which turns that date into the house screen's text. All fields count from 0: day 0 is {0, 5, 0,
// 5}, shown as "Friday, 1 June 1". The HouseDate fixture fills the shared strings database with
// the words its cases need and empties it afterwards.
TEST(Calendar, DaysFallOnTheGregorianCalendar) {
    struct Case {
        const char* what;
        int64_t current_day;
        int32_t offset;
        CalendarDate expected;  // year, month, day, weekday
    };
    // Day 0 is 1 June, so 214 days on is 1 January, and a 400-year cycle of 146097 days ends 151
    // days early, at 145946. The last row stays in month 0 with day -1 and does not roll back to
    // December.
    const Case cases[] = {
        {"first day", 0, 0, {0, 5, 0, 5}},
        {"last day of year 0", 0, 213, {0, 11, 30, 1}},
        {"first day of year 1", 0, 214, {1, 0, 0, 2}},
        {"offset adds to the counter", 200, 14, {1, 0, 0, 2}},
        {"29 February of a leap year", 1003, 0, {3, 1, 28, 0}},
        {"the day after it", 1000, 4, {3, 2, 0, 1}},
        {"a century year has no 29 February", 36067, 0, {99, 2, 0, 1}},
        {"last day of the cycle", 145945, 0, {399, 11, 30, 0}},
        {"first day of cycle 1", 145946, 0, {400, 0, 0, 1}},
        {"a day of the present era", 739816, 0, {2025, 11, 17, 5}},
        {"before the first of year 0", 0, -152, {0, 0, -1, 0}},
    };
    for (const Case& c : cases) {
        const CalendarDate d = calendar_date(c.current_day, c.offset);
        EXPECT_EQ(d.year, c.expected.year) << c.what;
        EXPECT_EQ(d.month, c.expected.month) << c.what;
        EXPECT_EQ(d.day, c.expected.day) << c.what;
        EXPECT_EQ(d.weekday, c.expected.weekday) << c.what;
    }
}

class HouseDate : public ::testing::Test {
protected:
    void SetUp() override {
        CsvTable table = {{"key", "en"},
                          {"HOUSE_DATE_FORMAT", "{weekday}, {day} {month} {year}"},
                          {"HOUSE_DATE_SUNDAY", "Sunday"},
                          {"HOUSE_DATE_FRIDAY", "Friday"},
                          {"HOUSE_DATE_TUESDAY", "Tuesday"},
                          {"HOUSE_DATE_JAN", "January"},
                          {"HOUSE_DATE_JUN", "June"}};
        strings_database().load_table(table, "house.csv");
    }
    void TearDown() override {
        strings_database().clear();
        // Formatting a date leaves its tokens behind as static replacements, so these are cleared
        // along with the table.
        strings_database().clear_static_replacements();
    }
};

TEST_F(HouseDate, ShowsEachDateItIsGivenAndLeavesItsTokensSet) {
    struct Case {
        CalendarDate date;
        const char16_t* shown;
    };
    // One after another: the tokens a call leaves set must not fill in the next call's date.
    const Case cases[] = {
        {calendar_date(0, 0), u"Friday, 1 June 1"},
        {calendar_date(0, 214), u"Tuesday, 1 January 2"},
        {CalendarDate{-2, 0, 0, 0}, u"Sunday, 1 January -1"},
    };
    for (const Case& c : cases) EXPECT_EQ(wide_to_utf8(format_house_date(c.date)), wide_to_utf8(c.shown));
    // The tokens still hold the last case, where year -2 is shown as -1.
    EXPECT_EQ(wide_to_utf8(strings_database().do_replacements(u"{weekday} {day} {month} {year}")),
              "Sunday 1 January -1");
}

}  // namespace
}  // namespace brennic::director
