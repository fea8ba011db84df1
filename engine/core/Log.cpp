/*
 * Sends each log line to up to three places: stderr, an optional file sink and every live
 * LogCapture. One process-wide state, guarded by its mutex, holds the settings and the list of
 * captures, and it does not belong to an EngineContext. A LogCapture registers itself for its
 * lifetime and guards its own entries with a second mutex, taken after the state's when write
 * delivers a line.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    Log::FileSink fileSink;
    bool fileFailing = false;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
    std::vector<LogCapture*> captures;
};

LogState& logState() {
    static LogState s;
    return s;
}

}  // namespace

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

// The console level and switch affect stderr only; the sink and the captures receive every line.
void Log::write(LogLevel level, std::string_view text) {
    LogState& s = logState();
    std::optional<std::string> fileProblem;
    {
        // Held while the sink runs, so a sink must not log: the mutex is not recursive.
        std::lock_guard lock(s.mutex);
        if (s.consoleEnabled && level >= s.consoleLevel) {
            // The precision bounds the print because a string_view need not end in a null.
            std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(text.size()), text.data());
        }
        if (s.fileSink) {
            const std::string line = std::string("[") + levelName(level) + "] " + std::string(text) + "\n";
            std::string reason;
            const bool kept = s.fileSink(line, reason);
            // Only the first failure in a row is reported. A line that is kept clears the flag, so
            // a later failure is reported again.
            if (!kept && !s.fileFailing) fileProblem = reason;
            s.fileFailing = !kept;
        }
        for (LogCapture* capture : s.captures) capture->add(level, text);
    }
    // Said outside the lock, as a line of its own; the file is still failing,
    // so this line does not come back here.
    if (fileProblem) {
        write(LogLevel::Error, "The log file cannot be written (" + *fileProblem + "); lines go to stderr only");
    }
}

void Log::setFileSink(FileSink sink) {
    LogState& s = logState();
    std::lock_guard lock(s.mutex);
    s.fileSink = std::move(sink);
    // A new sink starts with a clean record, so its own first failure is reported.
    s.fileFailing = false;
}

void Log::setConsoleLevel(LogLevel level) {
    std::lock_guard lock(logState().mutex);
    logState().consoleLevel = level;
}

void Log::setConsoleEnabled(bool enabled) {
    std::lock_guard lock(logState().mutex);
    logState().consoleEnabled = enabled;
}

LogCapture::LogCapture() {
    std::lock_guard lock(logState().mutex);
    logState().captures.push_back(this);
}

// Taking the same mutex as write means no delivery can be in progress once this capture is off the
// list.
LogCapture::~LogCapture() {
    std::lock_guard lock(logState().mutex);
    auto& c = logState().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

void LogCapture::add(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(text)});
}

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can read it while other threads go on logging.
    return entries_;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries_) out.push_back(e.text);
    return out;
}

// Takes no lock here because count locks mutex_ itself.
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

// Matches whole texts, not substrings: "load" does not count "load failed".
size_t LogCapture::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return size_t(std::count_if(entries_.begin(), entries_.end(),
                                [&](const LogEntry& e) { return e.text == text; }));
}

// The capture stays registered and goes on collecting new lines.
void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
