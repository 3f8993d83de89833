#include "clock/time_difference.h"

#include "tests/clock/shift_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

namespace {

std::string shifted(std::string_view old_time, std::string_view sign, std::string_view difference)
{
    NewTime t = apply_time_difference(TextView(old_time.data(), old_time.size()), TextView(sign.data(), sign.size()),
                                      TextView(difference.data(), difference.size()));
    return std::string(t.chars, t.length);
}

struct Shift {
    const char* old_time;
    const char* sign;
    const char* difference;
    const char* expected;
};

void expect_all(std::initializer_list<Shift> cases)
{
    for (const Shift& c : cases)
        EXPECT_EQ(shifted(c.old_time, c.sign, c.difference), c.expected)
            << "'" << c.old_time << "' " << c.sign << " '" << c.difference << "'";
}

TEST(ApplyTimeDifference, ShiftsCarriesBorrowsAndWraps)
{
    expect_all({
        {"12:34:56", "+", "00:00:00", "12:34:56"},
        {"12:34:56", "-", "00:00:00", "12:34:56"},
        {"23:59:59", "+", "00:01:00", "00:00:59"},
        {"23:59:59", "+", "01:00:00", "00:59:59"},
        {"23:00:00", "+", "01:00:00", "00:00:00"},
        {"00:00:00", "-", "00:01:00", "23:59:00"},
        {"00:00:00", "-", "01:00:00", "23:00:00"},
        {"00:00:30", "-", "00:00:31", "23:59:59"},
        {"00:10:00", "-", "23:30:00", "00:40:00"},
        {"05:00:00", "-", "05:00:00", "00:00:00"},
        {"10:00:00", "+", "24:00:00", "10:00:00"},
        {"10:00:00", "-", "24:00:00", "10:00:00"},
        {"10:00:00", "+", "49:00:00", "11:00:00"},
        {"10:00:00", "-", "25:00:00", "09:00:00"},
        {"10:00:00", "-", "34:00:00", "00:00:00"},
        {"10:00:05", "-", "00:00:10", "09:59:55"},
        {"10:30:00", "+", "00:99:00", "11:69:00"},
        {"10:10:00", "-", "00:75:00", "09:05:00"},
        {"10:99:00", "+", "00:99:00", "11:138:00"},
        {"07:05:03", "+", "00:00:00", "07:05:03"},
        {"ab:cd:ef", "+", "01:00:00", "01:00:00"},
        {" 9:05:07", "+", "01:00:00", "10:05:07"},
        {"12:34:59", "+", "00:00:00", "12:34:59"},  // exactly 59 carries nothing
        {"12:34:07", "-", "ab:cd:00", "12:34:07"},
    });
}

TEST(ApplyTimeDifference, ReadsSignsBlanksAndDecimalPoints)
{
    expect_all({
        {"\t9:05:07", "+", "01:00:00", "10:05:07"},
        {"\n9:05:07", "+", "01:00:00", "10:05:07"},
        {"+9:05:07", "+", "01:00:00", "10:05:07"},
        {"-5:00:00", "+", "00:00:00", "05:00:00"},  // a negative field is written without sign
        {"+:00:00", "+", "-:00:00", "00:00:00"},    // a sign alone is no number
        {"10:.5:00", "+", "00:00:00", "10:0.5:00"}, // a non-whole field keeps its tenth
        {"1.5", "+", "01:00:00", "2.5:00:0.5"},     // short texts: no minutes, the last two are ".5"
        {"1.25", "+", "00:00:00", "1.2:05:25"},     // written with its nearest tenth, a tie to the even one
        {"1.250000", "+", "0.750:00", "03:40:00"},  // every decimal counts: 1.25 and 0.75 make 2
        {"1.010000", "+", "0.010:00", "1.0:20:00"}, // and 1.01 and 0.01 no whole number
        {"999999.9", "+", "0.160:00", "17.1:99:0.9"},  // 999,999.875 as a real; the sum rounds to sixteenths
        {"-0.00001", "-", "264.0:00", "00:00:01"},  // days added one by one lose the fraction as the hours grow
        {"1.2.3:00", "+", "00:00:00", "1.2:0.3:00"}, // one decimal point only
        {"23.5:00:00", "+", "00:00:00", "0.5:05:00"},  // above 23, so a day comes off: -0.5
        {"", "+", "", "00:00:00"},
        {"12:34:56", "x", "01:00:00", "11:34:56"},  // anything but "+" shifts backwards
    });
}

TEST(ApplyTimeDifference, RoundsLargeHoursAsSinglePrecisionRealsDo)
{
    expect_all({
        // 16,777,217 has no single-precision form: the sum becomes 16,777,216.
        {"16777215", "+", "00000002", "16:17:17"},
        // 99,999,999 reads as 100,000,000; the hours wrap by remainder.
        {"99999999", "+", "99999999", "08:139:138"},
    });
}

TEST(ApplyTimeDifference, EndsAndWritesThreeUnsignedFieldsForAnyText)
{
    std::mt19937 random(7);
    const std::string alphabet = "0123456789:.+- \t\naZ";
    for (int i = 0; i < 20000; ++i) {
        std::string texts[2];
        for (std::string& t : texts) {
            t.resize(random() % 40);
            for (char& c : t) c = alphabet[random() % alphabet.size()];
        }
        std::string result = shifted(texts[0], i % 2 ? "+" : "-", texts[1]);
        ASSERT_EQ(result.find('-'), std::string::npos) << result;
        size_t first = result.find(':'), second = result.find(':', first + 1);
        ASSERT_GE(first, 2u) << result;
        ASSERT_GE(second - first, 3u) << result;
        ASSERT_GE(result.size() - second, 3u) << result;
        ASSERT_EQ(result.find(':', second + 1), std::string::npos) << result;
    }
    std::string very_long(1000, '9');
    EXPECT_EQ(shifted(very_long, "+", very_long), "08:139:138");
}

bool below_2_24(float value) { return std::fabs(value) < 16777216.0f; }

bool below_2_24(shift_reference::Fields f)
{
    return below_2_24(f.hours) && below_2_24(f.minutes) && below_2_24(f.seconds);
}

class AgreesWithSinglePrecision : public ::testing::Test {
protected:
    std::mt19937 random{2024};
    int compared = 0;

    // Both directions; cases with a field of 2^24 or more are left out,
    // since there the rules leave the wrap of the hours open.
    void compare(const std::string& old_time, const std::string& difference)
    {
        if (!below_2_24(shift_reference::fields(old_time)) || !below_2_24(shift_reference::fields(difference))) return;
        for (bool forwards : {true, false}) {
            ASSERT_EQ(shifted(old_time, forwards ? "+" : "-", difference),
                      shift_reference::apply(old_time, forwards, difference))
                << "'" << old_time << "' " << (forwards ? "+" : "-") << " '" << difference << "'";
        }
        ++compared;
    }

    char field_character()
    {
        static const std::string others = " \t\n+-.:aZ";
        return random() % 4 ? static_cast<char>('0' + random() % 10) : others[random() % others.size()];
    }

    // hh:mm:ss with any characters in the fields; the hours stop at position 3.
    std::string time_shaped()
    {
        std::string t = "??:??:??";
        for (int position : {0, 1, 3, 4, 6, 7}) t[position] = field_character();
        t[2] = random() % 8 ? ':' : "a :"[random() % 3];
        t[5] = random() % 8 ? ':' : field_character();
        return t;
    }

    // A long hours number; its digits also give the minutes at positions 4 and 5.
    std::string with_hours(long hours)
    {
        std::string t = std::to_string(hours) + ":";
        for (int i = 0; i < 2; ++i) t += field_character();
        t += ":";
        for (int i = 0; i < 2; ++i) t += field_character();
        return t;
    }
};

TEST_F(AgreesWithSinglePrecision, OnTimeShapedTexts)
{
    for (int i = 0; i < 200000; ++i) compare(time_shaped(), time_shaped());
    EXPECT_GT(compared, 150000);
}

// Digits with a sign and a decimal point anywhere, as a caller log and a
// command line may hold them: the hours take all of them.
TEST_F(AgreesWithSinglePrecision, OnHoursWithDecimalPlaces)
{
    auto decimal_shaped = [this](size_t length) {
        std::string t(length, '0');
        for (char& c : t) c = static_cast<char>('0' + random() % 10);
        t[random() % length] = '.';
        if (random() % 4 == 0) t[0] = "+- "[random() % 3];
        return t;
    };
    for (int i = 0; i < 100000; ++i) compare(decimal_shaped(8), decimal_shaped(5) + ":00");
    EXPECT_EQ(compared, 100000);
}

TEST_F(AgreesWithSinglePrecision, OnHoursOfManyDigits)
{
    std::uniform_int_distribution<long> hours(-100000, 100000);
    for (int i = 0; i < 20000; ++i) compare(with_hours(hours(random)), random() % 2 ? time_shaped() : with_hours(hours(random)));
    EXPECT_GT(compared, 15000);
}

// Sums near 2^24 are where the reals start to round.
TEST_F(AgreesWithSinglePrecision, OnHoursNearTwoToTheTwentyFour)
{
    const long near[] = {0, 1, 23, 24, 25, 8388608, 16777191, 16777192, 16777214, 16777215};
    for (long old_hours : near)
        for (long difference_hours : near)
            for (int old_sign : {1, -1})
                for (int difference_sign : {1, -1})
                    compare(with_hours(old_sign * old_hours), with_hours(difference_sign * difference_hours));
    EXPECT_GT(compared, 350);
}

}  // namespace
