/*
 * Turns script text into a list of steps and plays them into the running game, frame by frame.
 * load() checks the file and hands its text to parse(), which refuses the whole script at the
 * first bad line. Each beforeFrame() first finishes what earlier frames began, a tap's release or
 * a moving pointer, then runs steps until one has to wait. run() aims through resolve() and
 * locate(), and presses, moves and releases share pointer_, the last position queued. A failed
 * check or aim goes to fail(), and the script carries on.
 */
#include "app/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/core/Camera.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"

namespace cinch {
namespace {

using Kind = ScriptStep::Kind;

// A finite number: "nan", "inf" and "1e400" (which overflows to infinity)
// would make a wait that never ends or a point nowhere.
bool parseNumber(const std::string& word, double& out) {
    // strtod leaves end at the first character it could not use, so "12x" is refused by the test
    // for the terminator. An empty word would pass that test with the value 0, hence its own
    // check.
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0' && std::isfinite(out);
}

// Reads one point from `words` at `i`: "X Y" or "@NAME", then an optional
// "+DX,DY" offset. Advances `i` past what it read.
bool parsePoint(const std::vector<std::string>& words, size_t& i, ScriptPoint& point) {
    if (i >= words.size()) return false;
    if (words[i].starts_with('@')) {
        point.objectName = words[i].substr(1);
        ++i;
        if (point.objectName.empty()) return false;
    } else {
        double x = 0, y = 0;
        // Both words are read before i moves, so X without Y is refused.
        if (i + 1 >= words.size() || !parseNumber(words[i], x) || !parseNumber(words[i + 1], y)) return false;
        point.pixels = engine::Vec2(float(x), float(y));
        i += 2;
    }
    // A word that starts with '+' is taken as an offset here, before the caller looks for seconds:
    // "move 10 20 +2" is refused for want of a comma. The offset must be one word, as in "+10,-5".
    if (i < words.size() && words[i].starts_with('+')) {
        const std::string text = words[i].substr(1);
        const size_t comma = text.find(',');
        double dx = 0, dy = 0;
        if (comma == std::string::npos || !parseNumber(text.substr(0, comma), dx) ||
            !parseNumber(text.substr(comma + 1), dy))
            return false;
        point.offset = engine::Vec2(float(dx), float(dy));
        ++i;
    }
    return true;
}

// The object at a path of names: the first active object of the first name,
// then its active children by name ("WinPanel/Btn_Next").
engine::GameObject* findPath(const std::string& path) {
    std::vector<std::string> names;
    std::stringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) names.push_back(name);
    if (names.empty()) return nullptr;
    engine::GameObject* object = engine::findByName(names[0]);
    for (size_t n = 1; object && n < names.size(); ++n) {
        engine::GameObject* found = nullptr;
        const engine::Transform* t = object->transform();
        for (size_t c = 0; c < t->childCount() && !found; ++c) {
            engine::GameObject* child = t->child(c)->gameObject();
            if (child->name() == names[n] && child->activeInHierarchy()) found = child;
        }
        // With no match object becomes null, which ends the outer loop. The search does not go
        // back to try a second child of the same name.
        object = found;
    }
    return object;
}

// A word as a refusal quotes it: a script may hold a word of megabytes, so
// at most 40 bytes of it, not cut inside a UTF-8 character.
std::string quotedWord(const std::string& word) {
    constexpr size_t kLongest = 40;
    // A word of up to 40 bytes is kept whole. In a longer one, end moves back while it points at a
    // continuation byte: with a three-byte character at bytes 39 to 41, end goes from 40 to 39 and
    // the character is left out.
    size_t end = std::min(word.size(), kLongest);
    while (end < word.size() && end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) --end;
    std::string text = "'";
    text.append(word, 0, end);
    text += end < word.size() ? "...'" : "'";
    return text;
}

// The names a key step accepts, compared exactly, case included. parse() spells them out again in
// its refusal, so a new name belongs in both places.
const struct {
    const char* name;
    engine::Key key;
} kKeys[] = {{"escape", engine::Key::Escape},
             {"back", engine::Key::Escape},
             {"space", engine::Key::Space},
             {"return", engine::Key::Return}};

}  // namespace

// Each command reads its arguments by moving i along the words of its line. For "drag @A 10 20
// 0.5", i starts at 1, is 2 after the start point, 4 after the end point and 5 after the seconds,
// which is the word count, so nothing is left over.
std::optional<std::vector<ScriptStep>> ScriptPlayer::parse(const std::string& text, const std::string& fileName,
                                                           std::string& error) {
    std::vector<ScriptStep> steps;
    // Editors on some systems begin a UTF-8 file with a byte order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would stick to the first word and make its command unknown.
    std::stringstream lines(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        // The cut is made wherever the '#' stands, so object names and log texts cannot hold one.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::vector<std::string> words;
        // Reading by words also drops the carriage return of a Windows line ending.
        std::stringstream split(line);
        for (std::string word; split >> word;) words.push_back(word);
        if (words.empty()) continue;

        auto bad = [&](const std::string& what) {
            error = engine::format("{0}:{1}: {2}", fileName, lineNumber, what);
            return std::nullopt;
        };
        ScriptStep step;
        step.line = lineNumber;
        const std::string& command = words[0];
        size_t i = 1;
        // With optional set, a missing number passes and leaves the step's 0 seconds; a word that
        // is there must still be a number of at least 0.
        auto seconds = [&](bool optional) {
            if (i >= words.size()) return optional;
            if (!parseNumber(words[i], step.seconds) || step.seconds < 0) return false;
            ++i;
            return true;
        };
        // Joins the remaining words with single spaces, so runs of blanks in a log text shrink to
        // one. It moves i to the end, which satisfies the check for leftover words.
        auto rest = [&] {
            std::string joined;
            for (; i < words.size(); ++i) joined += (joined.empty() ? "" : " ") + words[i];
            return joined;
        };
        if (command == "wait") {
            step.kind = Kind::Wait;
            if (!seconds(false)) return bad("wait wants a number of seconds");
        } else if (command == "press" || command == "tap") {
            step.kind = command == "press" ? Kind::Press : Kind::Tap;
            if (!parsePoint(words, i, step.to)) return bad(command + " wants X Y or @NAME");
        } else if (command == "move") {
            step.kind = Kind::Move;
            if (!parsePoint(words, i, step.to) || !seconds(true)) return bad("move wants X Y or @NAME, then seconds");
        } else if (command == "release") {
            step.kind = Kind::Release;
        } else if (command == "drag") {
            step.kind = Kind::Drag;
            // The order of these calls is the order of the words, since each one moves i on for
            // the next.
            if (!parsePoint(words, i, step.from) || !parsePoint(words, i, step.to) || !seconds(false))
                return bad("drag wants a start point, an end point and seconds");
        } else if (command == "key") {
            step.kind = Kind::Key;
            if (i >= words.size()) return bad("key wants escape, back, space or return");
            auto key = std::find_if(std::begin(kKeys), std::end(kKeys), [&](auto& k) { return words[i] == k.name; });
            if (key == std::end(kKeys)) return bad("unknown key " + quotedWord(words[i]));
            step.key = key->key;
            ++i;
        } else if (command == "screenshot") {
            step.kind = Kind::Screenshot;
            if (i >= words.size()) return bad("screenshot wants a name");
            step.text = words[i++];
            if (step.text.find('/') != std::string::npos) return bad("a screenshot name is a file name, not a path");
        } else if (command == "expect" || command == "expect-hidden") {
            step.kind = command == "expect" ? Kind::Expect : Kind::ExpectHidden;
            if (i >= words.size()) return bad(command + " wants an object name");
            step.text = words[i++];
        } else if (command == "wait-for") {
            step.kind = Kind::WaitFor;
            if (i >= words.size()) return bad("wait-for wants an object name and seconds");
            step.text = words[i++];
            if (!seconds(false)) return bad("wait-for wants an object name and seconds");
        } else if (command == "log") {
            step.kind = Kind::Log;
            step.text = rest();
        } else if (command == "quit") {
            step.kind = Kind::Quit;
        } else {
            return bad("unknown command " + quotedWord(command));
        }
        // Refuses words the command did not use, such as the coordinates in "release 10 20".
        if (i < words.size()) return bad("unexpected " + quotedWord(words[i]));
        steps.push_back(std::move(step));
    }
    return steps;
}

std::optional<std::vector<ScriptStep>> ScriptPlayer::load(const std::string& path, std::string& error) {
    // A folder opens and reads as nothing, and a device such as /dev/zero
    // never ends: only a regular file is a script.
    std::error_code ignored;
    // The error_code form reports trouble without throwing. A missing file passes both tests
    // below, the second because of its exists() part, and is refused when the stream fails to
    // open.
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (std::filesystem::is_directory(status)) {
        error = path + ": is a folder, not a script file";
        return std::nullopt;
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = path + ": is not a regular file";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    // An empty file inserts nothing and sets the fail bit of text, but str() still gives an empty
    // string, which parse() turns into an empty list of steps.
    text << file.rdbuf();
    return parse(text.str(), path, error);
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptStep> steps, engine::Renderer* renderer, std::string screenshotDir)
    : steps_(std::move(steps)), renderer_(renderer), screenshotDir_(std::move(screenshotDir)) {}

void ScriptPlayer::beforeFrame() {
    const double now = engine::Time::unscaledTime();
    // The release goes out before any later step runs, so a press that follows a tap is queued
    // after the finger was lifted.
    if (releasePending_) {
        // A tap's release comes one frame after its press, as a finger's would.
        engine::Input::queuePointer(engine::PointerEvent::Type::Release, pointer_);
        releasePending_ = false;
    }
    // A gesture holds back the steps after it. Once it ends, the next steps may run in this same
    // call.
    if (gesture_) {
        advanceGesture(now);
        if (gesture_) return;
    }
    while (next_ < steps_.size() && now >= resumeAt_) {
        const ScriptStep& step = steps_[next_];
        // False ends this frame's work without moving next_: a wait has already moved it, while a
        // wait-for leaves it so that the same step is tried again next frame.
        if (!run(step, now)) return;
        ++next_;
        // The steps after a tap, a drag or a timed move must wait for a later frame, when the
        // pointer has done its part.
        if (gesture_ || releasePending_) return;
    }
    if (finished()) engine::Runtime::get().requestQuit();
}

bool ScriptPlayer::finished() const {
    // A last `wait` is part of the session: the game quits once it is over.
    return next_ >= steps_.size() && !gesture_ && !releasePending_ && engine::Time::unscaledTime() >= resumeAt_;
}

// A step that fails its check or finds no target still returns true, so the script goes on and
// fail() keeps the record.
bool ScriptPlayer::run(const ScriptStep& step, double now) {
    using Type = engine::PointerEvent::Type;
    switch (step.kind) {
        case Kind::Wait:
            // A wait of 2 at time 10 lets the next step run in the first frame at or after 12.
            // next_ is moved here because beforeFrame() skips its own increment on false;
            // otherwise the wait would start over each time.
            resumeAt_ = now + step.seconds;
            ++next_;
            return false;
        case Kind::Press:
        case Kind::Tap:
            if (auto at = resolve(step.to, step.line)) {
                pointer_ = *at;
                engine::Input::queuePointer(Type::Press, pointer_);
                releasePending_ = step.kind == Kind::Tap;
            }
            return true;
        case Kind::Move:
            if (auto at = resolve(step.to, step.line)) {
                if (step.seconds > 0) {
                    // The move starts wherever the pointer was last put and queues its first event
                    // next frame. The false leaves a held pointer down at the end.
                    gesture_ = Gesture{pointer_, *at, now, step.seconds, false};
                } else {
                    pointer_ = *at;
                    engine::Input::queuePointer(Type::Move, pointer_);
                }
            }
            return true;
        case Kind::Release: engine::Input::queuePointer(Type::Release, pointer_); return true;
        case Kind::Drag: {
            // Both ends are found before anything is pressed, so a missing end point does not
            // leave the pointer held down. They are fixed now: an object that moves during the
            // drag is not followed.
            auto from = resolve(step.from, step.line);
            auto to = resolve(step.to, step.line);
            if (from && to) {
                pointer_ = *from;
                engine::Input::queuePointer(Type::Press, pointer_);
                gesture_ = Gesture{*from, *to, now, step.seconds, true};
            }
            return true;
        }
        case Kind::Key: engine::Input::queueKeyDown(step.key); return true;
        case Kind::Screenshot: {
            // A skipped screenshot is logged and does not count as a failure.
            if (!renderer_ || screenshotDir_.empty()) {
                engine::Log::info(engine::format("script: line {0}: screenshot {1} skipped (no --screenshot-dir)",
                                                 step.line, step.text));
                return true;
            }
            std::error_code ignored;
            std::filesystem::create_directories(screenshotDir_, ignored);
            const std::string path = screenshotDir_ + "/" + step.text + ".png";
            std::string error;
            if (renderer_->saveScreenshot(path, error)) {
                engine::Log::info("script: screenshot " + path);
            } else {
                fail(step.line, "screenshot " + error);
            }
            return true;
        }
        case Kind::Expect:
        case Kind::ExpectHidden: {
            engine::GameObject* object = findPath(step.text);
            const bool shown = object && object->activeInHierarchy();
            // expect fails when shown is false, expect-hidden when it is true. A name that is not
            // found counts as hidden, so expect-hidden passes for it.
            if (shown != (step.kind == Kind::Expect))
                fail(step.line, step.text + (shown ? " is shown" : " is not shown"));
            return true;
        }
        case Kind::WaitFor: {
            // Set on the first try and kept over the frames in which this step is tried again.
            // With 2 seconds and a first try at time 5, the step fails in the first frame at or
            // after 7 that still finds nothing.
            if (!waitingSince_) waitingSince_ = now;
            const bool shown = findPath(step.text) != nullptr;
            if (!shown && now - *waitingSince_ < step.seconds) return false;
            if (!shown) fail(step.line, engine::format("{0} was not shown within {1} s", step.text, step.seconds));
            // Without this reset the next wait-for would count its time from the start of this
            // one.
            waitingSince_.reset();
            return true;
        }
        case Kind::Log: engine::Log::info("script: " + step.text); return true;
        // The increment in beforeFrame() brings next_ to the end of the list, so the steps after
        // the quit are skipped and finished() holds in the same call.
        case Kind::Quit: next_ = steps_.size() - 1; return true;
    }
    return true;
}

void ScriptPlayer::advanceGesture(double now) {
    const Gesture& g = *gesture_;
    // The share of the way covered: 1 second into a 2 second drag from x 100 to x 300, t is 0.5
    // and x is 200. The clamp makes a late frame land exactly on the end point, and a duration of
    // 0 goes there at once, without dividing by it.
    const double t = g.duration > 0 ? std::clamp((now - g.start) / g.duration, 0.0, 1.0) : 1.0;
    pointer_ = g.from + (g.to - g.from) * float(t);
    engine::Input::queuePointer(engine::PointerEvent::Type::Move, pointer_);
    if (t < 1.0) return;
    // Queued after the last move, so the release happens at the end point. The reset comes last
    // because g refers to what gesture_ holds.
    if (g.releaseAtEnd) engine::Input::queuePointer(engine::PointerEvent::Type::Release, pointer_);
    gesture_.reset();
}

std::optional<engine::Vec2> ScriptPlayer::locate(const std::string& objectName, std::string& why) {
    engine::GameObject* object = findPath(objectName);
    if (!object) {
        why = "no shown object named " + objectName;
        return std::nullopt;
    }
    // A widget has its centre on screen already; an object without one is taken as part of the
    // scene and needs the main camera.
    if (auto centre = engine::ui::UISystem::screenCenterOf(object)) return *centre;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        why = "no main camera to see " + objectName + " through";
        return std::nullopt;
    }
    const engine::Vec3 screen = camera->worldToScreenPoint(object->transform()->position());
    return engine::Vec2(screen.x, screen.y);
}

std::optional<engine::Vec2> ScriptPlayer::resolve(const ScriptPoint& point, int line) {
    // Script pixels are the phone frame's, as on a headless screenshot; a
    // window or a browser canvas of another size gets them scaled, so that a
    // script plays the same there. They count downwards; the engine's y goes up.
    const engine::Vec2 scale{float(engine::Screen::width()) / float(engine::Screen::phoneWidth),
                             float(engine::Screen::height()) / float(engine::Screen::phoneHeight)};
    // The offset's y is turned round because script pixels count down and the engine's count up.
    const engine::Vec2 offset = engine::Vec2{point.offset.x, -point.offset.y} * scale;
    // On a screen 1000 high at scale 0.5, a script y of 100 becomes 1000 - 50 = 950, and an offset
    // of 10 down makes it 945. An object's place is in engine pixels already, so there only the
    // offset is scaled.
    if (point.pixels) {
        return engine::Vec2(point.pixels->x * scale.x, float(engine::Screen::height()) - point.pixels->y * scale.y) +
               offset;
    }
    std::string why;
    const std::optional<engine::Vec2> at = locate(point.objectName, why);
    if (!at) {
        fail(line, why);
        return std::nullopt;
    }
    return *at + offset;
}

void ScriptPlayer::fail(int line, const std::string& what) {
    const std::string failure = engine::format("line {0}: {1}", line, what);
    engine::Log::error("script: " + failure);
    // Tested before failed_ is set, so later failures are logged but do not replace the first.
    if (!failed_) firstFailure_ = failure;
    failed_ = true;
}

}  // namespace cinch
