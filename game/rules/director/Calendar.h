// The campaign's calendar: the house's day counter as a date of a real-looking Gregorian
// calendar, and that date as the house screen shows it.
#pragma once

#include <cstdint>
#include <string>

#include "game/rules/director/Uses.h"

namespace brennic::director {

struct CalendarDate {
    int32_t year = 0;     // counted from 0, shown as year + 1
    int32_t month = 0;    // 0 = January to 11 = December
    int32_t day = 0;      // day of the month counted from 0, shown as day + 1
    int32_t weekday = 0;  // 0 = Sunday to 6 = Saturday
};

// The date `offset` days after `current_day` (0 on a campaign's first day, which is 1 June of
// year 0, a Friday). A day before the first of year 0 has no sound date: it gives year
// 400 * cycles, month 0 and a negative day.
CalendarDate calendar_date(int64_t current_day, int32_t offset);

// The localised date text ("HOUSE_DATE_FORMAT" with its weekday, month, day and year). Leaves
// "{weekday}", "{month}", "{day}" and "{year}" set as the strings database's global replacements.
std::u16string format_house_date(const CalendarDate& date);

}  // namespace brennic::director
