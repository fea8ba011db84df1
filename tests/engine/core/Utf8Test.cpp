/*
 * Checks UTF-8 decoding and validation against one table of texts, then the decoder for a single
 * code point. Whole-text decoding goes on after a broken byte with a replacement character, while
 * the single decoder reports failure through a length of zero.
 */
#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "engine/core/Utf8.h"

namespace {

// Each text, what it decodes to (U+FFFD for every byte that starts no valid
// sequence) and whether it is valid UTF-8 as a whole.
struct Utf8Case {
    // Becomes part of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    std::string_view name;
    std::string_view text;
    std::u32string codePoints;
    bool valid;
};

// Where a letter that is also a hex digit follows an escape, the literal is split; joined, the
// letter would be read as part of the escape.
const Utf8Case kCases[] = {
    {"Empty", "", U"", true},
    {"AsciiAndChinese", "关a", U"关a", true},
    {"FourBytes", "\xF0\x9F\x98\x80", U"\U0001F600", true},
    {"LastCodePoint", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", true},
    {"Truncated", "\xE5\x85", U"\uFFFD\uFFFD", false},
    {"StrayContinuation", "a\x80", U"a\uFFFD", false},
    {"BrokenContinuation",
     "\xE5"
     "a",
     U"\uFFFDa", false},
    {"OverlongTwoBytes", "\xC0\xAF", U"\uFFFD\uFFFD", false},
    {"OverlongThreeBytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", false},
    {"OverlongFourBytes", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"Surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},
    {"PastLastCodePoint", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"NoSuchLead",
     "\xFF"
     "b",
     U"\uFFFDb", false},
};

class Utf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesValidSequencesAndReplacesEachBrokenByte) {
    EXPECT_EQ(engine::decodeUtf8(GetParam().text), GetParam().codePoints);
    EXPECT_EQ(engine::isValidUtf8(GetParam().text), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8Test, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8DecodeAt, GivesTheLengthOfOneCodePointOrZero) {
    char32_t codePoint = U'x';
    EXPECT_EQ(engine::decodeUtf8At("a关", 1, codePoint), 3u);
    EXPECT_EQ(codePoint, U'关');
    // Set again so that the last check can show that a failed decode leaves the output untouched.
    codePoint = U'x';
    EXPECT_EQ(engine::decodeUtf8At("a\xE5\x85", 1, codePoint), 0u);
    EXPECT_EQ(codePoint, U'x');
}

}  // namespace
