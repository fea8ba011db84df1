/*
 * Gathers stateless helpers for dates and stamps, duration texts, transform trees, vector texts
 * and hashing. A DateTime is a tick count from 0001-01-01, and its calendar fields are computed
 * from it on each call. Conversions between stamps and dates go through LocalEpoch(), so both
 * directions apply the same zone offset. Text that does not parse as a number raises
 * std::invalid_argument. The one thing kept between calls is the random generator behind
 * GetUniqueIdentifier(), which lives in the game state.
 */
#include "game/framework/Util.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include <nettle/md5.h>

#include "engine/core/FloatText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/TagsAndLayers.h"
#include "engine/core/Transform.h"
#include "engine/platform/Storage.h"
#include "game/framework/GameState.h"

namespace {

using DateTime = Util::DateTime;

// Ticks of 1970-01-01 00:00:00, and its distance in days from 0001-01-01.
constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
// Must agree with the tick constant above: 719,162 days of 864,000,000,000 ticks give exactly that
// number.
constexpr int64_t UnixEpochDays = 719'162;

// Division rounding down instead of toward zero, so a moment before day 0 falls in the preceding
// day: -1 divided by 10 gives -1, not 0. The divisor must not be zero.
int64_t floorDiv(int64_t value, int64_t divisor) {
    int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --quotient;
    return quotient;
}

// Seconds east of UTC of the device's time zone at the given moment. tzset()
// first so that a zone changed while running is seen.
int64_t localOffsetSeconds(std::time_t moment) {
    tzset();
    std::tm local{};
    localtime_r(&moment, &local);
    return local.tm_gmtoff;
}

// Shifts the day count to start at 1970, as std::chrono::sys_days expects. Tick 0 becomes day
// -719,162, which is 0001-01-01.
std::chrono::year_month_day calendarDate(int64_t ticks) {
    const int64_t days = floorDiv(ticks, DateTime::TicksPerDay) - UnixEpochDays;
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days}}};
}

std::string padded(int value, size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would not advance properly.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// One decimal, halves rounded away from zero as the platform's number
// formatting does, and no "-0.0". A float times ten is exact in a double.
std::string oneDecimal(float value) {
    // Rounding before printing matters for halves: 0.25 becomes 2.5, then 3, and prints as "0.3",
    // while "%.1f" on 0.25 itself would give "0.2".
    double tenths = std::round(static_cast<double>(value) * 10.0);
    // Negative zero compares equal to 0.0, so this assignment drops its sign; -0.04 would
    // otherwise print as "-0.0".
    if (tenths == 0.0) tenths = 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    return text;
}

float parseFloat(std::string_view text) {
    const std::optional<float> value = engine::parseFloatText(text);
    if (!value) throw std::invalid_argument("not a number: \"" + std::string(text) + "\"");
    return *value;
}

// Accepts the whole text or nothing: from_chars skips no white space and takes no plus sign, the
// end check rejects "12a", and a value out of range sets the error.
int64_t parseInt64(std::string_view text) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("not a 64-bit integer: \"" + std::string(text) + "\"");
    return value;
}

// Length of the UTF-8 sequence that starts with `lead`, 0 if it cannot start one.
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

DateTime DateTime::Now() {
    using namespace std::chrono;
    // One clock reading serves both the ticks and the zone offset, so a daylight saving change
    // cannot fall between them.
    const auto now = system_clock::now();
    const int64_t unixTicks =
        duration_cast<duration<int64_t, std::ratio<1, TicksPerSecond>>>(now.time_since_epoch()).count();
    const int64_t offset = localOffsetSeconds(system_clock::to_time_t(now));
    return {UnixEpochTicks + unixTicks + offset * TicksPerSecond};
}

DateTime DateTime::FromDate(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / month / day};
    const int64_t days = date.time_since_epoch().count() + UnixEpochDays;
    // The 60LL factors widen the sum to 64 bits before it is multiplied by the ticks. Hours,
    // minutes and seconds are not range-checked; 24 hours simply gives the next day.
    return {days * TicksPerDay + ((hour * 60LL + minute) * 60LL + second) * TicksPerSecond};
}

int DateTime::Year() const { return static_cast<int>(calendarDate(Ticks).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(calendarDate(Ticks).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(calendarDate(Ticks).day())); }

// Days since 1 January of the same year, plus one: 1 February gives 32.
int DateTime::DayOfYear() const {
    using namespace std::chrono;
    const auto date = calendarDate(Ticks);
    return static_cast<int>((sys_days{date} - sys_days{date.year() / January / 1}).count()) + 1;
}

// Sunday is 0 and Saturday 6. Adding 8 shifts day 0 to 1 (Monday) and keeps the sum positive for
// days before it, where the remainder can reach -6.
int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((floorDiv(Ticks, TicksPerDay) % 7 + 8) % 7);
}

// Rounds to the nearest tick; negative seconds go back in time.
DateTime DateTime::AddSeconds(double seconds) const {
    return {Ticks + std::llround(seconds * static_cast<double>(TicksPerSecond))};
}

// Uses the zone's offset at moment 0, not the present one. At eight hours east this is 1970-01-01
// 08:00:00.
DateTime Util::LocalEpoch() { return {UnixEpochTicks + localOffsetSeconds(0) * DateTime::TicksPerSecond}; }

void Util::ChangeLayer(engine::Transform* T, int layer) {
    if (!T) return;
    T->gameObject()->setLayer(layer);
    for (size_t i = 0; i < T->childCount(); ++i) ChangeLayer(T->child(i), layer);
}

// Changes the descendants but not `T` itself. A child named exactly "Mass" gets the layer of that
// name, unless its direct parent's name contains "hull" in any letter case; the test is repeated
// at each level with that level's own parent.
void Util::ChangeClashObjLayer(engine::Transform* T, int layer) {
    if (!T) return;
    std::string parentName = T->gameObject()->name();
    for (char& c : parentName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool hull = parentName.find("hull") != std::string::npos;
    for (size_t i = 0; i < T->childCount(); ++i) {
        engine::Transform* child = T->child(i);
        const bool mass = child->gameObject()->name() == "Mass" && !hull;
        child->gameObject()->setLayer(mass ? engine::TagsAndLayers::nameToLayer("Mass") : layer);
        ChangeClashObjLayer(child, layer);
    }
}

// Visits descendants depth first, each child before its own children; the starting object is not
// passed to the callback.
void Util::DoForAllChild(engine::Transform* parent, const std::function<void(engine::Transform*)>& callback) {
    if (!parent) {
        engine::Log::error("Parent Is null!");
        return;
    }
    // Counted afresh each turn: the callback may add or move children.
    for (size_t i = 0; i < parent->childCount(); ++i) {
        engine::Transform* child = parent->child(i);
        if (callback) callback(child);
        DoForAllChild(child, callback);
    }
}

// Depth-first search that includes `parent` itself. With duplicate names the first in child order
// wins, even if another lies nearer the root.
engine::Transform* Util::GetTransform(engine::Transform* parent, std::string_view childName) {
    if (!parent) return nullptr;
    if (parent->gameObject()->name() == childName) return parent;
    for (size_t i = 0; i < parent->childCount(); ++i) {
        if (engine::Transform* found = GetTransform(parent->child(i), childName)) return found;
    }
    return nullptr;
}

// Quadratic curve from P0 at t = 0 to P2 at t = 1, pulled toward P1. `t` is not clamped, so values
// outside that range extrapolate.
glm::vec3 Util::BezierCurve(glm::vec3 P0, glm::vec3 P1, glm::vec3 P2, float t) {
    const float u = 1.0f - t;
    return u * u * P0 + 2.0f * u * t * P1 + t * t * P2;
}

DateTime Util::MilliSecTimeStampToDateTime(const std::string& text) {
    return MilliSecTimeStampToDateTime(parseInt64(text));
}

DateTime Util::MilliSecTimeStampToDateTime(int64_t milliseconds) {
    return {LocalEpoch().Ticks + milliseconds * (DateTime::TicksPerSecond / 1000)};
}

// Tells ticks from millisecond stamps by size: 1,700,000,000,000 has 13 digits and is not a tick
// count, while present-day tick counts have 18.
bool Util::isTick(int64_t stamp) { return stamp > 9'999'999'999'999; }

int64_t Util::Tick2TimeStamp(int64_t tick) { return (tick - LocalEpoch().Ticks) / DateTime::TicksPerSecond; }

DateTime Util::timeStampSecondsToDateTime(int64_t stamp) {
    const std::string digits = std::to_string(stamp);
    // Longer stamps are taken as finer than seconds and cut to their first ten digits:
    // 1700000000123 becomes 1700000000. The error is only logged, and the conversion goes on.
    if (digits.size() > 10) {
        stamp = parseInt64(std::string_view(digits).substr(0, 10));
        engine::Log::error("<color=#FF0000>Error Num! </color>");
    }
    return {LocalEpoch().Ticks + stamp * DateTime::TicksPerSecond};
}

DateTime Util::TimeStamp2DateTime(double stamp) {
    // The digits of the whole part, written without converting to an integer
    // type so that stamps beyond 64 bits are cut, not undefined.
    char digits[512];
    // The buffer holds the largest double, which has 309 digits. Truncating first keeps "%.0f"
    // from rounding the whole part up.
    std::snprintf(digits, sizeof digits, "%.0f", std::trunc(stamp));
    if (std::string_view(digits).size() > 10) {
        stamp = static_cast<double>(parseInt64(std::string_view(digits).substr(0, 10)));
        engine::Log::error("<c=#FF0000>Error Num! </c>");
    }
    // The fraction survives for stamps of up to ten digits; a longer one has lost it in the cut
    // above.
    return LocalEpoch().AddSeconds(stamp);
}

int64_t Util::DateTime2TimeStamp(DateTime time) { return (time.Ticks - LocalEpoch().Ticks) / DateTime::TicksPerSecond; }

// Pads by threshold: 36000 seconds is the first value with two hour digits, 600 the first with two
// minute digits. 3725 gives "01:02:05".
std::string Util::SecondsToTimeStr(int sec) {
    const int withinHour = sec % 3600;
    const int seconds = sec % 60;
    std::string text;
    text += sec < 36000 ? "0" : "";
    text += std::to_string(sec / 3600) + ":";
    text += withinHour < 600 ? "0" : "";
    text += std::to_string(withinHour / 60) + ":";
    text += seconds < 10 ? "0" : "";
    return text + std::to_string(seconds);
}

// Whole hours are dropped, so 3725 gives "02:05".
std::string Util::SecondsToMinutes(int sec) { return padded(sec / 60 % 60, 2) + ":" + padded(sec % 60, 2); }

std::string Util::SecondsToTimeChineseLong(int sec) {
    const int days = sec / 86400;
    const int hours = sec / 3600 % 24;
    std::string text;
    // Once there are days, hours are written even when zero; without days, zero hours are left
    // out. Minutes and seconds always follow.
    if (days > 0) {
        text += std::to_string(days) + d + std::to_string(hours) + h;
    } else if (hours > 0) {
        text += std::to_string(hours) + h;
    }
    return text + std::to_string(sec / 60 % 60) + m + std::to_string(sec % 60) + s;
}

// Writes just two neighbouring units, starting at the largest that is not zero: 90061 seconds
// gives 1 day and 1 hour, and the rest is dropped.
std::string Util::SecondsToTimeChineseDay(int sec) {
    const int days = sec / 86400;
    const int hours = sec / 3600 % 24;
    const int minutes = sec / 60 % 60;
    if (days > 0) return std::to_string(days) + d + std::to_string(hours) + h;
    if (hours > 0) return std::to_string(hours) + h + std::to_string(minutes) + m;
    return std::to_string(minutes) + m + std::to_string(sec % 60) + s;
}

double Util::SystemTicksToSecond(int64_t ticks) { return static_cast<double>(ticks) / 10000000.0; }

double Util::SystemTicksToDay(int64_t ticks) { return static_cast<double>(ticks) / 10000000.0 / 60 / 60 / 24; }

// The cast cuts toward zero, unlike AddSeconds(), which rounds.
int64_t Util::SystemSecondToTicks(double seconds) { return static_cast<int64_t>(seconds * 10000000); }

// Measures text in half-width columns: one for an ASCII character, two for '?' and for any longer
// UTF-8 sequence, so "ab" plus one Chinese character gives 4.
int Util::GetStrLength(std::string_view text) {
    int length = 0;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            length += lead == '?' ? 2 : 1;
            ++at;
            continue;
        }
        const size_t size = sequenceLength(lead);
        // The length check comes first so that the loop below never reads past the end of a
        // truncated sequence.
        bool valid = size != 0 && at + size <= text.size();
        for (size_t i = 1; valid && i < size; ++i) valid = (static_cast<unsigned char>(text[at + i]) & 0xC0) == 0x80;
        // A stray byte counts as one unknown character.
        length += 2;
        at += valid ? size : 1;
    }
    return length;
}

bool Util::IsInSameWeek(DateTime start, DateTime end) {
    const double days = static_cast<double>(end.Ticks - start.Ticks) / static_cast<double>(DateTime::TicksPerDay);
    const int weekday = end.DayOfWeek() == 0 ? 7 : end.DayOfWeek();
    return days < 7 && days < weekday;
}

bool Util::IsSameDay(DateTime last, DateTime now) { return last.DayOfYear() == now.DayOfYear(); }

std::string Util::Vector3ToString(glm::vec3 v) {
    std::string text = "(";
    text += oneDecimal(v.x) + ", " + oneDecimal(v.y) + ", " + oneDecimal(v.z) + ")";
    // The order matters: commas become stars and brackets go before "0.0" is shortened, so (1.5,
    // 0, 10) ends as "1.5*0*10". A value such as 2 keeps its decimal, "2.0".
    replaceAll(text, ",", "*");
    replaceAll(text, "(", "");
    replaceAll(text, ")", "");
    replaceAll(text, "0.0", "0");
    replaceAll(text, " ", "");
    return text;
}

// Reads the star-separated form Vector3ToString() writes. Fewer than three parts throw; parts
// after the third are ignored.
glm::vec3 Util::StringToVector3(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t star = text.find('*', start);
        parts.push_back(text.substr(start, star == std::string_view::npos ? std::string_view::npos : star - start));
        if (star == std::string_view::npos) break;
        start = star + 1;
    }
    if (parts.size() < 3) throw std::invalid_argument("not a vector: \"" + std::string(text) + "\"");
    return {parseFloat(parts[0]), parseFloat(parts[1]), parseFloat(parts[2])};
}

std::string Util::Md5Func(std::string_view source) {
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, source.size(), reinterpret_cast<const uint8_t*>(source.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&context, MD5_DIGEST_SIZE, digest);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    // High half of the byte first, giving 32 lower-case digits.
    for (uint8_t byte : digest) {
        text += hex[byte >> 4];
        text += hex[byte & 0xF];
    }
    return text;
}

namespace {
struct UniqueIdRandom {
    std::mt19937 random{std::random_device{}()};
};
}  // namespace

// The clock and a random salt go into the hash, so each call gives a new value; a caller that
// wants a lasting identifier must store it.
std::string Util::GetUniqueIdentifier() {
    std::mt19937& random = gameState<UniqueIdRandom>().random;
    const engine::DeviceInfo device = engine::Device::info();
    const int salt = std::uniform_int_distribution<int>(1, 999999)(random);
    return Md5Func(device.graphicsDeviceId + device.deviceName + engine::Device::uniqueIdentifier() +
                   std::to_string(DateTime::Now().Ticks) + std::to_string(salt));
}

float Util::GetScreenNotch() {
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    // The comparison is strict, so 1280x720, exactly 16:9, gives 0, while 2400x1080 gives 50. The
    // casts avoid integer division, which would make the second ratio 2.
    return static_cast<float>(width) / static_cast<float>(height) > 16.0f / 9.0f && width > 720 ? 50.0f : 0.0f;
}
