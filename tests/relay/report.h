#pragma once
// The relay's error report as a test expects it.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace relay_test {

inline std::string report_of(const std::string& message, int step)
{
    return "\r\n" + message + " in line " + std::to_string(step) + " of module SENDAR3A at address ";
}

// The report ends with a code location of four and four hex digits and a line end.
inline void expect_report(const std::string& out, const std::string& message, int step)
{
    const std::string head = report_of(message, step);
    ASSERT_EQ(out.rfind(head, 0), 0u) << out;
    const std::string rest = out.substr(head.size());
    ASSERT_EQ(rest.size(), 11u) << rest;
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_TRUE(isxdigit(rest[i]) && !islower(rest[i])) << rest;
    EXPECT_EQ(rest.substr(4, 1), ":");
    EXPECT_EQ(rest.substr(9), "\r\n");
}

}  // namespace relay_test
