/*
 * Checks which JSON texts the reader accepts under a given set of rules and what problem text it
 * gives when it refuses. A table covers duplicate keys, nesting depth, comments, truncation and
 * numbers out of range, and separate tests cover accepted input. Two stress tests make sure that
 * extreme nesting and exhausted memory come back as ordinary problems instead of ending the
 * process.
 */
#include "engine/core/JsonReader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using engine::JsonReader;

// The two rule sets share the depth limit and differ in the other two: assets may hold comments
// but no repeated key, saves the reverse.
constexpr JsonReader::Rules kAsset{.deepest = 256, .comments = true, .duplicateKeys = false};
constexpr JsonReader::Rules kSave{.deepest = 256, .comments = false, .duplicateKeys = true};

// A depth of 2 gives "[[]]"; the innermost array is empty.
std::string nestedArrays(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct Refused {
    const char* what;
    std::string text;
    JsonReader::Rules rules;
    std::string problem;  // the whole problem, or its start when it ends with "..."

    // Prints the short name, since the text itself can be hundreds of brackets long.
    friend void PrintTo(const Refused& c, std::ostream* out) { *out << c.what; }
};

class JsonReaderRefuses : public testing::TestWithParam<Refused> {};

TEST_P(JsonReaderRefuses, SayingWhatWasWrong) {
    std::string problem;
    EXPECT_FALSE(JsonReader::read(GetParam().text, GetParam().rules, problem));
    const std::string& expected = GetParam().problem;
    // Drops the three dots and compares the start, because what follows is the JSON library's own
    // wording.
    if (expected.ends_with("...")) {
        EXPECT_TRUE(problem.starts_with(expected.substr(0, expected.size() - 3))) << problem;
    } else {
        EXPECT_EQ(problem, expected);
    }
}

// Paths in the problems count from zero: the repeated "b" sits in the second object of the second
// array, hence [1][1]. The enclosing object counts as a level too, so "objects_too_deep" reaches
// 301. The names at the front become test names, so they must be unique and use letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderRefuses,
    testing::Values(
        Refused{"duplicate_at_the_top", R"({"name": "a", "name": "b"})", kAsset, R"(duplicate key "name")"},
        Refused{
            "duplicate_deep_inside",
            R"({"objects": [{"name": "Car"}, {"children": [{"name": "Crate", "components": [], "components": []}]}]})",
            kAsset, R"(objects[1]: children[0]: duplicate key "components")"},
        Refused{"duplicate_in_nested_arrays", R"([[{"a": 1}], [{}, {"b": 1, "b": 2}]])", kAsset,
                R"([1][1]: duplicate key "b")"},
        Refused{"one_level_too_deep", nestedArrays(257), kAsset, "malformed JSON: nested deeper than 256 levels"},
        Refused{"objects_too_deep", R"({"a":)" + std::string(300, '[') + std::string(300, ']') + "}", kSave,
                "malformed JSON: nested deeper than 256 levels"},
        Refused{"comment_where_none_is_allowed", "{} // note", kSave,
                "malformed JSON: [json.exception.parse_error.101]..."},
        Refused{"cut_off", R"({"a": [1, 2)", kAsset, "malformed JSON: [json.exception.parse_error.101]..."},
        Refused{"number_too_large", R"({"a": 1e400})", kSave, "malformed JSON: [json.exception.out_of_range.406]..."}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(JsonReader, ReadsWhatItAllows) {
    std::string problem;
    // Exactly at the limit; the table above shows that one level more, 257, is refused.
    const auto deepest = JsonReader::read(nestedArrays(256), kAsset, problem);
    ASSERT_TRUE(deepest) << problem;
    EXPECT_EQ(*deepest, nlohmann::json::parse(nestedArrays(256)));

    const auto commented = JsonReader::read("{\"a\": [1, {\"b\": null}] /* kept */, \"c\": \"d\"}", kAsset, problem);
    ASSERT_TRUE(commented) << problem;
    EXPECT_EQ(*commented, nlohmann::json::parse(R"({"a": [1, {"b": null}], "c": "d"})"));

    const auto doubled = JsonReader::read(R"({"_level": 2, "_level": 5})", kSave, problem);
    ASSERT_TRUE(doubled) << problem;
    EXPECT_EQ((*doubled)["_level"], 5) << "where a key may come twice, the last one wins";
}

// Twenty megabytes of nesting is refused at the 257th level, not read whole.
TEST(JsonReader, TenMillionLevelsAreRefusedAtOnce) {
    const std::string text = "{\"x\":" + nestedArrays(10'000'000) + "}";
    std::string problem;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(JsonReader::read(text, kSave, problem));
    // The time bound is what shows that reading stops early; the problem text alone would be the
    // same after a full read.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(problem, "malformed JSON: nested deeper than 256 levels");
}

#if !defined(__SANITIZE_ADDRESS__)
// The first number in statm is the total program size in pages, so the product is the address
// space in use. It is 0 if the file cannot be read.
size_t virtualMemoryBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * size_t(::sysconf(_SC_PAGESIZE));
}

// A file that needs more memory than there is comes back as a problem, in a
// child process whose address space is capped just above what it uses.
TEST(JsonReader, RunningOutOfMemoryIsAProblemNotTheEnd) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Built before the cap is measured, so its 16 million characters do not use up the
        // allowance. It holds 8,000,001 values; at 16 bytes each they need about 128 MB, more than
        // the 96 MiB left to the reader.
        std::string text = "[";
        for (int i = 0; i < 8'000'000; ++i) text += "0,";
        text += "0]";
        const rlimit cap{virtualMemoryBytes() + (96 << 20), RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &cap);
        std::string problem;
        const bool read = JsonReader::read(text, kSave, problem).has_value();
        // Leaves at once without running exit handlers or destructors, so the child neither
        // continues with the remaining tests nor flushes output buffers inherited from the parent.
        std::_Exit(!read && problem.starts_with("out of memory while reading it") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit status to read, so this has to hold before
    // WEXITSTATUS is used.
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace
