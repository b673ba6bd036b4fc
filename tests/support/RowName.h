#pragma once

#include <string>

namespace test_support
{
/** Names the cases of a parameterised test after their rows: pass `test_support::rowName` as the
    last argument of INSTANTIATE_TEST_SUITE_P for a row type with a `name` member (a C string or a
    std::string). An object rather than a lambda, so it shadows nothing inside the macro. */
struct RowName
{
    template <typename Info>
    std::string operator() (const Info& info) const
    {
        return std::string (info.param.name);
    }
};

inline constexpr RowName rowName {};
} // namespace test_support
