// What the level checker costs per level: `cinch --headless --check-levels
// --levels truck:N` run as a designer runs it, one level at a time (the checker
// forks one child per level and plays the solution, no belts and each
// missing belt in it), for the smallest and the biggest level of each mode,
// and the whole list spread over every core. The cinch binary sits next to
// this benchmark in the build folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/BenchMain.h"

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string cinchPath() { return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "cinch").string(); }

// Runs the checker with its table going to /dev/null; the exit code.
int runChecker(const std::string& levels) {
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
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void checkLevels(benchmark::State& state, const std::string& levels) {
    for (auto _ : state) {
        if (const int code = runChecker(levels); code != 0) {
            state.SkipWithError(("cinch --check-levels exited with " + std::to_string(code)).c_str());
            break;
        }
    }
}

void BM_CheckOneLevel(benchmark::State& state, const std::string& level) { checkLevels(state, level); }
// Level 1 and level 20 of each mode: the first and the busiest.
BENCHMARK_CAPTURE(BM_CheckOneLevel, truck:1, "truck:1")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckOneLevel, truck:20, "truck:20")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckOneLevel, car:1, "car:1")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CheckOneLevel, car:20, "car:20")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CheckAllLevels(benchmark::State& state) { checkLevels(state, ""); }
BENCHMARK(BM_CheckAllLevels)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

CINCH_BENCHMARK_MAIN()
