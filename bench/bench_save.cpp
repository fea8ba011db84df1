// The player record's save round trip: serialise, write atomically to the
// data folder, read back and parse, as a quit and the next start do.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/BenchMain.h"
#include "engine/platform/Storage.h"
#include "game/data/PlayerData.h"
#include "game/data/PlayerDataJson.h"

namespace {

std::string makeDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cinch-bench-XXXXXX").string();
    return mkdtemp(pattern.data());
}

// A record as a player has it after a while: both maps filled.
void fill(PlayerDataParam& record) {
    record._TotalTime = 5400;
    record._level = 40;
    for (int i = 1; i <= 20; ++i) {
        record.LevelStartOnceDict["CarOutSide" + std::to_string(i)] = i;
        record.LevelStartOnceDict["CarInSide" + std::to_string(i)] = i;
    }
    for (const char* t : {"Time10s", "Time30s", "Time1m", "Time2m", "Time30m", "Time1h"}) record.TimeEventDict[t] = t;
}

void BM_SaveRoundTrip(benchmark::State& state) {
    const std::string folder = makeDataFolder();
    engine::Paths::setDataFolder(folder);
    PlayerData::ResetInstance();
    fill(PlayerData::Instance()->playerData);
    for (auto _ : state) {
        PlayerData::Instance()->SavePlayerData();
        PlayerData::ResetInstance();
        benchmark::DoNotOptimize(PlayerData::Instance()->CurLevel());
    }
    state.counters["bytes"] = double(PlayerDataJson::write(PlayerData::Instance()->playerData).size());
    PlayerData::ResetInstance();
    engine::Paths::setDataFolder("");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveRoundTrip)->Unit(benchmark::kMicrosecond);

// A save grown large: range(0) keys in TimeEventDict and as many level keys
// (a player who started that many levels). The writer once inserted members
// one by one into an ordered object, which is quadratic: 100,000 keys made a
// quit take 9.5 s.
void fillLarge(PlayerDataParam& record, int keys) {
    for (int i = 0; i < keys; ++i) {
        const std::string name = "Time" + std::to_string(i) + "s";
        record.TimeEventDict[name] = name;
        record.LevelStartOnceDict["CarOutSide" + std::to_string(i + 1)] = i + 1;
    }
}

void BM_SaveLargeRecord(benchmark::State& state) {
    const std::string folder = makeDataFolder();
    engine::Paths::setDataFolder(folder);
    PlayerData::ResetInstance();
    fillLarge(PlayerData::Instance()->playerData, int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PlayerData::Instance()->SavePlayerData());
    state.counters["bytes"] = double(std::filesystem::file_size(folder + "/PlayerData"));
    PlayerData::ResetInstance();
    engine::Paths::setDataFolder("");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveLargeRecord)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadLargeRecord(benchmark::State& state) {
    const std::string folder = makeDataFolder();
    engine::Paths::setDataFolder(folder);
    PlayerData::ResetInstance();
    fillLarge(PlayerData::Instance()->playerData, int(state.range(0)));
    PlayerData::Instance()->SavePlayerData();
    for (auto _ : state) {
        PlayerData::ResetInstance();
        benchmark::DoNotOptimize(PlayerData::Instance()->CurLevel());
    }
    PlayerData::ResetInstance();
    engine::Paths::setDataFolder("");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadLargeRecord)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

CINCH_BENCHMARK_MAIN()
