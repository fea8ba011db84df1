#pragma once
// Small general helpers: walks over a transform's subtree, time stamps and
// durations, text measures, vectors as text, MD5, device identity. Main
// thread only (the local epoch follows the device's time zone).
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

class Util {
public:
    Util() = delete;

    // A wall-clock date and time counted like the platform's date-time: ticks
    // of 100 ns since 0001-01-01 00:00:00, with no time zone attached.
    struct DateTime {
        static constexpr int64_t TicksPerSecond = 10'000'000;
        static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;

        int64_t Ticks = 0;

        // The device's local time now.
        static DateTime Now();
        static DateTime FromDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

        int Year() const;
        int Month() const;
        int Day() const;
        // 1 for the first of January.
        int DayOfYear() const;
        // Sunday 0, Monday 1 ... Saturday 6, as the platform numbers weekdays.
        int DayOfWeek() const;

        DateTime AddSeconds(double seconds) const;

        friend auto operator<=>(const DateTime&, const DateTime&) = default;
    };

    // 1970-01-01 00:00:00 UTC in the device's current local time.
    static DateTime LocalEpoch();

    // Puts T's object and every descendant on `layer`.
    static void ChangeLayer(engine::Transform* T, int layer);
    // Puts every descendant of T (not T) on `layer`, except that a child
    // named exactly "Mass" goes on the layer "Mass" unless its parent's
    // name, lowered, contains "hull".
    static void ChangeClashObjLayer(engine::Transform* T, int layer);
    // Calls `callback` for every descendant, depth first, each child before
    // its own children. A null parent logs "Parent Is null!".
    static void DoForAllChild(engine::Transform* parent, const std::function<void(engine::Transform*)>& callback);
    // `parent` itself or its first descendant, depth first, named `childName`;
    // nullptr when none is.
    static engine::Transform* GetTransform(engine::Transform* parent, std::string_view childName);

    static glm::vec3 BezierCurve(glm::vec3 P0, glm::vec3 P1, glm::vec3 P2, float t);

    // Local epoch plus the given milliseconds; the text is a decimal 64-bit
    // integer (std::invalid_argument otherwise).
    static DateTime MilliSecTimeStampToDateTime(const std::string& text);
    static DateTime MilliSecTimeStampToDateTime(int64_t milliseconds);

    // A value above 13 digits is taken to be in ticks rather than a stamp.
    static bool isTick(int64_t stamp);
    static int64_t Tick2TimeStamp(int64_t tick);

    // Local epoch plus the given seconds. A stamp of more than 10 digits (in
    // milliseconds, say) is cut to its first 10 digits and an error logged.
    // Any integer type takes this form rather than the one for double.
    template <std::integral Integer>
    static DateTime TimeStamp2DateTime(Integer stamp) {
        return timeStampSecondsToDateTime(static_cast<int64_t>(stamp));
    }
    static DateTime TimeStamp2DateTime(double stamp);
    static int64_t DateTime2TimeStamp(DateTime time);

    // 3725 gives "01:02:05".
    static std::string SecondsToTimeStr(int sec);
    // Minutes and seconds within the hour: 3725 gives "02:05".
    static std::string SecondsToMinutes(int sec);
    // With days: days, hours, minutes, seconds; else with hours: hours,
    // minutes, seconds; else minutes and seconds.
    static std::string SecondsToTimeChineseLong(int sec);
    // The two largest units: days and hours, hours and minutes, or minutes
    // and seconds.
    static std::string SecondsToTimeChineseDay(int sec);

    // Unit texts written after the day, hour, minute and second counts.
    static inline std::string d = "天";
    static inline std::string h = "小时";
    static inline std::string m = "分";
    static inline std::string s = "秒";

    static double SystemTicksToSecond(int64_t ticks);
    static double SystemTicksToDay(int64_t ticks);
    static int64_t SystemSecondToTicks(double seconds);

    // Display width of UTF-8 text: 1 per ASCII character, 2 per other
    // character (also beyond the Basic Multilingual Plane: an emoji is one
    // character) and 2 per question mark.
    static int GetStrLength(std::string_view text);

    // Whether `end` still lies in the week (Monday to Sunday) that `start` is in,
    // counted back from `end`'s weekday.
    static bool IsInSameWeek(DateTime start, DateTime end);
    // Same day number within the year; the year itself is not compared.
    static bool IsSameDay(DateTime last, DateTime now);

    // (1, 0, 2.5) gives "1.0*0*2.5"; StringToVector3 reads it back.
    static std::string Vector3ToString(glm::vec3 v);
    // std::invalid_argument unless the text has three '*'-separated floats.
    static glm::vec3 StringToVector3(std::string_view text);

    // 32 lowercase hexadecimal digits of the MD5 of the UTF-8 bytes.
    static std::string Md5Func(std::string_view source);

    // A fresh identifier on every call: the MD5 of the device's identity, the
    // local time in ticks and a random number.
    static std::string GetUniqueIdentifier();

    // Room in pixels for a notch on screens longer than 16:9 and wider than 720.
    static float GetScreenNotch();

private:
    static DateTime timeStampSecondsToDateTime(int64_t stamp);
};
