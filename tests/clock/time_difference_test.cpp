#include "clock/time_difference.h"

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
        {"1.25", "+", "00:00:00", "1.2:05:25"},     // digits after the tenth do not count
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

// The shift as it was computed with single-precision reals, step by step.
namespace reference {

float read(std::string_view field) { return std::strtof(std::string(field).c_str(), nullptr); }

struct Fields {
    float hours, minutes, seconds;
};

Fields fields(std::string_view text)
{
    std::string_view minutes = text.size() < 4 ? std::string_view() : text.substr(3, 2);
    std::string_view seconds = text.size() < 2 ? text : text.substr(text.size() - 2);
    return {read(text), read(minutes), read(seconds)};
}

std::string write(float value)
{
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", std::fabs(value));
    std::string text = digits;
    while (text.size() < 2) text = "0" + text;
    return text;
}

std::string apply(Fields old_time, bool forwards, Fields difference)
{
    Fields shifted;
    if (forwards) {
        shifted = {old_time.hours + difference.hours, old_time.minutes + difference.minutes,
                   old_time.seconds + difference.seconds};
        if (shifted.seconds > 59) {
            shifted.seconds -= 60;
            shifted.minutes += 1;
        }
        if (shifted.minutes > 59) {
            shifted.minutes -= 60;
            shifted.hours += 1;
        }
        while (shifted.hours > 23) shifted.hours -= 24;
    } else {
        if (difference.seconds > old_time.seconds) {
            old_time.seconds += 60;
            old_time.minutes -= 1;
        }
        shifted.seconds = old_time.seconds - difference.seconds;
        if (difference.minutes > old_time.minutes) {
            old_time.minutes += 60;
            old_time.hours -= 1;
        }
        shifted.minutes = old_time.minutes - difference.minutes;
        if (difference.hours > old_time.hours)
            while (old_time.hours < difference.hours) old_time.hours += 24;
        shifted.hours = old_time.hours - difference.hours;
    }
    return write(shifted.hours) + ":" + write(shifted.minutes) + ":" + write(shifted.seconds);
}

bool whole_and_below_2_24(float value) { return value == std::trunc(value) && std::fabs(value) < 16777216.0f; }

bool whole_and_below_2_24(Fields f)
{
    return whole_and_below_2_24(f.hours) && whole_and_below_2_24(f.minutes) && whole_and_below_2_24(f.seconds);
}

}  // namespace reference

class AgreesWithSinglePrecision : public ::testing::Test {
protected:
    std::mt19937 random{2024};
    int compared = 0;

    // Both directions; cases whose fields are not all whole numbers below
    // 2^24 are left out, since there the reals gave no firm answer.
    void compare(const std::string& old_time, const std::string& difference)
    {
        reference::Fields old_fields = reference::fields(old_time), difference_fields = reference::fields(difference);
        if (!reference::whole_and_below_2_24(old_fields) || !reference::whole_and_below_2_24(difference_fields)) return;
        for (bool forwards : {true, false}) {
            ASSERT_EQ(shifted(old_time, forwards ? "+" : "-", difference),
                      reference::apply(old_fields, forwards, difference_fields))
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
