#include "base/text/NumberText.h"

#include <gtest/gtest.h>
#include <limits>

using tavex::leadingNumber;

// Birth years, resource minutes and list references are all read by this one rule.
TEST(NumberText, ANumberIsTheDigitsItsTextBeginsWith)
{
    const struct {
        const char *text;
        qint64 value;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"007", 7},
        {"999", 999},
        {"2012", 2012},
        {"12abc", 12},
        {"17abc", 17},
        {"3.9", 3},
        {"abc", 0},
        {" 12", 0},
        {"  42", 0},
        {"-5", 0},
        {"+8", 0},                                                       // no blanks or signs first
        {"99999999999999999999999", std::numeric_limits<qint64>::max()}, // saturates
    };
    for (const auto &c : cases)
        EXPECT_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}
