#include "app/LevelChecker.h"

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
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
#include "engine/platform/Storage.h"
#include "game/data/PlayerData.h"
#include "game/host/DesktopHostSettings.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/GroundTrigger.h"
#include "game/gameplay/LevelService.h"
#include "game/ui/UIManage.h"

namespace cinch {
namespace {

using nlohmann::json;

// The view every level is framed for: both anchors at the origin, the
// camera 12 m out on +z at chest height, looking back along -z, so belt
// ends are dragged in planes of constant world z.
constexpr engine::Vec3 kCameraPosition{0, 1.6f, 12};
constexpr engine::Vec3 kCameraEuler{0, 180, 0};

// Seconds of a run: the level settles before the first drag, belts settle
// after each plug, and the run is watched a little past the 7 s verdict.
constexpr double kSettleSeconds = 0.4;
constexpr double kAfterPlugSeconds = 0.25;
constexpr double kRunSeconds = 7.3;
// The longest world step of the pointer per frame while dragging.
constexpr float kDragStep = 0.12f;
// How far above the highest cargo an out-car strap is carried across.
constexpr float kLiftClearance = 0.6f;

// ---- what is checked -------------------------------------------------------

// One belt end plugged into one buckle, both as object paths below the level root.
struct Plug {
    std::string belt, buckle;
};

struct LevelCase {
    int entry = 0;  // 1-based position in the level list
    std::string name;
    bool inCar = false;
    int levelNumber = 0;  // the player's level in that mode that selects the entry
    std::vector<Plug> solution;
    std::string error;  // the case could not be set up
};

struct RunResult {
    bool won = false;
    bool lost = false;
    double lossSeconds = 0;  // after Go; negative: lost before Go
    std::string lostBody;    // the body that reached the ground
    std::string problem;     // the run could not be played as asked

    json toJson() const {
        return {{"won", won}, {"lost", lost}, {"t", lossSeconds}, {"body", lostBody}, {"problem", problem}};
    }
    static RunResult fromJson(const json& j) {
        RunResult r;
        r.won = j.value("won", false);
        r.lost = j.value("lost", false);
        r.lossSeconds = j.value("t", 0.0);
        r.lostBody = j.value("body", "");
        r.problem = j.value("problem", "");
        return r;
    }
};

struct LevelReport {
    int belts = 0;
    int buckles = 0;
    RunResult solution, none;
    std::vector<RunResult> missing;  // one per solution plug, in solution order
    double seconds = 0;
    std::string error;

    // The two rules a level must keep; a single missing belt that still wins is only reported.
    bool broken() const {
        return !error.empty() || !solution.won || !solution.problem.empty() || none.won || !none.problem.empty();
    }

    json toJson() const {
        json m = json::array();
        for (const RunResult& r : missing) m.push_back(r.toJson());
        return {{"belts", belts}, {"buckles", buckles}, {"solution", solution.toJson()}, {"none", none.toJson()},
                {"missing", m}, {"seconds", seconds}, {"error", error}};
    }
    static LevelReport fromJson(const json& j) {
        LevelReport r;
        r.belts = j.value("belts", 0);
        r.buckles = j.value("buckles", 0);
        r.solution = RunResult::fromJson(j.at("solution"));
        r.none = RunResult::fromJson(j.at("none"));
        for (const json& m : j.at("missing")) r.missing.push_back(RunResult::fromJson(m));
        r.seconds = j.value("seconds", 0.0);
        r.error = j.value("error", "");
        return r;
    }
};

// ---- one run of a level ----------------------------------------------------

std::string pathBelow(const engine::Transform* root, const engine::Transform* t) {
    std::string path;
    for (; t && t != root; t = t->parent()) path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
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

// Sits beside the level's GroundTrigger and notes the first contact that
// rule counts, with its time, so a loss can be told apart from a glitch.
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

// The game scene as far as a level needs it: the camera with its controller,
// the two anchors and the interface root with its five (closed) panels.
void buildGameScene() {
    auto* cameraObject = engine::GameObject::create("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->transform()->setPosition(kCameraPosition);
    cameraObject->transform()->setEulerAngles(kCameraEuler);
    cameraObject->addComponent<engine::Camera>();
    cameraObject->addComponent<CameraController>();
    engine::GameObject::create("CarPos")->setTag("CarPos");
    engine::GameObject::create("CarInsidePos")->setTag("CarInsidePos");

    engine::Runtime& runtime = engine::Runtime::get();
    auto* ui = engine::GameObject::create("Canvas");
    auto panel = [&](const char* name) {
        auto* object = engine::GameObject::create(name, ui->transform());
        object->setActive(false);
        return object;
    };
    runtime.beginCreationBatch();
    UIManage* manage = ui->addComponent<UIManage>();
    manage->HomePanel = panel("UIHomePanel")->addComponent<UIHomePanel>();
    manage->WinPanel = panel("UIWinPanel")->addComponent<UIWinPanel>();
    manage->FailPanel = panel("UIFailPanel")->addComponent<UIFailPanel>();
    manage->UINextTipPanel = panel("UINextTipPanel")->addComponent<UINextTipPanel>();
    manage->UIBulbPanel = panel("UIBulbPanel")->addComponent<UIBulbPanel>();
    runtime.endCreationBatch();
}

void runFrames(double seconds) {
    const long frames = std::lround(seconds / engine::Time::fixedDeltaTime);
    for (long i = 0; i < frames; ++i) engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
}

void frame() { engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime); }

// Plays one level with the given belts plugged and reports how it ended.
class LevelRun {
public:
    explicit LevelRun(const LevelCase& level) : level_(level) {}

    // Loads the level; false (with the reason in `problem`) when it cannot be played.
    bool load(std::string& problem) {
        engine::Runtime::get().reset();
        LevelService::ResetInstance();
        PlayerData::ResetInstance();
        buildGameScene();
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

    int countOf(bool belts) const {
        return int(belts ? root_->gameObject()->getComponentsInChildren<BeltDrag>().size()
                         : root_->gameObject()->getComponentsInChildren<BucklesTrigger>().size());
    }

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
        target.z = start.z;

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

        engine::Input::queuePointer(engine::PointerEvent::Type::Press, {pressAt.x, pressAt.y});
        frame();
        for (size_t i = 1; i < path.size(); ++i) {
            const int steps = std::max(1, int(std::ceil(glm::length(path[i] - path[i - 1]) / kDragStep)));
            for (int s = 1; s <= steps; ++s) {
                const engine::Vec3 p = camera->worldToScreenPoint(glm::mix(path[i - 1], path[i], float(s) / float(steps)));
                engine::Input::queuePointer(engine::PointerEvent::Type::Move, {p.x, p.y});
                frame();
            }
        }
        // One more step over the buckle, so its trigger has seen the end.
        const engine::Vec3 dropAt = camera->worldToScreenPoint(target);
        engine::Input::queuePointer(engine::PointerEvent::Type::Move, {dropAt.x, dropAt.y});
        frame();
        engine::Input::queuePointer(engine::PointerEvent::Type::Release, {dropAt.x, dropAt.y});
        frame();
        runFrames(kAfterPlugSeconds);
        if (!buckle->_isUsed) {
            problem = plug.belt + " did not plug into " + plug.buckle;
            return false;
        }
        return true;
    }

    RunResult go() {
        RunResult result;
        LevelService* service = LevelService::Instance();
        const double goTime = engine::Time::fixedTime();
        service->StartMove();
        const long frames = std::lround(kRunSeconds / engine::Time::fixedDeltaTime);
        for (long i = 0; i < frames && !service->_isFail; ++i) frame();
        result.won = service->_isSucceed && !service->_isFail;
        result.lost = service->_isFail;
        for (const auto& watch : watches_) {
            if (watch && watch->contactTime) {
                result.lossSeconds = *watch->contactTime - goTime;
                result.lostBody = watch->body;
                break;
            }
        }
        return result;
    }

private:
    // The highest top of the level's cargo colliders.
    float cargoTop() const {
        float top = -1e9f;
        for (engine::BoxCollider* box : root_->gameObject()->getComponentsInChildren<engine::BoxCollider>()) {
            if (!box->compareTag("Objects")) continue;
            const engine::Transform* t = box->transform();
            const engine::Vec3 s = t->localToWorldMatrix() * engine::Vec4(box->center, 1);
            const float halfHeight = 0.5f * std::abs(box->size.y * t->localScale().y);
            top = std::max(top, s.y + halfHeight);
        }
        return top;
    }

    const LevelCase& level_;
    engine::Handle<engine::Transform> root_;
    std::vector<engine::Handle<GroundWatch>> watches_;
};

RunResult playWith(const LevelCase& level, const std::vector<Plug>& plugs, LevelReport* counts = nullptr) {
    RunResult result;
    LevelRun run(level);
    if (!run.load(result.problem)) return result;
    if (counts) {
        counts->belts = run.countOf(true);
        counts->buckles = run.countOf(false);
    }
    for (const Plug& p : plugs) {
        if (!run.plug(p, result.problem)) return result;
    }
    RunResult outcome = run.go();
    outcome.problem = result.problem;
    return outcome;
}

LevelReport checkLevel(const LevelCase& level) {
    const auto started = std::chrono::steady_clock::now();
    LevelReport report;
    if (!level.error.empty()) {
        report.error = level.error;
        return report;
    }
    report.solution = playWith(level, level.solution, &report);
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

std::vector<LevelCase> readCases(const std::vector<int>& wanted, std::string& error) {
    const auto list = engine::Resources::loadJson("Data/AssetConfig/LevelConfig");
    if (!list) {
        error = "the level list Data/AssetConfig/LevelConfig cannot be read";
        return {};
    }
    std::vector<std::string> names;
    for (const json& entry : list->at("fields").at("LevelConfig_DefaultConfigList")) names.push_back(entry.value("name", ""));
    const int half = int(names.size() / 2);
    std::vector<int> entries = wanted;
    if (entries.empty()) {
        for (int i = 1; i <= 2 * half; ++i) entries.push_back(i);
    }
    std::vector<LevelCase> cases;
    for (int entry : entries) {
        LevelCase c;
        c.entry = entry;
        if (entry < 1 || entry > 2 * half) {
            c.error = engine::format("no entry {0} in a list of {1} levels", entry, 2 * half);
            cases.push_back(c);
            continue;
        }
        c.name = names[size_t(entry - 1)];
        c.inCar = entry > half;
        c.levelNumber = c.inCar ? entry - half : entry;
        const std::string solutionPath = "Prefabs/Level/" + c.name + ".solution";
        const auto solution = engine::Resources::loadJson(solutionPath);
        if (!solution || !solution->contains("solution")) {
            c.error = "no solution in " + solutionPath + ".json";
        } else {
            for (const json& p : solution->at("solution")) c.solution.push_back({p.value("belt", ""), p.value("buckle", "")});
        }
        cases.push_back(c);
    }
    return cases;
}

// ---- the table -------------------------------------------------------------

std::string describe(const RunResult& r) {
    if (!r.problem.empty()) return "ERROR";
    if (r.won) return "won";
    if (r.lost) return engine::format("lost {0}s", std::round(r.lossSeconds * 100) / 100);
    return "unfinished";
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

void printRow(const LevelCase& c, const LevelReport& r) {
    const std::string mode = c.inCar ? "in-car" : "out-car";
    const std::string belts = engine::format("{0}/{1}", c.solution.size(), r.belts);
    std::printf("%5d  %-9s %-8s %6s  %-22s %-22s %-16s %6.1f\n", c.entry, c.name.c_str(), mode.c_str(), belts.c_str(),
                describe(r.solution).c_str(), describe(r.none).c_str(), missingColumn(r).c_str(), r.seconds);
    auto note = [&](const char* what, const RunResult& run) {
        if (!run.problem.empty()) std::printf("       %s: %s\n", what, run.problem.c_str());
    };
    if (!r.error.empty()) std::printf("       error: %s\n", r.error.c_str());
    note("solution", r.solution);
    note("none", r.none);
    if (!r.solution.won && r.solution.lost) {
        std::printf("       solution lost: %s reached the ground\n", r.solution.lostBody.c_str());
    }
    if (r.none.won) std::printf("       won with no belt buckled\n");
    for (size_t i = 0; i < r.missing.size(); ++i) {
        note("each-missing", r.missing[i]);
        if (r.missing[i].won) std::printf("       still won without %s\n", c.solution[i].belt.c_str());
    }
}

// ---- child processes -------------------------------------------------------

// Runs in a forked child: a game set up from scratch, the level checked, the
// report written to `fd` as one JSON text.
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
    std::fflush(nullptr);
    ::_exit(0);
}

struct Child {
    pid_t pid;
    int fd;
    size_t index;
    std::string output;
};

}  // namespace

int runLevelChecker(const std::vector<int>& levels) {
    engine::Log::setConsoleEnabled(false);
    std::string error;
    const std::vector<LevelCase> cases = readCases(levels, error);
    engine::Log::setConsoleEnabled(true);
    if (!error.empty()) {
        std::fprintf(stderr, "cinch: %s\n", error.c_str());
        return 1;
    }
    namespace fs = std::filesystem;
    const fs::path dataFolder = fs::temp_directory_path() / engine::format("cinch-check-{0}", ::getpid());
    fs::create_directories(dataFolder);

    // The cores this process may use (a container or taskset may allow fewer than exist).
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const long cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? std::max(1, CPU_COUNT(&allowed))
                                                                               : std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
    const bool terminal = ::isatty(STDOUT_FILENO);
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::optional<LevelReport>> reports(cases.size());
    std::vector<Child> running;
    size_t next = 0, printed = 0, done = 0;

    std::printf("%5s  %-9s %-8s %6s  %-22s %-22s %-16s %6s\n", "level", "name", "mode", "belts", "solution", "none",
                "each-missing", "sec");
    auto progress = [&] {
        if (!terminal) return;
        std::printf("\r  checking: %zu of %zu levels done, %zu running...", done, cases.size(), running.size());
        std::fflush(stdout);
    };
    auto clearProgress = [&] {
        if (terminal) std::printf("\r%-70s\r", "");
    };

    while (done < cases.size()) {
        while (long(running.size()) < cores && next < cases.size()) {
            int fds[2];
            if (::pipe(fds) != 0) {
                std::perror("cinch: pipe");
                return 1;
            }
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid < 0) {
                std::perror("cinch: fork");
                return 1;
            }
            if (pid == 0) {
                ::close(fds[0]);
                childMain(cases[next], fds[1], (dataFolder / std::to_string(next)).string());
            }
            ::close(fds[1]);
            running.push_back({pid, fds[0], next, {}});
            ++next;
        }
        progress();

        std::vector<pollfd> polls;
        for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
        if (::poll(polls.data(), polls.size(), -1) < 0) continue;
        for (size_t i = running.size(); i-- > 0;) {
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& c = running[i];
            char buffer[4096];
            const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
            if (n > 0) {
                c.output.append(buffer, size_t(n));
                continue;
            }
            ::close(c.fd);
            int status = 0;
            ::waitpid(c.pid, &status, 0);
            LevelReport report;
            try {
                report = LevelReport::fromJson(json::parse(c.output));
            } catch (const std::exception&) {
                report.error = WIFSIGNALED(status) ? engine::format("the check crashed (signal {0})", WTERMSIG(status))
                                                   : "the check ended without a report";
            }
            reports[c.index] = report;
            ++done;
            running.erase(running.begin() + long(i));
        }
        clearProgress();
        while (printed < cases.size() && reports[printed]) {
            printRow(cases[printed], *reports[printed]);
            ++printed;
        }
        std::fflush(stdout);
    }

    int broken = 0, stillWon = 0;
    for (const auto& r : reports) {
        if (r->broken()) ++broken;
        for (const RunResult& m : r->missing) {
            if (m.won) {
                ++stillWon;
                break;
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(dataFolder, ignored);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("checked %zu levels: %d broken, %d still won with a solution belt missing, %.1f s on %ld cores\n",
                cases.size(), broken, stillWon, seconds, cores);
    return broken ? 1 : 0;
}

}  // namespace cinch
