// A whole shipped level run through the real game code: the game scene
// (Scenes/Game: camera, anchors, panels) loaded through the scene manager,
// the level placed by LevelService from assets/Prefabs/Level/, its recorded
// solution (<name>.solution.json) buckled by pointer drags as a player does
// it, then Go and 350 fixed frames of 0.02 s: the 5 s drive, the braking and
// the 7 s verdict. Only those 350 frames are timed; the argument is the
// level's entry in the level list (1-20 out-car, 21-40 in-car).
//   ./bench_level_run --benchmark_filter='/40'
// The set-up is the headless game's (app/GameSetup.cpp) less sound and the
// window, with the recording test host in place of the desktop one.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rope.h"
#include "engine/platform/Storage.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RopeRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponents.h"
#include "game/data/PlayerData.h"
#include "game/framework/FrameworkTypes.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/LevelConfig_DataConfig.h"
#include "game/gameplay/LevelService.h"
#include "game/host/TestHost.h"
#include "game/ui/PanelTypes.h"

namespace {

constexpr int kGameScene = 1;
constexpr int kRunFrames = 350;
// The pointer moves at most this far per frame, and a strap is carried this
// high over the cargo, as in the level checker.
constexpr float kDragStep = 0.12f;
constexpr float kLiftClearance = 0.6f;

void frame() { engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime); }

void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

// The game's systems, made once per process as the app does.
struct Game {
    std::string dataFolder;
    engine::TweenSystem tweens;
    engine::ui::UISystem ui;

    Game() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cinch-bench-XXXXXX").string();
        dataFolder = mkdtemp(pattern.data());
        engine::Log::setConsoleEnabled(false);
        engine::Paths::setDataFolder(dataFolder);
        engine::Screen::setSize(1080, 1920);
        engine::AssetSystem::initialise();
        engine::ui::registerUiComponents();
        engine::registerPhysicsComponents();
        engine::registerRenderComponents();
        registerFrameworkTypes();
        registerGameplayTypes();
        registerPanelTypes();
        // What app/GameSetup.cpp connects: a belt's collider is built from
        // its rope's tube, so without this a buckled belt holds nothing.
        engine::RopeRenderer::setPointSource([](const engine::GameObject& object) -> const std::vector<engine::Vec3>* {
            const engine::Rope* rope = object.getComponent<engine::Rope>();
            return rope ? &rope->points() : nullptr;
        });
        engine::MeshCollider::setMeshProvider([](const engine::GameObject& object) {
            std::vector<engine::Vec3> vertices;
            if (auto* renderer = object.getComponent<engine::MeshRenderer>()) {
                for (const auto& v : renderer->meshData().vertices) vertices.push_back(v.position);
            }
            return vertices;
        });
        engine::Runtime::get().addSystem(&tweens);
        engine::PhysicsWorld::get();
        engine::Runtime::get().addSystem(&ui);
        TestHost::install();
    }

    ~Game() {
        engine::Runtime::get().reset();
        engine::Runtime::get().removeSystem(&tweens);
        engine::Runtime::get().removeSystem(&ui);
        TestHost::uninstall();
        engine::Paths::setDataFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder, ignored);
    }
};

struct Plug {
    std::string belt, buckle;
};

struct Level {
    std::string name;
    bool inCar = false;
    int levelNumber = 0;
    std::vector<Plug> solution;
};

// The level list entry as LevelService will pick it, and its solution.
bool readLevel(int entry, Level& level, std::string& error) {
    const auto list = engine::Resources::load<LevelConfig_DataConfig>("Data/AssetConfig/LevelConfig");
    if (!list) {
        error = "no level list";
        return false;
    }
    const int half = int(list->LevelConfig_DefaultConfigList.size() / 2);
    if (entry < 1 || entry > 2 * half) {
        error = "no entry " + std::to_string(entry);
        return false;
    }
    level.name = list->LevelConfig_DefaultConfigList[size_t(entry - 1)].name;
    level.inCar = entry > half;
    level.levelNumber = level.inCar ? entry - half : entry;
    const auto file = engine::Resources::loadJson("Prefabs/Level/" + level.name + ".solution");
    if (!file) {
        error = level.name + ".solution.json is missing or malformed";
        return false;
    }
    try {
        for (const auto& p : file->at("solution")) {
            level.solution.push_back({p.at("belt").get<std::string>(), p.at("buckle").get<std::string>()});
        }
    } catch (const std::exception& e) {
        error = level.name + ".solution.json: " + e.what();
        return false;
    }
    return true;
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

float cargoTop(engine::GameObject* root) {
    float top = -1e9f;
    for (engine::BoxCollider* box : root->getComponentsInChildren<engine::BoxCollider>()) {
        if (!box->compareTag("Objects")) continue;
        const engine::Transform* t = box->transform();
        const engine::Vec3 centre = t->transformPoint(box->center);
        top = std::max(top, centre.y + 0.5f * std::abs(box->size.y * t->localScale().y));
    }
    return top;
}

void pointer(engine::PointerEvent::Type type, const engine::Vec3& world) {
    const engine::Vec3 screen = engine::Camera::main()->worldToScreenPoint(world);
    engine::Input::queuePointer(type, {screen.x, screen.y});
}

// Drags the belt end onto the buckle with pointer events: press, carry (a
// strap over the cargo), one move over the buckle, release, settle.
bool plug(engine::GameObject* root, const Level& level, const Plug& p, std::string& error) {
    engine::Transform* beltObject = findPath(root->transform(), p.belt);
    engine::Transform* buckleObject = findPath(root->transform(), p.buckle);
    BeltDrag* belt = beltObject ? beltObject->gameObject()->getComponent<BeltDrag>() : nullptr;
    BucklesTrigger* buckle = buckleObject ? buckleObject->gameObject()->getComponent<BucklesTrigger>() : nullptr;
    if (!belt || !buckle) {
        error = level.name + ": no " + (!belt ? p.belt : p.buckle);
        return false;
    }
    const engine::Vec3 start = belt->transform()->position();
    engine::Vec3 target = buckle->transform()->position();
    target.z = start.z;  // the drag keeps the end's depth
    std::vector<engine::Vec3> path{start};
    if (!level.inCar) {
        const float lift = std::max({start.y, target.y, cargoTop(root)}) + kLiftClearance;
        path.push_back({start.x, lift, start.z});
        path.push_back({target.x, lift, start.z});
    }
    path.push_back(target);

    pointer(engine::PointerEvent::Type::Press, start);
    frame();
    for (size_t i = 1; i < path.size(); ++i) {
        const int steps = std::max(1, int(std::ceil(glm::length(path[i] - path[i - 1]) / kDragStep)));
        for (int s = 1; s <= steps; ++s) {
            pointer(engine::PointerEvent::Type::Move, glm::mix(path[i - 1], path[i], float(s) / float(steps)));
            frame();
        }
    }
    pointer(engine::PointerEvent::Type::Move, target);
    frame();
    pointer(engine::PointerEvent::Type::Release, target);
    frame();
    frames(13);  // the collider comes 0.1 s after the plug; let the belt settle
    if (!buckle->_isUsed) {
        error = level.name + ": " + p.belt + " did not plug into " + p.buckle;
        return false;
    }
    return true;
}

// The process's peak resident memory so far (VmHWM), in MB; 0 where
// /proc is missing. tools/perf-report falls back on it without /usr/bin/time.
double peakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// The game scene and the level as a start screen leaves them, belts buckled.
bool prepare(const Level& level, std::string& error) {
    engine::Runtime::get().reset();
    LevelService::ResetInstance();
    PlayerData::ResetInstance();
    engine::Runtime::get().scenes().loadScene(kGameScene);
    frame();
    PlayerData* player = PlayerData::Instance();
    player->SetIsInCar(level.inCar);
    if (level.inCar) {
        player->SetInCarCurLevel(level.levelNumber);
    } else {
        player->SetOutCarCurLevel(level.levelNumber);
    }
    LevelService::Instance()->Init();
    LevelService::Instance()->LoadLevel(level.inCar);
    engine::GameObject* root = LevelService::Instance()->CurLevelGo();
    if (!root || !engine::Camera::main()) {
        error = level.name + ": the level or the game scene's camera is missing";
        return false;
    }
    frames(20);  // the level settles before the first drag
    for (const Plug& p : level.solution) {
        if (!plug(root, level, p, error)) return false;
    }
    return true;
}

void BM_LevelRun(benchmark::State& state) {
    Level level;
    std::string error;
    if (!readLevel(int(state.range(0)), level, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.SetLabel(level.name);
    double runSeconds = 0;
    int wins = 0;
    for (auto _ : state) {
        if (!prepare(level, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        LevelService* service = LevelService::Instance();
        const auto started = std::chrono::steady_clock::now();
        service->StartMove();
        frames(kRunFrames);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(seconds);
        runSeconds += seconds;
        wins += service->_isSucceed && !service->_isFail;
    }
    const double runFrames = double(state.iterations()) * kRunFrames;
    if (runSeconds <= 0) return;
    state.counters["ms_per_frame"] = runSeconds * 1e3 / runFrames;
    state.counters["x_real_time"] = runFrames * engine::Time::fixedDeltaTime / runSeconds;
    // A run that is not won measures a different run (bodies thrown early).
    state.counters["won"] = double(wins) / double(state.iterations());
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
}
BENCHMARK(BM_LevelRun)->DenseRange(1, 40)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

// The game lives in main's scope: torn down before the engine's own statics.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Game game;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
