/*
 * Exercises the utility functions on plain values: durations and tick conversions, time stamps,
 * calendar comparisons, display length of text, vector text, MD5 and a Bezier curve. Functions
 * with many input shapes are driven by parameter tables, each with a small case struct whose
 * PrintTo labels a failing case. Tests that turn stamps into local time and compare with fixed
 * dates first pin the process's time zone, and those that expect an error, or none, capture the
 * log.
 */
#include "game/framework/Util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/core/Log.h"

namespace {

using DateTime = Util::DateTime;
constexpr int64_t TicksPerSecond = DateTime::TicksPerSecond;

// Runs a test in a fixed time zone and restores the device's zone after.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The value is copied into a string because the pointer from getenv may not survive the
        // setenv below. If TZ was unset, previous_ stays empty, which the destructor must tell
        // apart from a TZ set to an empty string.
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        // The C library keeps its own parsed copy of the zone, so it has to be told to read TZ
        // again after each change.
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

// One duration with its expected text in each format. For 90061 s, which is 1 day, 1 hour, 1
// minute and 1 second, timeStr lets the hours run past a day (25:01:01), minutes drops whole hours
// (01:01), chineseLong names all four units, and chineseDay stops after the two largest.
struct DurationCase {
    int seconds;
    const char* timeStr;
    const char* minutes;
    const char* chineseLong;
    const char* chineseDay;
    friend void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.seconds << " s"; }
};

class UtilDurationTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(UtilDurationTest, WritesEveryDurationFormat) {
    const DurationCase& c = GetParam();
    EXPECT_EQ(Util::SecondsToTimeStr(c.seconds), c.timeStr);
    EXPECT_EQ(Util::SecondsToMinutes(c.seconds), c.minutes);
    EXPECT_EQ(Util::SecondsToTimeChineseLong(c.seconds), c.chineseLong);
    EXPECT_EQ(Util::SecondsToTimeChineseDay(c.seconds), c.chineseDay);
}

// The values sit on either side of each change of unit. 600 s has no hours, so both Chinese forms
// start at minutes; 3725 s is 1 h 2 min 5 s, where chineseDay first loses its seconds; 360000 s is
// 100 h, giving three hour digits in timeStr but 4 days 4 hours in Chinese.
INSTANTIATE_TEST_SUITE_P(Durations, UtilDurationTest,
                         ::testing::Values(DurationCase{0, "00:00:00", "00:00", "0分0秒", "0分0秒"},
                                           DurationCase{59, "00:00:59", "00:59", "0分59秒", "0分59秒"},
                                           DurationCase{600, "00:10:00", "10:00", "10分0秒", "10分0秒"},
                                           DurationCase{3725, "01:02:05", "02:05", "1小时2分5秒", "1小时2分"},
                                           DurationCase{36000, "10:00:00", "00:00", "10小时0分0秒", "10小时0分"},
                                           DurationCase{90061, "25:01:01", "01:01", "1天1小时1分1秒", "1天1小时"},
                                           DurationCase{360000, "100:00:00", "00:00", "4天4小时0分0秒", "4天4小时"}));

TEST(UtilTest, TickConversions) {
    EXPECT_DOUBLE_EQ(Util::SystemTicksToSecond(25'000'000), 2.5);
    // Multiplying before dividing keeps the integer arithmetic exact; 3 / 2 on its own would give
    // 1.
    EXPECT_DOUBLE_EQ(Util::SystemTicksToDay(DateTime::TicksPerDay * 3 / 2), 1.5);
    // 1.23456789 s is 12,345,678.9 ticks, and the rest is cut off, not rounded up.
    EXPECT_EQ(Util::SystemSecondToTicks(1.23456789), 12'345'678);
    // The limit is inclusive: 10^13 is the smallest value accepted as ticks.
    EXPECT_FALSE(Util::isTick(9'999'999'999'999));
    EXPECT_TRUE(Util::isTick(10'000'000'000'000));
}

TEST(UtilTest, LocalEpochFollowsTheDeviceTimeZone) {
    {
        ScopedTimeZone utc("UTC0");
        EXPECT_EQ(Util::LocalEpoch().Ticks, DateTime::FromDate(1970, 1, 1).Ticks);
    }
    // POSIX zone strings count hours west of UTC, so "CST-8" means eight hours ahead. The UTC zone
    // above sits in its own block so that it is restored before this one is set.
    ScopedTimeZone beijing("CST-8");
    EXPECT_EQ(Util::LocalEpoch().Ticks, DateTime::FromDate(1970, 1, 1, 8).Ticks);
}

TEST(UtilTest, TimeStampsRoundTripThroughLocalTime) {
    ScopedTimeZone beijing("CST-8");
    const DateTime time = Util::TimeStamp2DateTime(1'700'000'000);
    // 2023-11-14 22:13:20 UTC is 2023-11-15 06:13:20 in Beijing.
    EXPECT_EQ(time.Ticks, DateTime::FromDate(2023, 11, 15, 6, 13, 20).Ticks);
    EXPECT_EQ(Util::DateTime2TimeStamp(time), 1'700'000'000);
    // One tick short of the next second still gives the same stamp, so the conversion cuts down to
    // whole seconds.
    EXPECT_EQ(Util::Tick2TimeStamp(time.Ticks + TicksPerSecond - 1), 1'700'000'000);
    // A millisecond is 10,000 ticks, so the trailing 123 ms add 1,230,000 ticks.
    EXPECT_EQ(Util::MilliSecTimeStampToDateTime(int64_t{1'700'000'000'123}).Ticks, time.Ticks + 1'230'000);
    EXPECT_EQ(Util::MilliSecTimeStampToDateTime("1700000000123").Ticks, time.Ticks + 1'230'000);
    // Leading digits are not enough: a trailing letter makes the whole text invalid.
    EXPECT_THROW(Util::MilliSecTimeStampToDateTime("17000x"), std::invalid_argument);
}

TEST(UtilTest, ThirteenDigitStampIsCutToItsSecondsAndLogged) {
    engine::LogCapture log;
    const DateTime time = Util::TimeStamp2DateTime(int64_t{1'700'000'000'123});
    // This second call has a ten-digit stamp and logs nothing, which the count of one entry below
    // relies on.
    EXPECT_EQ(time, Util::TimeStamp2DateTime(1'700'000'000));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "<color=#FF0000>Error Num! </color>"));
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST(UtilTest, FractionalStampKeepsItsFractionAndLongOneIsCut) {
    engine::LogCapture log;
    const DateTime base = Util::TimeStamp2DateTime(1'700'000'000);
    // A quarter is exact in binary, so the tick count can be compared without a tolerance: 0.25 s
    // is 2,500,000 ticks.
    EXPECT_EQ(Util::TimeStamp2DateTime(1'700'000'000.25).Ticks, base.Ticks + TicksPerSecond / 4);
    EXPECT_TRUE(log.entries().empty());

    // Cutting to ten digits drops the .5 along with the milliseconds. The logged markup uses a
    // shorter tag here than for the integer stamp.
    EXPECT_EQ(Util::TimeStamp2DateTime(1'700'000'000'123.5), base);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "<c=#FF0000>Error Num! </c>"));
}

TEST(UtilTest, CalendarFieldsOfADate) {
    const DateTime date = DateTime::FromDate(2024, 3, 1, 12);
    EXPECT_EQ(date.Year(), 2024);
    EXPECT_EQ(date.Month(), 3);
    EXPECT_EQ(date.Day(), 1);
    // 31 days of January, 29 of February and 1 of March make 61.
    EXPECT_EQ(date.DayOfYear(), 61);  // leap year
    EXPECT_EQ(date.DayOfWeek(), 5);   // Friday
    EXPECT_EQ(DateTime::FromDate(1, 1, 1).Ticks, 0);
    EXPECT_EQ(DateTime::FromDate(1, 1, 1).DayOfWeek(), 1);
}

// The expected results follow from one rule: the gap must be shorter than as many days as the
// weekday number of the end, with Sunday as 7. An end on Sunday 9 June allows just under 7 days,
// so 2 June 23:59:59 still matches 9 June 23:59:58. An end on Monday allows just under 24 hours,
// so Sunday 12:00 matches Monday 11:00 but not Monday 12:00.
struct WeekCase {
    DateTime start;
    DateTime end;
    bool sameWeek;
    friend void PrintTo(const WeekCase& c, std::ostream* os) {
        *os << "ticks " << c.start.Ticks << " to " << c.end.Ticks << (c.sameWeek ? ", same week" : ", other weeks");
    }
};

class UtilWeekTest : public ::testing::TestWithParam<WeekCase> {};

TEST_P(UtilWeekTest, CountsBackFromTheWeekdayOfTheEnd) {
    EXPECT_EQ(Util::IsInSameWeek(GetParam().start, GetParam().end), GetParam().sameWeek);
}

// 2024-06-09 is a Sunday, 2024-06-10 a Monday.
INSTANTIATE_TEST_SUITE_P(
    Weeks, UtilWeekTest,
    ::testing::Values(WeekCase{DateTime::FromDate(2024, 6, 3), DateTime::FromDate(2024, 6, 9, 23, 59, 59), true},
                      WeekCase{DateTime::FromDate(2024, 6, 2, 23, 59, 59), DateTime::FromDate(2024, 6, 9, 23, 59, 58),
                               true},
                      WeekCase{DateTime::FromDate(2024, 6, 2), DateTime::FromDate(2024, 6, 9), false},
                      WeekCase{DateTime::FromDate(2024, 6, 9, 12), DateTime::FromDate(2024, 6, 10, 11), true},
                      WeekCase{DateTime::FromDate(2024, 6, 9, 12), DateTime::FromDate(2024, 6, 10, 12), false},
                      WeekCase{DateTime::FromDate(2024, 6, 3), DateTime::FromDate(2024, 6, 3), true}));

TEST(UtilTest, SameDayComparesTheDayOfTheYearOnly) {
    EXPECT_TRUE(Util::IsSameDay(DateTime::FromDate(2024, 5, 1, 0), DateTime::FromDate(2024, 5, 1, 23)));
    EXPECT_FALSE(Util::IsSameDay(DateTime::FromDate(2024, 5, 1), DateTime::FromDate(2024, 5, 2)));
    // Both dates are day 121 of their year, since the leap day moves 30 April 2024 to where 1 May
    // stands in 2023.
    EXPECT_TRUE(Util::IsSameDay(DateTime::FromDate(2023, 5, 1), DateTime::FromDate(2024, 4, 30)));
}

struct LengthCase {
    const char* text;
    int length;
    friend void PrintTo(const LengthCase& c, std::ostream* os) {
        *os << ::testing::PrintToString(std::string(c.text)) << " (" << c.length << ")";
    }
};

class UtilLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(UtilLengthTest, CountsWideAndUnknownCharactersTwice) {
    EXPECT_EQ(Util::GetStrLength(GetParam().text), GetParam().length);
}

// ASCII letters and digits count 1, other characters 2, so "第5关" is 2 + 1 + 2. A question mark
// also counts 2, which makes "why?" 5, and an emoji counts 2 however many bytes it takes. The
// invalid byte in the last case counts 2 as well; its literal is split because a hex escape would
// otherwise swallow the following "a".
INSTANTIATE_TEST_SUITE_P(Texts, UtilLengthTest,
                         ::testing::Values(LengthCase{"", 0}, LengthCase{"abc", 3}, LengthCase{"轿车模式", 8},
                                           LengthCase{"第5关", 5}, LengthCase{"why?", 5}, LengthCase{"é", 2},
                                           LengthCase{"😀", 2}, LengthCase{"a😀b", 4},
                                           LengthCase{"\xff"
                                                      "a",
                                                      3}));

struct VectorTextCase {
    glm::vec3 vector;
    const char* text;
    friend void PrintTo(const VectorTextCase& c, std::ostream* os) { *os << c.text; }
};

class UtilVectorTextTest : public ::testing::TestWithParam<VectorTextCase> {};

TEST_P(UtilVectorTextTest, WritesOneDecimalAndDropsZeroFractions) {
    EXPECT_EQ(Util::Vector3ToString(GetParam().vector), GetParam().text);
}

// A ".0" is dropped where the digit before it is 0, so 10 and 100 lose it while 1 and -3 keep it.
// Rounding comes first: 0.25 becomes 0.3, and -0.01 becomes a plain 0 without a minus sign.
INSTANTIATE_TEST_SUITE_P(Vectors, UtilVectorTextTest,
                         ::testing::Values(VectorTextCase{{1, 0, 2.5f}, "1.0*0*2.5"},
                                           VectorTextCase{{10, 0, -3}, "10*0*-3.0"},
                                           VectorTextCase{{-0.01f, 0.25f, 100}, "0*0.3*100"},
                                           VectorTextCase{{1.04f, -2.06f, 0.05f}, "1.0*-2.1*0.1"}));

TEST(UtilTest, StringToVector3ReadsWhatVector3ToStringWrites) {
    // The round trip is exact because these components have at most one decimal; 0.25 would come
    // back as 0.3.
    EXPECT_EQ(Util::StringToVector3(Util::Vector3ToString({1, 0, 2.5f})), glm::vec3(1, 0, 2.5f));
    EXPECT_EQ(Util::StringToVector3("10*0*-3.0*ignored"), glm::vec3(10, 0, -3));
    EXPECT_THROW(Util::StringToVector3("1*2"), std::invalid_argument);
    EXPECT_THROW(Util::StringToVector3("1*x*2"), std::invalid_argument);
}

TEST(UtilTest, Md5OfUtf8Bytes) {
    EXPECT_EQ(Util::Md5Func(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Util::Md5Func("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // The digest is taken over the six UTF-8 bytes of the two characters and written in lowercase
    // hex.
    EXPECT_EQ(Util::Md5Func("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

TEST(UtilTest, BezierCurvePassesThroughItsEnds) {
    const glm::vec3 p0(0, 0, 0), p1(1, 2, 0), p2(2, 0, 4);
    EXPECT_EQ(Util::BezierCurve(p0, p1, p2, 0), p0);
    EXPECT_EQ(Util::BezierCurve(p0, p1, p2, 1), p2);
    // Halfway, the weights are 1/4, 1/2 and 1/4, so x is 0.5 + 0.5, y is 1 and z is 1. The middle
    // point pulls the curve but does not lie on it.
    EXPECT_EQ(Util::BezierCurve(p0, p1, p2, 0.5f), glm::vec3(1, 1, 1));
}

}  // namespace
