#pragma once
// The engine log: information, warning and error lines, to stderr, to an
// optional log file and to any capture a test installs. Texts are written as
// given (rich-text colour tags included); the level travels beside the text.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // Where every line also goes besides stderr (nothing when empty): the
    // app hands in the writer of its log file. It gets the whole line, line
    // feed included, runs under the log's lock and must not log; it says
    // whether it kept the line, and why not. The first line it cannot keep
    // is reported once (on stderr and to captures), again after it recovers.
    using FileSink = std::function<bool(std::string_view line, std::string& reason)>;
    static void setFileSink(FileSink sink);
    // Lines below this level are not printed to stderr (captures see all).
    static void setConsoleLevel(LogLevel level);
    static void setConsoleEnabled(bool enabled);

    static const char* levelName(LogLevel level);
};

// Records every log line written while it lives; used by tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    std::vector<std::string> texts() const;
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    size_t count(std::string_view text) const;
    void clear();

private:
    friend class Log;
    void add(LogLevel level, std::string_view text);
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
