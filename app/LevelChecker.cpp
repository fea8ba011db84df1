#include "app/LevelChecker.h"

#include <poll.h>
#include <signal.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/core/Camera.h"
#include "engine/core/Format.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/TagsAndLayers.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Storage.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/GroundTrigger.h"
#include "game/gameplay/LevelConfig_DataConfig.h"
#include "game/gameplay/LevelService.h"
#include "game/host/DesktopHostSettings.h"

namespace cinch {
namespace {

using nlohmann::json;

// The game scene in the build order: its camera, anchors and panels.
constexpr int kGameScene = 1;

// Seconds of a run: the level settles before the first drag, a belt
// settles after its plug, and the run is watched a little past the 7 s
// verdict.
constexpr double kSettleSeconds = 0.4;
constexpr double kAfterPlugSeconds = 0.25;
constexpr double kRunSeconds = 7.3;
// The longest world step of the pointer per frame while dragging.
constexpr float kDragStep = 0.12f;
// How far above the highest cargo an out-car strap is carried across.
constexpr float kLiftClearance = 0.6f;
// Nothing in a level moves this fast: the truck drives at 14 m/s, and what
// it hits at that speed (a drum on the road) leaves at up to about twice
// that. A body faster than this was flung by a numeric glitch.
constexpr float kGlitchSpeed = 40;
// A level's check takes a few seconds; a child still busy after this hangs.
constexpr int kChildSeconds = 120;

// ---- what is checked -------------------------------------------------------

// One belt end plugged into one buckle, both as object paths below the level root.
struct Plug {
    std::string belt, buckle;
};

struct LevelCase {
    int entry = 0;  // 1-based position in the level list
    std::string name;
    bool inCar = false;
    int levelNumber = 0;  // the player's level of that mode that selects the entry
    std::vector<Plug> solution;
    std::string error;  // the case could not be set up
};

struct RunResult {
    bool won = false;
    bool lost = false;
    double lossSeconds = 0;  // after Go
    std::string lostBody;    // the body that reached the ground, as a path below the level
    float peakSpeed = 0;     // the fastest any body of the level moved
    std::string peakBody;
    std::string problem;  // the run could not be played as asked

    bool glitched() const { return peakSpeed > kGlitchSpeed; }

    json toJson() const {
        return {{"won", won},           {"lost", lost},         {"t", lossSeconds}, {"body", lostBody},
                {"peak", peakSpeed},    {"peakBody", peakBody}, {"problem", problem}};
    }
    static RunResult fromJson(const json& j) {
        RunResult r;
        r.won = j.at("won").get<bool>();
        r.lost = j.at("lost").get<bool>();
        r.lossSeconds = j.at("t").get<double>();
        r.lostBody = j.at("body").get<std::string>();
        r.peakSpeed = j.at("peak").get<float>();
        r.peakBody = j.at("peakBody").get<std::string>();
        r.problem = j.at("problem").get<std::string>();
        return r;
    }
};

struct LevelReport {
    int belts = 0;
    RunResult solution, none;
    std::vector<RunResult> missing;  // one per solution plug, in solution order
    double seconds = 0;
    std::string error;

    // The two rules a level must keep; a missing belt that still wins is only reported.
    bool broken() const {
        return !error.empty() || !solution.won || !solution.problem.empty() || !none.lost || !none.problem.empty();
    }
    bool stillWonWithoutABelt() const {
        return std::any_of(missing.begin(), missing.end(), [](const RunResult& r) { return r.won; });
    }
    bool glitched() const {
        return solution.glitched() || none.glitched() ||
               std::any_of(missing.begin(), missing.end(), [](const RunResult& r) { return r.glitched(); });
    }

    json toJson() const {
        json m = json::array();
        for (const RunResult& r : missing) m.push_back(r.toJson());
        return {{"belts", belts},   {"solution", solution.toJson()}, {"none", none.toJson()},
                {"missing", m},     {"seconds", seconds},            {"error", error}};
    }
    static LevelReport fromJson(const json& j) {
        LevelReport r;
        r.belts = j.at("belts").get<int>();
        r.solution = RunResult::fromJson(j.at("solution"));
        r.none = RunResult::fromJson(j.at("none"));
        for (const json& m : j.at("missing")) r.missing.push_back(RunResult::fromJson(m));
        r.seconds = j.at("seconds").get<double>();
        r.error = j.at("error").get<std::string>();
        return r;
    }
};

// ---- one run of a level ----------------------------------------------------

std::string pathBelow(const engine::Transform* root, const engine::Transform* t) {
    std::string path;
    for (; t && t != root; t = t->parent()) {
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    }
    return path;
}

engine::Transform* findPath(engine::Transform* root, const std::string& path) {
    engine::Transform* at = root;
    size_t begin = 0;
    while (at && begin <= path.size()) {
        const size_t end = std::min(path.find('/', begin), path.size());
        const std::string name = path.substr(begin, end - begin);
        engine::Transform* next = nullptr;
        for (size_t i = 0; i < at->childCount() && !next; ++i) {
            if (at->child(i)->gameObject()->name() == name) next = at->child(i);
        }
        at = next;
        begin = end + 1;
    }
    return at;
}

// Sits beside the level's GroundTrigger and notes, by the same rule, the
// first contact that loses the level: when it came and which body it was.
class GroundWatch final : public engine::Component {
public:
    void onCollisionEnter(engine::Collider* other) override {
        if (other->compareTag("Objects")) note(other);
    }
    void onTriggerEnter(engine::Collider* other) override {
        if (other->layer() == engine::TagsAndLayers::nameToLayer("DummyBody") || other->compareTag("Objects")) {
            note(other);
        }
    }

    engine::Handle<engine::Transform> levelRoot;
    std::optional<double> contactTime;
    std::string body;

private:
    void note(engine::Collider* other) {
        if (contactTime) return;
        contactTime = engine::Time::fixedTime();
        body = pathBelow(levelRoot.get(), other->transform());
    }
};

void frame() { engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime); }

void runFrames(double seconds) {
    const long frames = std::lround(seconds / engine::Time::fixedDeltaTime);
    for (long i = 0; i < frames; ++i) frame();
}

void queuePointer(engine::PointerEvent::Type type, const engine::Vec3& screen) {
    engine::Input::queuePointer(type, {screen.x, screen.y});
}

// Plays one level with the given belts plugged and reports how it ended.
class LevelRun {
public:
    explicit LevelRun(const LevelCase& level) : level_(level) {}

    // Loads the level the way the game does; false (with the reason in
    // `problem`) when it cannot be played.
    bool load(std::string& problem) {
        engine::Runtime::get().reset();
        LevelService::ResetInstance();
        PlayerData::ResetInstance();
        engine::Runtime::get().scenes().loadScene(kGameScene);
        frame();
        if (!engine::findWithTag("CarPos")) {
            problem = "the game scene has no CarPos anchor";
            return false;
        }
        PlayerData* player = PlayerData::Instance();
        player->SetIsInCar(level_.inCar);
        if (level_.inCar) {
            player->SetInCarCurLevel(level_.levelNumber);
        } else {
            player->SetOutCarCurLevel(level_.levelNumber);
        }
        engine::LogCapture log;
        LevelService::Instance()->Init();
        LevelService::Instance()->LoadLevel(level_.inCar);
        engine::GameObject* root = LevelService::Instance()->CurLevelGo();
        if (!root) {
            problem = "not placed";
            for (const engine::LogEntry& e : log.entries()) {
                if (e.level == engine::LogLevel::Error) problem += ": " + e.text;
            }
            return false;
        }
        // Every level brings its own camera (in its ground), framed afresh.
        if (!CameraController::Instance || !CameraController::Instance->transform()->isChildOf(root->transform())) {
            problem = "the level has no CameraController of its own";
            return false;
        }
        root_ = root->transform();
        for (GroundTrigger* ground : root->getComponentsInChildren<GroundTrigger>()) {
            GroundWatch* watch = ground->gameObject()->addComponent<GroundWatch>();
            watch->levelRoot = root_;
            watches_.emplace_back(watch);
        }
        if (watches_.empty()) {
            problem = "no GroundTrigger in the level";
            return false;
        }
        runFrames(kSettleSeconds);
        return true;
    }

    int beltCount() const { return int(root_->gameObject()->getComponentsInChildren<BeltDrag>().size()); }

    // Drags the belt end onto the buckle with pointer events, as a player would.
    bool plug(const Plug& plug, std::string& problem) {
        engine::Transform* beltObject = findPath(root_.get(), plug.belt);
        engine::Transform* buckleObject = findPath(root_.get(), plug.buckle);
        BeltDrag* belt = beltObject ? beltObject->gameObject()->getComponent<BeltDrag>() : nullptr;
        BucklesTrigger* buckle = buckleObject ? buckleObject->gameObject()->getComponent<BucklesTrigger>() : nullptr;
        if (!belt || !buckle) {
            problem = !belt ? "no belt end " + plug.belt : "no buckle " + plug.buckle;
            return false;
        }
        engine::Camera* camera = engine::Camera::main();
        const engine::Vec3 start = belt->transform()->position();
        engine::Vec3 target = buckle->transform()->position();
        target.z = start.z;  // the drag keeps the end's depth

        const engine::Vec3 pressAt = camera->worldToScreenPoint(start);
        engine::RaycastHit hit;
        if (!engine::PhysicsWorld::get().raycast(camera->screenPointToRay(pressAt), camera->farClip, hit) ||
            hit.collider->gameObject() != belt->gameObject()) {
            problem = plug.belt + " cannot be pressed" +
                      (hit.collider ? ": " + pathBelow(root_.get(), hit.collider->transform()) + " is in front" : "");
            return false;
        }

        std::vector<engine::Vec3> path{start};
        if (!level_.inCar) {
            // A strap is carried over the cargo, as the player lifts it.
            const float lift = std::max({start.y, target.y, cargoTop()}) + kLiftClearance;
            path.push_back({start.x, lift, start.z});
            path.push_back({target.x, lift, start.z});
        }
        path.push_back(target);

        queuePointer(engine::PointerEvent::Type::Press, pressAt);
        frame();
        for (size_t i = 1; i < path.size(); ++i) {
            const int steps = std::max(1, int(std::ceil(glm::length(path[i] - path[i - 1]) / kDragStep)));
            for (int s = 1; s <= steps; ++s) {
                const engine::Vec3 at = glm::mix(path[i - 1], path[i], float(s) / float(steps));
                queuePointer(engine::PointerEvent::Type::Move, camera->worldToScreenPoint(at));
                frame();
            }
        }
        // One more step over the buckle, so that its trigger has seen the end.
        const engine::Vec3 dropAt = camera->worldToScreenPoint(target);
        queuePointer(engine::PointerEvent::Type::Move, dropAt);
        frame();
        queuePointer(engine::PointerEvent::Type::Release, dropAt);
        frame();
        runFrames(kAfterPlugSeconds);
        if (!buckle->_isUsed) {
            problem = plug.belt + " did not plug into " + plug.buckle;
            return false;
        }
        return true;
    }

    // Presses Go and watches the run until it is lost or past the verdict.
    RunResult go() {
        RunResult result;
        LevelService* service = LevelService::Instance();
        const double goTime = engine::Time::fixedTime();
        if (const GroundWatch* early = firstContact()) {
            result.problem = engine::format("{0} was on the ground before Go", early->body);
        }
        service->StartMove();
        const long frames = std::lround(kRunSeconds / engine::Time::fixedDeltaTime);
        for (long i = 0; i < frames && !service->_isFail; ++i) {
            frame();
            notePeakSpeed(result);
        }
        result.won = service->_isSucceed && !service->_isFail;
        result.lost = service->_isFail;
        if (const GroundWatch* contact = firstContact()) {
            result.lossSeconds = *contact->contactTime - goTime;
            result.lostBody = contact->body;
        }
        return result;
    }

private:
    const GroundWatch* firstContact() const {
        for (const auto& watch : watches_) {
            if (watch && watch->contactTime) return watch.get();
        }
        return nullptr;
    }

    void notePeakSpeed(RunResult& result) const {
        for (engine::Rigidbody* body : root_->gameObject()->getComponentsInChildren<engine::Rigidbody>()) {
            const float speed = glm::length(body->velocity());
            if (speed > result.peakSpeed) {
                result.peakSpeed = speed;
                result.peakBody = pathBelow(root_.get(), body->transform());
            }
        }
    }

    // The highest top of the level's cargo colliders.
    float cargoTop() const {
        float top = -1e9f;
        for (engine::BoxCollider* box : root_->gameObject()->getComponentsInChildren<engine::BoxCollider>()) {
            if (!box->compareTag("Objects")) continue;
            const engine::Transform* t = box->transform();
            const engine::Vec3 centre = t->transformPoint(box->center);
            top = std::max(top, centre.y + 0.5f * std::abs(box->size.y * t->localScale().y));
        }
        return top;
    }

    const LevelCase& level_;
    engine::Handle<engine::Transform> root_;
    std::vector<engine::Handle<GroundWatch>> watches_;
};

RunResult playWith(const LevelCase& level, const std::vector<Plug>& plugs, int* beltCount = nullptr) {
    RunResult result;
    LevelRun run(level);
    if (!run.load(result.problem)) return result;
    if (beltCount) *beltCount = run.beltCount();
    for (const Plug& p : plugs) {
        if (!run.plug(p, result.problem)) return result;
    }
    return run.go();
}

LevelReport checkLevel(const LevelCase& level) {
    const auto started = std::chrono::steady_clock::now();
    LevelReport report;
    if (!level.error.empty()) {
        report.error = level.error;
        return report;
    }
    report.solution = playWith(level, level.solution, &report.belts);
    report.none = playWith(level, {});
    for (size_t skip = 0; skip < level.solution.size(); ++skip) {
        std::vector<Plug> plugs = level.solution;
        plugs.erase(plugs.begin() + long(skip));
        report.missing.push_back(playWith(level, plugs));
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

// ---- the list of cases -----------------------------------------------------

std::vector<Plug> readSolution(const std::string& path, std::string& error) {
    const auto file = engine::Resources::loadJson(path);
    std::vector<Plug> plugs;
    try {
        if (!file) throw std::runtime_error("missing or malformed");
        for (const json& p : file->at("solution")) {
            plugs.push_back({p.at("belt").get<std::string>(), p.at("buckle").get<std::string>()});
        }
    } catch (const std::exception& e) {
        error = engine::format("{0}.json: no solution ({1})", path, e.what());
    }
    return plugs;
}

// The level list as the game reads it, and the cases wanted from it.
std::vector<LevelCase> readCases(const std::vector<int>& wanted, std::string& error) {
    engine::AssetSystem::initialise();
    registerGameplayTypes();
    const auto list = engine::Resources::load<LevelConfig_DataConfig>("Data/AssetConfig/LevelConfig");
    if (!list) {
        error = "the level list Data/AssetConfig/LevelConfig cannot be loaded";
        return {};
    }
    const std::vector<LevelConfig_DefaultConfig>& entries = list->LevelConfig_DefaultConfigList;
    const int half = int(entries.size() / 2);
    std::vector<int> numbers = wanted;
    if (numbers.empty()) {
        for (int i = 1; i <= 2 * half; ++i) numbers.push_back(i);
    }
    std::vector<LevelCase> cases;
    for (int entry : numbers) {
        LevelCase c;
        c.entry = entry;
        if (entry < 1 || entry > 2 * half) {
            c.error = engine::format("no entry {0}: the list plays entries 1 to {1}", entry, 2 * half);
        } else {
            c.name = entries[size_t(entry - 1)].name;
            c.inCar = entry > half;
            c.levelNumber = c.inCar ? entry - half : entry;
            c.solution = readSolution("Prefabs/Level/" + c.name + ".solution", c.error);
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

// ---- the table -------------------------------------------------------------

// The level's own object a path starts with, past the vehicle: "Crate1", "Dummy2".
std::string bodyName(const std::string& path) {
    std::string rest = path;
    for (const char* vehicle : {"Flatbed/", "Lorry/", "Pickup/", "Hatch/", "Van/"}) {
        if (rest.rfind(vehicle, 0) == 0) rest = rest.substr(std::string(vehicle).size());
    }
    return rest.substr(0, rest.find('/'));
}

std::string describe(const RunResult& r) {
    if (!r.problem.empty()) return "ERROR";
    if (r.won) return "won";
    if (!r.lost) return "unfinished";
    char text[64];
    std::snprintf(text, sizeof text, "lost %.2fs %s", r.lossSeconds, bodyName(r.lostBody).c_str());
    return text;
}

std::string missingColumn(const LevelReport& r) {
    if (r.missing.empty()) return "-";
    std::string text;
    for (const RunResult& m : r.missing) {
        if (!text.empty()) text += ",";
        text += !m.problem.empty() ? "ERROR" : m.won ? "WON" : m.lost ? "lost" : "unfinished";
    }
    return text;
}

void printHeader() {
    std::printf("%5s  %-9s %-8s %5s  %-24s %-24s %-14s %5s\n", "level", "name", "mode", "belts", "solution", "none",
                "each-missing", "sec");
}

void printRow(const LevelCase& c, const LevelReport& r) {
    const std::string belts = engine::format("{0}/{1}", c.solution.size(), r.belts);
    std::printf("%5d  %-9s %-8s %5s  %-24s %-24s %-14s %5.1f\n", c.entry, c.name.c_str(),
                c.inCar ? "in-car" : "out-car", belts.c_str(), describe(r.solution).c_str(), describe(r.none).c_str(),
                missingColumn(r).c_str(), r.seconds);
    auto note = [](const std::string& what, const RunResult& run) {
        if (!run.problem.empty()) std::printf("       %s: %s\n", what.c_str(), run.problem.c_str());
        if (run.glitched()) {
            std::printf("       %s: glitch, %s reached %.0f m/s\n", what.c_str(), run.peakBody.c_str(), run.peakSpeed);
        }
    };
    if (!r.error.empty()) std::printf("       error: %s\n", r.error.c_str());
    note("solution", r.solution);
    if (r.solution.lost) std::printf("       solution lost: %s reached the ground\n", r.solution.lostBody.c_str());
    note("none", r.none);
    if (r.none.won) std::printf("       none: won with no belt buckled\n");
    for (size_t i = 0; i < r.missing.size(); ++i) {
        const std::string what = "without " + c.solution[i].belt;
        note(what, r.missing[i]);
        if (r.missing[i].won) std::printf("       %s: still won\n", what.c_str());
    }
}

// ---- child processes -------------------------------------------------------

// Runs in a forked child: a game set up from scratch, the level checked, the
// report written to `fd` as one JSON text. The engine keeps process-wide
// state and runs on one thread, so each level gets a process of its own.
[[noreturn]] void childMain(const LevelCase& level, int fd, const std::string& dataFolder) {
    engine::Log::setConsoleEnabled(false);
    engine::Paths::setDataFolder(dataFolder);
    engine::Screen::setSize(1080, 1920);
    setUpGame(true, DesktopHostSettings{});
    engine::Log::setFile("");
    const std::string text = checkLevel(level).toJson().dump();
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += size_t(n);
    }
    ::close(fd);
    // No teardown: nothing of this process is kept, and the parent waits.
    ::_exit(0);
}

struct Child {
    pid_t pid;
    int fd;
    size_t index;
    std::chrono::steady_clock::time_point started;
    std::string output;
    bool stopped = false;  // killed for taking too long
};

// Starts the check of `level` in a child process; false when no process
// could be made (the reason in `error`).
bool startChild(const LevelCase& level, size_t index, const std::string& dataFolder, std::vector<Child>& running,
                std::string& error) {
    int fds[2];
    if (::pipe(fds) != 0) {
        error = engine::format("no pipe for a child process ({0})", std::strerror(errno));
        return false;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = engine::format("no child process ({0})", std::strerror(errno));
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        childMain(level, fds[1], dataFolder);
    }
    ::close(fds[1]);
    running.push_back({pid, fds[0], index, std::chrono::steady_clock::now(), {}});
    return true;
}

long usableCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
    return std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
}

LevelReport collect(Child& child) {
    ::close(child.fd);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    LevelReport report;
    if (child.stopped) {
        report.error = engine::format("stopped after {0} s: the check hangs", kChildSeconds);
        return report;
    }
    try {
        return LevelReport::fromJson(json::parse(child.output));
    } catch (const std::exception&) {
        report.error = WIFSIGNALED(status) ? engine::format("the check crashed (signal {0})", WTERMSIG(status))
                                           : "the check ended without a report";
        return report;
    }
}

// Reads what the ready children wrote; returns the reports of those that ended.
std::vector<std::pair<size_t, LevelReport>> readChildren(std::vector<Child>& running) {
    std::vector<pollfd> polls;
    for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
    std::vector<std::pair<size_t, LevelReport>> ended;
    if (::poll(polls.data(), polls.size(), 500) < 0) return ended;
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = running.size(); i-- > 0;) {
        Child& c = running[i];
        if (!c.stopped && now - c.started > std::chrono::seconds(kChildSeconds)) {
            ::kill(c.pid, SIGKILL);
            c.stopped = true;
        }
        if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
        if (n > 0 || (n < 0 && errno == EINTR)) {
            if (n > 0) c.output.append(buffer, size_t(n));
            continue;
        }
        ended.emplace_back(c.index, collect(c));
        running.erase(running.begin() + long(i));
    }
    return ended;
}

}  // namespace

int runLevelChecker(const std::vector<int>& levels) {
    std::string error;
    engine::Log::setConsoleEnabled(false);
    const std::vector<LevelCase> cases = readCases(levels, error);
    engine::Log::setConsoleEnabled(true);
    if (!error.empty()) {
        std::fprintf(stderr, "cinch: %s\n", error.c_str());
        return 1;
    }
    namespace fs = std::filesystem;
    // The children's saves and logs, away from the player's.
    const fs::path dataFolder = fs::temp_directory_path() / engine::format("cinch-check-{0}", ::getpid());
    fs::create_directories(dataFolder);

    const long cores = usableCores();
    const bool terminal = ::isatty(STDOUT_FILENO);
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::optional<LevelReport>> reports(cases.size());
    std::vector<Child> running;
    size_t next = 0, printed = 0, done = 0;

    printHeader();
    while (done < cases.size()) {
        while (long(running.size()) < cores && next < cases.size()) {
            std::string failure;
            if (!startChild(cases[next], next, (dataFolder / std::to_string(next)).string(), running, failure)) {
                LevelReport report;
                report.error = failure;
                reports[next] = report;
                ++done;
            }
            ++next;
        }
        if (terminal) {
            std::printf("\r  checking: %zu of %zu levels done, %zu running", done, cases.size(), running.size());
            std::fflush(stdout);
        }
        for (auto& [index, report] : readChildren(running)) {
            reports[index] = std::move(report);
            ++done;
        }
        if (terminal) std::printf("\r%-60s\r", "");
        // Rows in level order, each as soon as the ones before it are in.
        for (; printed < cases.size() && reports[printed]; ++printed) printRow(cases[printed], *reports[printed]);
        std::fflush(stdout);
    }

    int broken = 0, stillWon = 0, glitched = 0;
    for (const auto& r : reports) {
        broken += r->broken();
        stillWon += r->stillWonWithoutABelt();
        glitched += r->glitched();
    }
    std::error_code ignored;
    fs::remove_all(dataFolder, ignored);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "checked %zu levels: %d broken, %d still won with a solution belt missing, %d with a glitch; %.1f s on %ld "
        "cores\n",
        cases.size(), broken, stillWon, glitched, seconds, cores);
    return broken ? 1 : 0;
}

}  // namespace cinch
