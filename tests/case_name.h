#pragma once
// Names parameterised tests after their cases' descriptions.
#include <cctype>
#include <string>

// The description with every character that a test name may not hold made "_".
inline std::string case_name(std::string description)
{
    for (char& c : description)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return description;
}

// For INSTANTIATE_TEST_SUITE_P: names each test after its case's `name` member.
struct NamedAfterCase {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        return case_name(info.param.name);
    }
};
