// Play times in sixtieths of a second, as the save selection screen shows them.
#include <gtest/gtest.h>

#include "util/text/TimeText.h"

TEST(TimeText, HoursMinutesAndWholeSeconds) {
    struct Case {
        int64_t frames;
        const char* text;
    };
    const Case cases[] = {
        {0, "0:00:00"},       {59, "0:00:00"},       {60, "0:00:01"},
        {223749, "1:02:09"},  {60 * 3600 * 123, "123:00:00"},  {-5, "0:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(brennic::frames_to_time_text(c.frames), c.text) << c.frames;
}
