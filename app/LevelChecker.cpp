#include "app/LevelChecker.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "app/LevelCase.h"
#include "app/LevelRun.h"
#include "app/RunJudge.h"
#include "app/RunTrace.h"
#include "app/ScratchFolder.h"
#include "app/StopSignals.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Storage.h"
#include "game/host/DesktopHostSettings.h"

namespace cinch {
namespace {

using nlohmann::json;

// A level's check takes a few seconds; a child still busy after this hangs.
// Under the sanitizers the same physics runs ten to twenty times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kChildSeconds = 900;
#else
constexpr int kChildSeconds = 120;
#endif
// A child's exit code when its trace could not be written: the tool's
// trouble (a full scratch folder), not the level's.
constexpr int kTraceNotWritten = 3;

// ---- what is checked -------------------------------------------------------

template <class... Args>
std::string formatted(const char* pattern, Args... args) {
    const int size = std::snprintf(nullptr, 0, pattern, args...);
    std::string text(size_t(std::max(size, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, args...);
    return text;
}

json findingsToJson(const RunFindings& f) {
    return {{"moved", f.moved},         {"movedBody", f.movedBody},   {"offPlace", f.offPlace},
            {"onGround", f.onGround},   {"offVehicle", f.offVehicle}, {"glitches", f.glitches},
            {"displaced", f.displaced}, {"ropeInside", f.ropeInside}, {"ropeInsideAt", f.ropeInsideAt},
            {"launched", f.launched}};
}

RunFindings findingsFromJson(const json& j) {
    RunFindings f;
    f.moved = j.at("moved").get<float>();
    f.movedBody = j.at("movedBody").get<std::string>();
    f.offPlace = j.at("offPlace").get<std::vector<std::string>>();
    f.onGround = j.at("onGround").get<std::vector<std::string>>();
    f.offVehicle = j.at("offVehicle").get<std::vector<std::string>>();
    f.glitches = j.at("glitches").get<std::vector<std::string>>();
    f.displaced = j.at("displaced").get<std::vector<std::string>>();
    f.ropeInside = j.at("ropeInside").get<float>();
    f.ropeInsideAt = j.at("ropeInsideAt").get<std::string>();
    f.launched = j.at("launched").get<std::vector<std::string>>();
    return f;
}

json runResultToJson(const RunResult& r) {
    return {{"won", r.won},         {"lost", r.lost},
            {"t", r.lossSeconds},   {"body", r.lostBody},
            {"peak", r.peakSpeed},  {"peakBody", r.peakBody},
            {"problem", r.problem}, {"findings", findingsToJson(r.findings)}};
}

RunResult runResultFromJson(const json& j) {
    RunResult r;
    r.won = j.at("won").get<bool>();
    r.lost = j.at("lost").get<bool>();
    r.lossSeconds = j.at("t").get<double>();
    r.lostBody = j.at("body").get<std::string>();
    r.peakSpeed = j.at("peak").get<float>();
    r.peakBody = j.at("peakBody").get<std::string>();
    r.problem = j.at("problem").get<std::string>();
    r.findings = findingsFromJson(j.at("findings"));
    return r;
}

// The ways of laying the solution every level must win in, each played
// with Go pressed at two moments after the last drop: lifted high over the
// load, the straight way through it, looped twice round it, and first into
// a wrong buckle, then its own.
enum class Style { Lifted, Straight, Looped, WrongFirst };
constexpr Style kStyles[] = {Style::Lifted, Style::Straight, Style::Looped, Style::WrongFirst};
constexpr const char* kStyleNames[] = {"lifted", "straight", "looped", "wrong-first"};
constexpr double kGoAfterDrop[] = {0.5, 2.0};
constexpr size_t kStylePlays = std::size(kStyles) * std::size(kGoAfterDrop);
// A solution belt left out is tried in every style with Go at the first
// moment only: a laid belt lies the same whenever Go is pressed (the
// solution's own style plays show it), and this keeps the check's time.
constexpr size_t kMissingStylePlays = std::size(kStyles);

std::string stylePlayName(size_t style, double goAfterDrop) {
    return formatted("%s, Go at %.1f s", kStyleNames[style], goAfterDrop);
}
std::string stylePlayName(size_t play) {
    return stylePlayName(play / std::size(kGoAfterDrop), kGoAfterDrop[play % std::size(kGoAfterDrop)]);
}

// Why a play that must win does not pass, by its first failure: E it could
// not be played, L lost, J something launched at Go, I a rope inside a body
// at Go, M a piece off its place, G a glitch; '.' it passes.
char failureMark(const RunResult& r) {
    if (!r.problem.empty()) return 'E';
    if (!r.won) return 'L';
    if (!r.findings.launched.empty()) return 'J';
    if (r.findings.ropeInside > 0) return 'I';
    if (!r.findings.displaced.empty()) return 'M';
    if (r.glitched() || !r.findings.glitches.empty()) return 'G';
    return '.';
}

struct LevelReport {
    int belts = 0;
    RunResult solution, none;
    std::vector<RunResult> missing;  // one per solution plug, in solution order
    // Each solution plug left out with the others laid in each style: per
    // plug in solution order, kMissingStylePlays each.
    std::vector<RunResult> missingStyles;
    RunResult careless;              // careless input first, then the solution
    std::vector<RunResult> styles;   // kStylePlays: per style, Go at each moment
    RunResult other;                 // each solution belt in some other free buckle
    int otherPlaced = 0;             // how many belts found another buckle (0: the play says nothing)
    std::vector<std::string> stuck;  // the buckles whose plugged solution end cannot be taken out
    double seconds = 0;
    std::string error;

    // The plays whose glitches break the level; the style plays and the
    // other buckles' only report theirs.
    std::vector<const RunResult*> keptPlays() const {
        std::vector<const RunResult*> kept{&solution, &none, &careless};
        for (const RunResult& r : missing) kept.push_back(&r);
        return kept;
    }
    std::vector<const RunResult*> plays() const {
        std::vector<const RunResult*> all = keptPlays();
        for (const RunResult& r : styles) all.push_back(&r);
        if (otherPlaced) all.push_back(&other);
        return all;
    }
    bool failsStyle(size_t style) const {
        for (size_t t = 0; t < std::size(kGoAfterDrop); ++t) {
            const size_t i = style * std::size(kGoAfterDrop) + t;
            if (i < styles.size() && failureMark(styles[i]) != '.') return true;
        }
        return false;
    }
    int countPlays(bool (*counts)(const RunResult&)) const {
        const auto all = plays();
        return int(std::count_if(all.begin(), all.end(), [&](const RunResult* r) { return counts(*r); }));
    }
    int ropeInsidePlays() const {
        return countPlays([](const RunResult& r) { return r.findings.ropeInside > 0; });
    }
    int launchPlays() const {
        return countPlays([](const RunResult& r) { return !r.findings.launched.empty(); });
    }
    bool wonInOtherBuckles() const { return otherPlaced && other.won; }
    // The rules a level must keep: won with its solution, every piece in its
    // place and none on the ground; lost without belts, with a piece on the
    // ground; careless input played to the end (what it moves before Go is
    // judged with the glitches). A missing belt that still wins, and a
    // solution after careless input that loses, are only reported.
    bool broken() const {
        return !error.empty() || !solution.won || !solution.problem.empty() || offPlace() > 0 ||
               !solution.findings.onGround.empty() || !none.lost || !none.problem.empty() ||
               none.findings.onGround.empty() || !careless.problem.empty();
    }
    bool lostAfterCarelessInput() const { return careless.problem.empty() && !careless.won; }
    // Whether the level is won with solution plug `plug` left out, in any way of laying the rest.
    // (checkLevel sizes `missingStyles` with `missing`.)
    bool wonWithout(size_t plug) const {
        const auto styled = missingStyles.begin() + long(plug * kMissingStylePlays);
        return missing[plug].won ||
               std::any_of(styled, styled + long(kMissingStylePlays), [](const RunResult& r) { return r.won; });
    }
    bool stillWonWithoutABelt() const {
        for (size_t i = 0; i < missing.size(); ++i) {
            if (wonWithout(i)) return true;
        }
        return false;
    }
    size_t offPlace() const { return solution.won ? solution.findings.offPlace.size() : 0; }
    int glitches() const {
        int count = 0;
        for (const RunResult* r : keptPlays()) count += int(r->findings.glitches.size()) + (r->glitched() ? 1 : 0);
        return count;
    }
    // The farthest any body moved before Go in any play, and in which.
    const RunResult& mostMoved() const {
        const RunResult* most = &solution;
        for (const RunResult* r : plays()) {
            if (r->findings.moved > most->findings.moved) most = r;
        }
        return *most;
    }
    bool movedBeforeGo() const { return mostMoved().findings.moved > RunFindings::kMovedBeforeGo; }

    json toJson() const {
        json m = json::array();
        for (const RunResult& r : missing) m.push_back(runResultToJson(r));
        json ms = json::array();
        for (const RunResult& r : missingStyles) ms.push_back(runResultToJson(r));
        json st = json::array();
        for (const RunResult& r : styles) st.push_back(runResultToJson(r));
        return {{"belts", belts},
                {"solution", runResultToJson(solution)},
                {"none", runResultToJson(none)},
                {"missing", m},
                {"missingStyles", ms},
                {"careless", runResultToJson(careless)},
                {"styles", st},
                {"other", runResultToJson(other)},
                {"otherPlaced", otherPlaced},
                {"stuck", stuck},
                {"seconds", seconds},
                {"error", error}};
    }
    static LevelReport fromJson(const json& j) {
        LevelReport r;
        r.belts = j.at("belts").get<int>();
        r.solution = runResultFromJson(j.at("solution"));
        r.none = runResultFromJson(j.at("none"));
        for (const json& m : j.at("missing")) r.missing.push_back(runResultFromJson(m));
        for (const json& m : j.at("missingStyles")) r.missingStyles.push_back(runResultFromJson(m));
        r.careless = runResultFromJson(j.at("careless"));
        for (const json& st : j.at("styles")) r.styles.push_back(runResultFromJson(st));
        r.other = runResultFromJson(j.at("other"));
        r.otherPlaced = j.at("otherPlaced").get<int>();
        r.stuck = j.at("stuck").get<std::vector<std::string>>();
        r.seconds = j.at("seconds").get<double>();
        r.error = j.at("error").get<std::string>();
        return r;
    }
};

// ---- one level -------------------------------------------------------------

// Runs `steps` in a copy of this process (a forked child) and takes back the
// report as the copy left it; this process stays where it was, ready to play
// on from here. The game steps deterministically, so a copy goes on exactly
// as a play started afresh would, without the steps before it. False when no
// copy could be made (a process limit): nothing was run.
bool inCopy(LevelReport& report, const std::function<void()>& steps) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        StopSignals::dieWithParent(parent);  // a level's process killed for hanging takes its plays along
        try {
            steps();
            engine::RegularFile::writeAll(fds[1], report.toJson().dump());
        } catch (...) {
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) text.append(buffer, size_t(n));
        if (n < 0 && errno != EINTR) break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    try {
        report = LevelReport::fromJson(json::parse(text));
    } catch (const std::exception&) {
        report.error = WIFSIGNALED(status) ? engine::format("a play crashed (signal {0})", WTERMSIG(status))
                                           : "a play ended without a report";
    }
    return true;
}

// Where in the report a play's result goes; looked up afresh, as the report
// is replaced by each copy's.
using Slot = std::function<RunResult&(LevelReport&)>;

// One thing a play does before Go, named: plays that begin with the same
// steps take them once (see LevelPlays).
struct Step {
    std::string name;
    std::function<bool(LevelRun&, std::string& problem)> run;
};

// A play: its steps, then Go `goAfterDrop` after the last drop, its result
// into its slot; a play without a slot ends with its steps.
struct Play {
    std::string name;
    std::vector<Step> steps;
    Slot into;
    double goAfterDrop = 0;
};

// The plays of one level, each judged by its trace: the level loaded and
// settled, a play's steps, Go. Plays that begin as others did start from a
// copy of the level as those left it (inCopy): the level is loaded and
// settled once, and plays that begin with the same steps (the solution, or
// the solution in a style, and the plays that leave out one of its later
// belts; Go at two moments after the same drags) take them once. Unless the
// trace is written: it names every step by its play, so then each play is
// played whole, and so it is from where no copy can be made.
class LevelPlays {
public:
    LevelPlays(const LevelCase& level, RunTrace& trace, LevelReport& report, bool copies)
        : level_(level), trace_(trace), report_(report), copies_(copies) {
        if (!copies_) return;
        judge_.emplace(trace_);
        run_.emplace(level_);
        loaded_ = run_->load(loadProblem_);
        if (loaded_) report_.belts = run_->beltCount();
    }

    void playAll(const std::vector<Play>& plays) {
        std::vector<const Play*> all;
        for (const Play& p : plays) all.push_back(&p);
        if (!copies_) {
            playWhole(all);
        } else if (!loaded_) {
            for (const Play* p : all) resultOf(*p).problem = loadProblem_;
        } else {
            branch(all, 0);
        }
    }

private:
    RunResult& resultOf(const Play& play) {
        static RunResult unread;  // what a play without a slot shows is in the report's other fields
        return play.into ? play.into(report_) : unread;
    }

    // The plays of `group` have taken their first `depth` steps in this
    // process. What comes next, in the plays' order: Go for each play whose
    // steps end here, and each next step with the plays that take it; each
    // in a copy of this process but the last, which goes on here.
    void branch(const std::vector<const Play*>& group, size_t depth) {
        std::vector<std::vector<const Play*>> next;
        for (const Play* p : group) {
            const auto same = std::find_if(next.begin(), next.end(), [&](const std::vector<const Play*>& n) {
                return p->steps.size() > depth && n.front()->steps.size() > depth &&
                       n.front()->steps[depth].name == p->steps[depth].name;
            });
            if (same == next.end()) {
                next.push_back({p});
            } else {
                same->push_back(p);
            }
        }
        for (size_t k = 0; k < next.size(); ++k) {
            const std::vector<const Play*>& plays = next[k];
            const Play& first = *plays.front();
            const auto playOn = [&] {
                if (first.steps.size() == depth) {
                    if (first.into) goAfter(*run_, *judge_, resultOf(first), first.goAfterDrop);
                    return;
                }
                std::string problem;
                if (!first.steps[depth].run(*run_, problem)) {
                    for (const Play* p : plays) resultOf(*p).problem = problem;
                    return;
                }
                branch(plays, depth + 1);
            };
            if (k + 1 == next.size()) {
                playOn();
            } else if (!inCopy(report_, playOn)) {
                // No copy: these plays and the rest are played whole, from loading.
                copies_ = false;
                judge_.reset();
                for (; k < next.size(); ++k) playWhole(next[k]);
                return;
            }
        }
    }

    // Each play whole: the level loaded afresh, its steps, Go.
    void playWhole(const std::vector<const Play*>& plays) {
        for (const Play* play : plays) {
            trace_.setPlay(play->name);
            RunJudge judge(trace_);
            LevelRun run(level_);
            RunResult& result = resultOf(*play);
            if (!run.load(result.problem)) continue;
            report_.belts = run.beltCount();
            const bool played = std::all_of(play->steps.begin(), play->steps.end(),
                                            [&](const Step& step) { return step.run(run, result.problem); });
            if (played && play->into) goAfter(run, judge, result, play->goAfterDrop);
        }
    }

    static void goAfter(LevelRun& run, RunJudge& judge, RunResult& into, double goAfterDrop) {
        run.waitAfterLastDrop(goAfterDrop);
        into = run.go();
        into.findings = judge.findings();
    }

    const LevelCase& level_;
    RunTrace& trace_;
    LevelReport& report_;
    bool copies_;
    // With copies: the level loaded and settled once, and its judge.
    std::optional<RunJudge> judge_;
    std::optional<LevelRun> run_;
    bool loaded_ = false;
    std::string loadProblem_;
};

// What a careless player does before finding the solution: the first belt
// let go far off the screen, then flicked onto its buckle in 0.05 s, and
// (where it can be taken out again) let go off the screen once more and
// dragged the straight way through the cargo onto its buckle; the second
// belt dropped on the first one's buckle in use, then every other belt
// dragged the straight way onto its buckle; then the solution: every belt
// that can be taken out again let go off the screen, so that it glides home,
// and laid over the cargo as in the solution (the others stay as they are,
// in their buckles).
bool carelessInput(LevelRun& run, const std::vector<Plug>& solution, std::string& problem) {
    if (solution.empty()) return true;
    const Plug& first = solution.front();
    if (!run.releaseOffScreen(first.belt, problem) || !run.plug(first, problem, LevelRun::Drag::Flick)) return false;
    if (run.pressable(first.belt) &&
        (!run.releaseOffScreen(first.belt, problem) || !run.plug(first, problem, LevelRun::Drag::Straight))) {
        return false;
    }
    if (solution.size() > 1 && !run.dropOnUsed(solution[1].belt, first.buckle, problem)) return false;
    for (size_t i = 1; i < solution.size(); ++i) {
        if (!run.plug(solution[i], problem, LevelRun::Drag::Straight)) return false;
    }
    for (const Plug& p : solution) {
        if (!run.pressable(p.belt) && run.plugged(p)) continue;
        if (!run.releaseOffScreen(p.belt, problem) || !run.plug(p, problem)) return false;
    }
    return true;
}

// Two buckles closer than this are one place for a belt: the car's two middle
// hip buckles, 12 cm apart, where a belt crossing its dummy holds the same
// in either (ratchets stand at least 0.5 m apart).
constexpr float kSameSpot = 0.15f;

// The other buckles a belt end may go into by mistake, nearest to its own first;
// with `apart`, only those at least that far from its own.
std::vector<LevelRun::Buckle> otherBuckles(const LevelRun& run, const Plug& plug, float apart = 0) {
    std::vector<LevelRun::Buckle> all = run.buckles(), others;
    const auto own = std::find_if(all.begin(), all.end(), [&](const auto& b) { return b.path == plug.buckle; });
    const engine::Vec3 at = own == all.end() ? engine::Vec3(0) : own->position;
    for (const LevelRun::Buckle& b : all) {
        if (b.path != plug.buckle && glm::length(b.position - at) >= apart) others.push_back(b);
    }
    std::stable_sort(others.begin(), others.end(), [&](const auto& a, const auto& b) {
        return glm::length(a.position - at) < glm::length(b.position - at);
    });
    return others;
}

// Plugs the belt into the nearest other free buckle at least `apart` from its
// own that its rope reaches (the end glides home from each it does not);
// false when none takes it.
bool plugElsewhere(LevelRun& run, const Plug& plug, float apart = 0) {
    for (const LevelRun::Buckle& b : otherBuckles(run, plug, apart)) {
        if (b.used) continue;
        std::string refused;
        if (run.plug({plug.belt, b.path}, refused, LevelRun::Drag::High)) return true;
        run.waitAfterLastDrop(LevelRun::kReturnSeconds);
    }
    return false;
}

// One belt of the solution laid in a style.
bool layInStyle(LevelRun& run, const Plug& p, Style style, std::string& problem) {
    switch (style) {
        case Style::Lifted: return run.plug(p, problem, LevelRun::Drag::High);
        case Style::Straight: return run.plug(p, problem, LevelRun::Drag::Straight);
        case Style::Looped: return run.plug(p, problem, LevelRun::Drag::Looped);
        case Style::WrongFirst: {
            // Into the nearest other free buckle, else onto one in use (which refuses it).
            const std::vector<LevelRun::Buckle> others = otherBuckles(run, p);
            if (!plugElsewhere(run, p) && !others.empty() && !run.dropOnUsed(p.belt, others.front().path, problem)) {
                return false;
            }
            return run.plug(p, problem, LevelRun::Drag::High);
        }
    }
    return false;
}

LevelReport checkLevel(const LevelCase& level, RunTrace& trace, bool tracing) {
    const auto started = std::chrono::steady_clock::now();
    LevelReport report;
    if (!level.error.empty()) {
        report.error = level.error;
        return report;
    }
    // The solution's belts one by one (but the one at `skip`), each laid by
    // `lay` in a step of its own named by `how`: the plays that leave one out
    // share the steps before it with the plays that lay them all, in the
    // checker's own drag or in a style.
    using Lay = std::function<bool(LevelRun&, const Plug&, std::string&)>;
    const auto beltSteps = [&](const std::string& how, const Lay& lay, std::optional<size_t> skip) {
        std::vector<Step> steps;
        for (size_t i = 0; i < level.solution.size(); ++i) {
            if (i == skip) continue;
            const Plug& p = level.solution[i];
            steps.push_back({how + " " + p.belt + " into " + p.buckle,
                             [&p, lay](LevelRun& run, std::string& problem) { return lay(run, p, problem); }});
        }
        return steps;
    };
    const auto plugSteps = [&](std::optional<size_t> skip) {
        return beltSteps(
            "plug", [](LevelRun& run, const Plug& p, std::string& problem) { return run.plug(p, problem); }, skip);
    };
    const auto styleSteps = [&](size_t style, std::optional<size_t> skip) {
        return beltSteps(
            kStyleNames[style],
            [style](LevelRun& run, const Plug& p, std::string& problem) {
                return layInStyle(run, p, kStyles[style], problem);
            },
            skip);
    };
    const auto only = [](std::string name, std::function<bool(LevelRun&, std::string&)> run) {
        return std::vector<Step>{{std::move(name), std::move(run)}};
    };
    std::vector<Play> list;
    list.push_back({"solution", plugSteps(std::nullopt), [](LevelReport& r) -> RunResult& { return r.solution; }});
    list.push_back({"none", {}, [](LevelReport& r) -> RunResult& { return r.none; }});
    report.missing.resize(level.solution.size());
    report.missingStyles.resize(level.solution.size() * kMissingStylePlays);
    for (size_t skip = 0; skip < level.solution.size(); ++skip) {
        const std::string without = "without " + level.solution[skip].belt;
        list.push_back({without, plugSteps(skip), [skip](LevelReport& r) -> RunResult& { return r.missing[skip]; }});
        // Every belt is needed however the others are laid.
        for (size_t style = 0; style < std::size(kStyles); ++style) {
            const size_t i = skip * kMissingStylePlays + style;
            list.push_back({without + ", " + stylePlayName(style, kGoAfterDrop[0]), styleSteps(style, skip),
                            [i](LevelReport& r) -> RunResult& { return r.missingStyles[i]; }, kGoAfterDrop[0]});
        }
    }
    list.push_back({"careless",
                    only("careless", [&](LevelRun& run,
                                         std::string& problem) { return carelessInput(run, level.solution, problem); }),
                    [](LevelReport& r) -> RunResult& { return r.careless; }});
    report.styles.resize(kStylePlays);
    for (size_t style = 0; style < std::size(kStyles); ++style) {
        for (size_t t = 0; t < std::size(kGoAfterDrop); ++t) {
            const size_t i = style * std::size(kGoAfterDrop) + t;
            list.push_back({stylePlayName(i), styleSteps(style, std::nullopt),
                            [i](LevelReport& r) -> RunResult& { return r.styles[i]; }, kGoAfterDrop[t]});
        }
    }
    // Every plugged end can be taken out again: pressed and dragged off, it
    // leaves its buckle. Played to Go only.
    std::vector<Step> takeOut = plugSteps(std::nullopt);
    takeOut.push_back({"take out", [&](LevelRun& run, std::string&) {
                           for (const Plug& p : level.solution) {
                               if (!run.takeOut(p)) report.stuck.push_back(p.buckle);
                           }
                           return true;
                       }});
    list.push_back({"take out", takeOut, {}});
    // Each solution belt in some other free buckle, not one beside its own:
    // played on only when one found one.
    list.push_back({"other buckles",
                    only("other buckles",
                         [&](LevelRun& run, std::string&) {
                             for (const Plug& p : level.solution)
                                 report.otherPlaced += plugElsewhere(run, p, kSameSpot);
                             return report.otherPlaced > 0;
                         }),
                    [](LevelReport& r) -> RunResult& { return r.other; }});
    LevelPlays(level, trace, report, !tracing).playAll(list);
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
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

// The body that lost the run: the first to reach the ground, else the first
// found off the vehicle at the verdict.
std::string lostBodyOf(const RunResult& r) {
    if (!r.lostBody.empty()) return r.lostBody;
    return r.findings.offVehicle.empty() ? "" : r.findings.offVehicle.front();
}

std::string describe(const RunResult& r) {
    if (!r.problem.empty()) return "ERROR";
    if (r.won) return "won";
    if (!r.lost) return "unfinished";
    char text[64];
    if (r.lostBody.empty()) {
        std::snprintf(text, sizeof text, "lost off %s", bodyName(lostBodyOf(r)).c_str());
    } else {
        std::snprintf(text, sizeof text, "lost %.2fs %s", r.lossSeconds, bodyName(r.lostBody).c_str());
    }
    return text;
}

std::string missingColumn(const LevelReport& r) {
    if (r.missing.empty()) return "-";
    std::string text;
    for (size_t i = 0; i < r.missing.size(); ++i) {
        const RunResult& m = r.missing[i];
        if (!text.empty()) text += ",";
        text += !m.problem.empty() ? "ERROR" : r.wonWithout(i) ? "WON" : m.lost ? "lost" : "unfinished";
    }
    return text;
}

std::string withoutTrailingSpaces(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The header and a level's row leave out the seconds column, which only the
// terminal shows: it varies from run to run, the rest is the outcome.
std::string headerCells() {
    return formatted("%-8s  %-9s %5s  %-24s %-24s %-14s %-9s %3s %6s %6s  %-11s %6s %6s %-6s %5s", "level", "name",
                     "belts", "solution", "none", "each-missing", "careless", "off", "moved", "glitch", "styles",
                     "inside", "launch", "other", "stuck");
}

std::string rowCells(const LevelCase& c, const LevelReport& r) {
    const std::string belts = engine::format("{0}/{1}", c.solution.size(), r.belts);
    const std::string moved = formatted("%.1fcm", double(r.mostMoved().findings.moved) * 100);
    std::string styles;
    for (size_t i = 0; i < r.styles.size(); ++i) {
        if (i && i % std::size(kGoAfterDrop) == 0) styles += ' ';
        styles += failureMark(r.styles[i]);
    }
    const char* other = !r.otherPlaced ? "-" : !r.other.problem.empty() ? "ERROR" : r.other.won ? "WON" : "lost";
    return formatted("%-8s  %-9s %5s  %-24s %-24s %-14s %-9s %3zu %6s %6d  %-11s %6d %6d %-6s %5zu", c.key().c_str(),
                     c.name.c_str(), belts.c_str(), describe(r.solution).c_str(), describe(r.none).c_str(),
                     missingColumn(r).c_str(), describe(r.careless).substr(0, 9).c_str(), r.offPlace(), moved.c_str(),
                     r.glitches(), styles.c_str(), r.ropeInsidePlays(), r.launchPlays(), other, r.stuck.size());
}

// The lines under a level's row that say what went wrong or is worth a look.
std::string rowNotes(const LevelCase& c, const LevelReport& r) {
    std::string text;
    auto note = [&](const std::string& what, const RunResult& run) {
        if (!run.problem.empty()) text += formatted("       %s: %s\n", what.c_str(), run.problem.c_str());
        if (run.glitched()) {
            text += formatted("       %s: glitch, %s reached %.0f m/s\n", what.c_str(), run.peakBody.c_str(),
                              double(run.peakSpeed));
        }
        for (const std::string& g : run.findings.glitches)
            text += formatted("       %s: glitch, %s\n", what.c_str(), g.c_str());
    };
    if (!r.error.empty()) text += formatted("       error: %s\n", r.error.c_str());
    note("solution", r.solution);
    if (r.solution.lost) {
        text += formatted("       solution lost: %s %s\n", lostBodyOf(r.solution).c_str(),
                          r.solution.lostBody.empty() ? "was off the vehicle at the verdict" : "reached the ground");
    }
    for (const std::string& piece : r.solution.findings.offPlace) {
        text += formatted("       solution: %s from where it was at Go\n", piece.c_str());
    }
    if (r.solution.won) {
        for (const std::string& body : r.solution.findings.onGround) {
            text += formatted("       solution: %s touched the ground\n", body.c_str());
        }
    }
    note("none", r.none);
    if (r.none.won) text += "       none: won with no belt buckled\n";
    if (r.none.lost && r.none.findings.onGround.empty()) text += "       none: lost with nothing on the ground\n";
    // A win without a belt, with the pieces it let slide farther than a strapped one may.
    auto stillWon = [&](const std::string& what, const RunResult& run) {
        note(what, run);
        if (!run.won) return;
        std::string off;
        for (const std::string& piece : run.findings.displaced) off += (off.empty() ? "; off place " : ", ") + piece;
        text += formatted("       %s: still won%s\n", what.c_str(), off.c_str());
    };
    for (size_t i = 0; i < r.missing.size(); ++i) {
        const std::string what = "without " + c.solution[i].belt;
        stillWon(what, r.missing[i]);
        for (size_t style = 0; style < kMissingStylePlays; ++style) {
            stillWon(what + ", " + stylePlayName(style, kGoAfterDrop[0]),
                     r.missingStyles[i * kMissingStylePlays + style]);
        }
    }
    note("careless", r.careless);
    if (r.lostAfterCarelessInput()) {
        text += formatted("       careless: %s after careless input and the solution\n", describe(r.careless).c_str());
    }
    // Each failing style play on a line of its own, with all it showed.
    auto failures = [](const RunResult& run) {
        std::vector<std::string> what;
        if (!run.problem.empty()) what.push_back(run.problem);
        if (run.problem.empty() && !run.won) what.push_back(describe(run));
        for (const std::string& l : run.findings.launched) what.push_back("launched " + l);
        if (run.findings.ropeInside > 0) what.push_back("rope " + run.findings.ropeInsideAt + " deep");
        if (run.won) {
            for (const std::string& piece : run.findings.displaced) what.push_back("off place " + piece);
        }
        std::string joined;
        for (const std::string& w : what) joined += (joined.empty() ? "" : "; ") + w;
        return joined;
    };
    for (size_t i = 0; i < r.styles.size(); ++i) {
        note(stylePlayName(i), r.styles[i]);
        if (const std::string f = failures(r.styles[i]); !f.empty()) {
            text += formatted("       %s: %s\n", stylePlayName(i).c_str(), f.c_str());
        }
    }
    for (const std::string& buckle : r.stuck)
        text += formatted("       %s: its plugged end cannot be taken out\n", buckle.c_str());
    if (r.otherPlaced) {
        note("other buckles", r.other);
        if (r.other.won)
            text += formatted("       other buckles: still won with %d belts in other buckles\n", r.otherPlaced);
    }
    // Launches and ropes inside in the other plays.
    std::vector<std::pair<std::string, const RunResult*>> rest{{"solution", &r.solution}, {"none", &r.none}};
    for (size_t i = 0; i < r.missing.size(); ++i) rest.emplace_back("without " + c.solution[i].belt, &r.missing[i]);
    rest.emplace_back("careless", &r.careless);
    if (r.otherPlaced) rest.emplace_back("other buckles", &r.other);
    for (const auto& [what, run] : rest) {
        for (const std::string& l : run->findings.launched)
            text += formatted("       %s: launched %s\n", what.c_str(), l.c_str());
        if (run->findings.ropeInside > 0) {
            text += formatted("       %s: rope %s deep at Go\n", what.c_str(), run->findings.ropeInsideAt.c_str());
        }
    }
    return text;
}

// ---- the golden table ------------------------------------------------------

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        from = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The lines only one side has, "-" for the committed table and "+" for this
// run, in order (a longest common subsequence of lines; the tables are short).
std::string lineDiff(const std::string& committed, const std::string& now) {
    const std::vector<std::string> a = linesOf(committed), b = linesOf(now);
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;) {
        for (size_t j = b.size(); j-- > 0;) {
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    std::string diff;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i, ++j;
        } else if (i < a.size() && (j == b.size() || common[i + 1][j] >= common[i][j + 1])) {
            diff += "-" + a[i++] + "\n";
        } else {
            diff += "+" + b[j++] + "\n";
        }
    }
    return diff;
}

// Writes or compares the outcomes; false when they differ or the file fails.
bool keepGolden(const GoldenTable& golden, const std::string& outcomes) {
    namespace fs = std::filesystem;
    if (golden.update) {
        const fs::path temporary = golden.path + ".tmp";
        std::ofstream(temporary, std::ios::binary) << outcomes;
        std::error_code error;
        fs::rename(temporary, golden.path, error);
        if (error) {
            std::printf("cinch: the level outcomes could not be written to %s (%s)\n", golden.path.c_str(),
                        error.message().c_str());
            return false;
        }
        std::printf("wrote the level outcomes to %s\n", golden.path.c_str());
        return true;
    }
    std::ifstream file(golden.path, std::ios::binary);
    if (!file) {
        std::printf("cinch: no level outcomes to compare with at %s (write them with --update-golden)\n",
                    golden.path.c_str());
        return false;
    }
    const std::string committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (committed == outcomes) {
        std::printf("level outcomes as in %s\n", golden.path.c_str());
        return true;
    }
    std::printf("level outcomes differ from %s (- there, + now):\n%s", golden.path.c_str(),
                lineDiff(committed, outcomes).c_str());
    std::printf(
        "if the change is meant, write them again: cinch --headless --check-levels --golden %s "
        "--update-golden\n",
        golden.path.c_str());
    return false;
}

// ---- child processes -------------------------------------------------------

std::string traceFileIn(const std::string& dataFolder) { return dataFolder + "/trace.jsonl"; }

// Runs in a forked child: a game set up from scratch, the level checked, the
// report written to `fd` as one JSON text. The engine keeps process-wide
// state and runs on one thread, so each level gets a process of its own.
[[noreturn]] void childMain(const LevelCase& level, int fd, const std::string& dataFolder, bool tracing) {
    engine::Log::setConsoleEnabled(false);
    engine::Paths::setDataFolder(dataFolder);
    // No sound device: the plays run in copies of this process (inCopy),
    // which SDL's audio thread would not be in, its lock perhaps held.
    setenv("SDL_AUDIODRIVER", "none", 1);
    setUpGame(true, DesktopHostSettings{});
    engine::Log::setFileSink({});
    LevelRun::keepAssets(true);  // the level's plays share the pictures decoded once
    RunTrace trace;
    TraceFile file;
    std::string error;
    bool traceWritten = !tracing || file.open(traceFileIn(dataFolder), trace, error);
    const std::string text = checkLevel(level, trace, tracing).toJson().dump();
    traceWritten = file.close() && traceWritten;  // _exit() below flushes nothing
    engine::RegularFile::writeAll(fd, text);
    ::close(fd);
    // No teardown: nothing of this process is kept, and the parent waits.
    ::_exit(traceWritten ? 0 : kTraceNotWritten);
}

struct Child {
    pid_t pid;
    int fd;
    size_t index;
    std::chrono::steady_clock::time_point started;
    std::string output;
    bool stopped = false;  // killed for taking too long
    bool traceWritten = true;
};

// Starts the check of `level` in a child process; false when no process
// could be made (the reason in `error`).
bool startChild(const LevelCase& level, size_t index, const std::string& dataFolder, bool tracing,
                std::vector<Child>& running, std::string& error) {
    int fds[2];
    if (::pipe(fds) != 0) {
        error = engine::format("no pipe for a child process ({0})", std::strerror(errno));
        return false;
    }
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = engine::format("no child process ({0})", std::strerror(errno));
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        StopSignals::restoreDefaultsInChild(parent);
        ::close(fds[0]);
        // Nothing may unwind into the parent's code copied here: its scratch
        // folder would be removed under the other children.
        try {
            childMain(level, fds[1], dataFolder, tracing);
        } catch (...) {
        }
        ::_exit(1);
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

// A stop signal: the children are killed and waited for, none is left running.
void stopChildren(std::vector<Child>& running) {
    for (Child& c : running) ::kill(c.pid, SIGKILL);
    for (Child& c : running) {
        ::close(c.fd);
        while (::waitpid(c.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    running.clear();
}

LevelReport collect(Child& child) {
    ::close(child.fd);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    child.traceWritten = !(WIFEXITED(status) && WEXITSTATUS(status) == kTraceNotWritten);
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

struct EndedChild {
    size_t index;
    LevelReport report;
    bool traceWritten;
};

// Reads what the ready children wrote; returns the reports of those that ended.
std::vector<EndedChild> readChildren(std::vector<Child>& running) {
    std::vector<pollfd> polls;
    for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
    std::vector<EndedChild> ended;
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
        // Left to right: collect() learns whether the trace was written.
        ended.push_back({c.index, collect(c), c.traceWritten});
        running.erase(running.begin() + long(i));
    }
    return ended;
}

// Appends the child's trace of a level to the whole check's trace file;
// false when it could not be read or written whole (the reason in `error`).
// A child that ended before its trace began (a crash: the level's row says
// so) has none to append.
bool appendTrace(const std::filesystem::path& from, std::FILE* to, std::string& error) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return true;
    char buffer[1 << 16];
    bool written = true;
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, in)) {
        if (std::fwrite(buffer, 1, n, to) != n) {
            error = std::strerror(errno);
            written = false;
            break;
        }
    }
    if (written && std::ferror(in)) {
        error = engine::format("the trace of a level could not be read from {0}", from.string());
        written = false;
    }
    std::fclose(in);
    return written;
}

}  // namespace

int runLevelChecker(const std::vector<ModeLevel>& levels, const GoldenTable& golden, const std::string& tracePath) {
    std::string error;
    engine::Log::setConsoleEnabled(false);
    const std::vector<LevelCase> cases = LevelCase::readList(levels, error);
    engine::Log::setConsoleEnabled(true);
    if (!error.empty()) {
        std::fprintf(stderr, "cinch: %s\n", error.c_str());
        return 1;
    }
    // Asking for a level the list does not have is a mistake in the flags.
    for (const LevelCase& c : cases) {
        if (c.outsideList) {
            std::fprintf(stderr, "cinch: --levels: %s\n", c.error.c_str());
            return 2;
        }
    }
    // The children's saves, logs and traces, away from the player's; each
    // child has a folder in it.
    const ScratchFolder scratch("cinch-check");
    if (!scratch.made()) {
        std::fprintf(stderr, "cinch: %s\n", scratch.error().c_str());
        return 1;
    }
    auto folderOf = [&](size_t index) { return scratch.path() + "/" + std::to_string(index); };
    std::FILE* trace = nullptr;
    if (!tracePath.empty() && !(trace = std::fopen(tracePath.c_str(), "wb"))) {
        std::fprintf(stderr, "cinch: %s: cannot be written (%s)\n", tracePath.c_str(), std::strerror(errno));
        return 2;
    }
    // The first failure of the tool itself (no child process, a trace not
    // written) stops the check; it is said once, never as a level's fault.
    std::string toolError;

    const long cores = usableCores();
    const bool terminal = ::isatty(STDOUT_FILENO);
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::optional<LevelReport>> reports(cases.size());
    std::vector<Child> running;
    // Fewer at once when the process limit allows no more.
    size_t parallel = size_t(cores);
    size_t next = 0, printed = 0, done = 0;
    // A level takes the longer the more belts its solution has: those start
    // first, so that the last to end is a short one. Rows still come in level order.
    std::vector<size_t> order(cases.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return cases[a].solution.size() > cases[b].solution.size(); });

    std::printf("%s %5s\n", headerCells().c_str(), "sec");
    std::fflush(stdout);
    std::string outcomes = withoutTrailingSpaces(headerCells()) + "\n";
    int stopSignal = 0;
    while (done < cases.size()) {
        if ((stopSignal = StopSignals::received())) break;
        while (running.size() < parallel && next < cases.size()) {
            std::string failure;
            const size_t level = order[next];
            if (!startChild(cases[level], level, folderOf(level), trace != nullptr, running, failure)) {
                parallel = running.size();
                if (running.empty()) toolError = "the level check cannot go on: " + failure;
                break;
            }
            ++next;
        }
        if (!toolError.empty()) break;
        if (terminal) {
            std::printf("\r  checking: %zu of %zu levels done, %zu running", done, cases.size(), running.size());
            std::fflush(stdout);
        }
        auto ended = readChildren(running);
        if (terminal) std::printf("\r%-60s\r", "");
        // A Ctrl-C reaches the children too: what they left is no report.
        if ((stopSignal = StopSignals::received())) break;
        for (EndedChild& child : ended) {
            reports[child.index] = std::move(child.report);
            if (!child.traceWritten && toolError.empty()) {
                toolError = engine::format("{0}: cannot be written (a level's trace could not be kept in {1})",
                                           tracePath, scratch.path());
            }
            ++done;
        }
        // Rows in level order, each as soon as the ones before it are in.
        for (; printed < cases.size() && reports[printed]; ++printed) {
            const LevelCase& level = cases[printed];
            const LevelReport& report = *reports[printed];
            const std::string cells = rowCells(level, report), notes = rowNotes(level, report);
            std::printf("%s %5.1f\n%s", cells.c_str(), report.seconds, notes.c_str());
            outcomes += withoutTrailingSpaces(cells) + "\n" + notes;
            if (trace && toolError.empty() && !appendTrace(traceFileIn(folderOf(printed)), trace, error)) {
                toolError = engine::format("{0}: cannot be written ({1})", tracePath, error);
            }
        }
        std::fflush(stdout);
    }
    if (trace) {
        const bool failed = std::ferror(trace) != 0;
        if ((std::fclose(trace) != 0 || failed) && toolError.empty()) {
            toolError = engine::format("{0}: cannot be written ({1})", tracePath, std::strerror(errno));
        }
    }
    if (!toolError.empty()) {
        stopChildren(running);
        std::fprintf(stderr, "cinch: %s\n", toolError.c_str());
        return 1;
    }
    if (stopSignal) {
        stopChildren(running);
        std::printf("stopped by %s: %zu of %zu levels checked\n", StopSignals::name(stopSignal), printed, cases.size());
        return StopSignals::exitCode(stopSignal);
    }
    int broken = 0, stillWon = 0, carelessLost = 0, glitched = 0, offPlace = 0, moved = 0;
    int styleFailing = 0, ropeInside = 0, launched = 0, otherWon = 0, stuck = 0;
    int failingStyle[std::size(kStyles)] = {};
    for (const auto& r : reports) {
        broken += r->broken();
        stillWon += r->stillWonWithoutABelt();
        carelessLost += r->lostAfterCarelessInput();
        glitched += r->glitches() > 0;
        offPlace += r->offPlace() > 0;
        moved += r->movedBeforeGo();
        bool failing = false;
        for (size_t style = 0; style < std::size(kStyles); ++style) {
            const bool fails = r->failsStyle(style);
            failingStyle[style] += fails;
            failing = failing || fails;
        }
        styleFailing += failing;
        ropeInside += r->ropeInsidePlays() > 0;
        launched += r->launchPlays() > 0;
        otherWon += r->wonInOtherBuckles();
        stuck += !r->stuck.empty();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string summary = formatted(
        "checked %zu levels: %d broken, %d still won with a solution belt missing, %d lost with the solution after "
        "careless input, %d with a glitch, %d with a piece off its place in a solution win, %d with a body moved "
        "before Go, %d failing a drag style (%s %d, %s %d, %s %d, %s %d), %d with a rope inside a body at Go, %d "
        "with a launch at Go, %d won with the belts in other buckles, %d with a plugged end that cannot be taken out",
        cases.size(), broken, stillWon, carelessLost, glitched, offPlace, moved, styleFailing, kStyleNames[0],
        failingStyle[0], kStyleNames[1], failingStyle[1], kStyleNames[2], failingStyle[2], kStyleNames[3],
        failingStyle[3], ropeInside, launched, otherWon, stuck);
    std::printf("%s; %.1f s on %ld cores\n", summary.c_str(), seconds, cores);
    outcomes += summary + "\n";
    const bool goldenKept = golden.path.empty() || keepGolden(golden, outcomes);
    return broken || glitched || moved || !goldenKept ? 1 : 0;
}

}  // namespace cinch
