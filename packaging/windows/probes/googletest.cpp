// GoogleTest runs under Wine: a passing test passes, and the runner
// reports it.
#include <gtest/gtest.h>
#include <string>

TEST(Probe, ComparesText)
{
    EXPECT_EQ(std::string("Núria") + " " + "Puigdomènech", "Núria Puigdomènech");
}
