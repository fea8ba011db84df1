// What the level checker costs per level: `cinch --headless --check-levels
// --levels truck:N` run as a designer runs it, one level at a time (the checker
// forks one child per level and plays the solution, no belts and each
// missing belt in it), for the smallest and the biggest level of each mode,
// and the whole list spread over every core and over two (as on a small CI
// machine). Each says the processor time of the whole process tree
// (cpu_seconds), which load on a shared machine changes far less than the
// wall time. The cinch binary sits next to this benchmark in the build folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/BenchMain.h"

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string cinchPath() { return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "cinch").string(); }

// Runs the checker with its table going to /dev/null; the exit code, and
// the processor seconds of it and its children in `cpuSeconds`.
int runChecker(const std::string& levels, double& cpuSeconds) {
    std::vector<std::string> args{cinchPath(), "--headless", "--check-levels"};
    if (!levels.empty()) {
        args.push_back("--levels");
        args.push_back(levels);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    rusage used{};
    wait4(pid, &status, 0, &used);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    cpuSeconds = seconds(used.ru_utime) + seconds(used.ru_stime);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void checkLevels(benchmark::State& state, const std::string& levels) {
    double cpu = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (const int code = runChecker(levels, seconds); code != 0) {
            state.SkipWithError(("cinch --check-levels exited with " + std::to_string(code)).c_str());
            break;
        }
        cpu += seconds;
    }
    if (state.iterations() > 0) state.counters["cpu_seconds"] = cpu / double(state.iterations());
}

void BM_CheckOneLevel(benchmark::State& state, const std::string& level) { checkLevels(state, level); }
// Level 1 and level 20 of each mode: the first and the busiest.
BENCHMARK_CAPTURE(BM_CheckOneLevel, truck : 1, "truck:1")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckOneLevel, truck : 20, "truck:20")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckOneLevel, car : 1, "car:1")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckOneLevel, car : 20, "car:20")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CheckAllLevels(benchmark::State& state) { checkLevels(state, ""); }
BENCHMARK(BM_CheckAllLevels)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The whole list on the first two cores this process may use; the checker
// (a child, which inherits them) then runs two levels at a time.
void BM_CheckAllLevelsOnTwoCores(benchmark::State& state) {
    cpu_set_t all, two;
    CPU_ZERO(&all);
    CPU_ZERO(&two);
    sched_getaffinity(0, sizeof all, &all);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &two);
            ++kept;
        }
    }
    if (CPU_COUNT(&two) < 2) {
        state.SkipWithError("fewer than two cores");
        return;
    }
    sched_setaffinity(0, sizeof two, &two);
    checkLevels(state, "");
    sched_setaffinity(0, sizeof all, &all);
}
BENCHMARK(BM_CheckAllLevelsOnTwoCores)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

CINCH_BENCHMARK_MAIN()
