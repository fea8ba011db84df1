/*
 * Runs a table of texts through the engine's float parser and compares the optional result with
 * the expected value, or with no value for a refusal. Not-a-number has a test of its own because
 * it never compares equal, not even to itself.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/core/FloatText.h"

namespace {

// The web build has no floating-point from_chars; the reader that replaces
// it in both builds must accept and refuse what from_chars does.
struct FloatCase {
    std::string_view text;
    std::optional<float> value;
};

class FloatText : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatText, ReadsWhatFromCharsReadsAndRefusesTheRest) {
    const std::optional<float> read = engine::parseFloatText(GetParam().text);
    // Stops the case on a mismatch, so below this line read and the expected value are both
    // present or both empty.
    ASSERT_EQ(read.has_value(), GetParam().value.has_value()) << '"' << GetParam().text << '"';
    if (read) {
        EXPECT_EQ(*read, *GetParam().value);
    }
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// The limits of float decide some cases: 1e39 is above the largest float, about 3.4e38, and 1e-60
// is below the smallest denormal, about 1.4e-45, so both are refused, while 1e-40 is a denormal
// and is kept. Text left over after a number, as in "2.5f", refuses the whole input.
INSTANTIATE_TEST_SUITE_P(Cases, FloatText,
                         testing::Values(FloatCase{"0", 0.0f}, FloatCase{"2.5", 2.5f}, FloatCase{"-0.75", -0.75f},
                                         FloatCase{"1e3", 1000.0f}, FloatCase{".5", 0.5f}, FloatCase{"3.", 3.0f},
                                         FloatCase{"inf", kInf}, FloatCase{"-inf", -kInf}, FloatCase{"1e-40", 1e-40f},
                                         FloatCase{"", std::nullopt}, FloatCase{"-", std::nullopt},
                                         FloatCase{"+1", std::nullopt}, FloatCase{" 1", std::nullopt},
                                         FloatCase{"1 ", std::nullopt}, FloatCase{"1,5", std::nullopt},
                                         FloatCase{"0x10", std::nullopt}, FloatCase{"-0x1p3", std::nullopt},
                                         FloatCase{"1e39", std::nullopt}, FloatCase{"1e-60", std::nullopt},
                                         FloatCase{"abc", std::nullopt}, FloatCase{"2.5f", std::nullopt}));

TEST(FloatText, NotANumberIsANumberAsForFromChars) {
    const std::optional<float> read = engine::parseFloatText("nan");
    ASSERT_TRUE(read);
    EXPECT_TRUE(std::isnan(*read));
}

}  // namespace
