/*
 * Turns a day counter into a calendar date and that date into display text. calendar_date counts
 * from the start of year 0 and strips off whole 400-year cycles, then years, then months, which
 * leaves zero-based parts. format_house_date adds one to the day and year, hands the parts to the
 * shared strings database and expands the localised format there.
 */
#include "game/rules/director/Calendar.h"

#include <array>

#include "util/text/StringsDatabase.h"

namespace brennic::director {

namespace {

constexpr int64_t kDaysPerCycle = 146097;  // 400 Gregorian years
// Day 0 of a campaign is the 152nd day of year 0: 1 June.
constexpr int64_t kFirstDayOfYear = 151;

// Index i stands for year i + 1, the year as shown: index 3 (year 4) and index 399 (year 400) are
// leap, index 99 (year 100) is not. The 97 leap years make the lengths add up to kDaysPerCycle.
constexpr std::array<int32_t, 400> make_leap_table() {
    std::array<int32_t, 400> table{};
    for (int32_t i = 0; i < 400; ++i) {
        const int32_t year = i + 1;
        table[size_t(i)] = (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 1 : 0;
    }
    return table;
}
constexpr std::array<int32_t, 400> kLeap = make_leap_table();

constexpr int32_t kDaysPerMonth[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

constexpr const char16_t* kWeekdayTokens[7] = {
    u"{HOUSE_DATE_SUNDAY}",   u"{HOUSE_DATE_MONDAY}", u"{HOUSE_DATE_TUESDAY}", u"{HOUSE_DATE_WEDNESDAY}",
    u"{HOUSE_DATE_THURSDAY}", u"{HOUSE_DATE_FRIDAY}", u"{HOUSE_DATE_SATURDAY}",
};
constexpr const char16_t* kMonthTokens[12] = {
    u"{HOUSE_DATE_JAN}", u"{HOUSE_DATE_FEB}", u"{HOUSE_DATE_MAR}", u"{HOUSE_DATE_APR}",
    u"{HOUSE_DATE_MAY}", u"{HOUSE_DATE_JUN}", u"{HOUSE_DATE_JUL}", u"{HOUSE_DATE_AUG}",
    u"{HOUSE_DATE_SEP}", u"{HOUSE_DATE_OCT}", u"{HOUSE_DATE_NOV}", u"{HOUSE_DATE_DEC}",
};

}  // namespace

CalendarDate calendar_date(int64_t current_day, int32_t offset) {
    CalendarDate date;
    const int64_t d = current_day + offset + kFirstDayOfYear;
    // Day 0 gives d = 151, and (151 + 1) % 7 = 5 is a Friday.
    date.weekday = int32_t((d + 1) % 7);
    const int64_t cycles = d / kDaysPerCycle;
    int32_t r = int32_t(d % kDaysPerCycle);
    int32_t year_in_cycle = 0;
    for (int32_t i = 0; i < 400; ++i) {
        const int32_t length = 365 + kLeap[size_t(i)];
        // A remainder equal to the length belongs to the next year: day 214 gives r = 365, which
        // becomes 0 in year 1.
        if (r - length < 0) {
            year_in_cycle = i;
            break;
        }
        r -= length;
    }
    date.year = int32_t(400 * cycles + year_in_cycle);
    const int32_t* days = kDaysPerMonth[kLeap[size_t(year_in_cycle)]];
    for (int32_t m = 0; m < 12; ++m) {
        // From day 0, r = 151 loses 31, 28, 31, 30 and 31 and reaches June as 0.
        date.day = r;
        if (r - days[m] < 0) {
            date.month = m;
            break;
        }
        r -= days[m];
    }
    return date;
}

std::u16string format_house_date(const CalendarDate& date) {
    StringsDatabase& strings = strings_database();
    // The date's tokens are set before the format is expanded: they stay set after each call,
    // so expanding first would fill them with the previous call's date.
    auto pick = [](const auto& tokens, int32_t index) -> std::u16string {
        const int32_t count = int32_t(std::size(tokens));
        // A d below -1 can give a negative weekday, which becomes empty text here instead of an
        // array read out of bounds.
        return index >= 0 && index < count ? tokens[index] : u"";
    };
    strings.set_static_replacement(u"{weekday}", pick(kWeekdayTokens, date.weekday));
    strings.set_static_replacement(u"{month}", pick(kMonthTokens, date.month));
    strings.set_static_replacement(u"{day}", utf8_to_wide(std::to_string(int64_t{date.day} + 1)));
    strings.set_static_replacement(u"{year}", utf8_to_wide(std::to_string(int64_t{date.year} + 1)));
    return strings.do_replacements(strings.lookup("HOUSE_DATE_FORMAT", true));
}

}  // namespace brennic::director
