#include "game/gameplay/LevelService.h"

#include <map>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/CarController.h"
#include "game/gameplay/CarInsideController.h"
#include "game/gameplay/EnvGlobalConfig.h"
#include "game/gameplay/LevelController.h"

namespace {

const char* ListName(bool IsinCar) { return IsinCar ? "InCarLevelList" : "OutCarLevelList"; }

// The entry (from 1) a level number of a mode plays: the number wrapped
// around the mode's list; 0 when the list is empty or the number below 1.
int EntryOf(int level, int listSize) {
    if (listSize < 1 || level < 1) return 0;
    return (level - 1) % listSize + 1;
}

// The first error line logged while `load` runs, where a failed load says why.
template <class Load>
std::string FirstErrorOf(Load&& load) {
    engine::LogCapture capture;
    load();
    for (const engine::LogEntry& entry : capture.entries()) {
        if (entry.level == engine::LogLevel::Error) return entry.text;
    }
    return "";
}

}  // namespace

void LevelService::Init() {
    SingletonBase<LevelService>::Init();
    LoadConfig();
}

void LevelService::LoadConfig() {
    _levelConfigAsset = LevelListAsset();
    if (!_levelConfigAsset) {
        engine::Log::error("LevelService: the level list Data/AssetConfig/LevelConfig could not be loaded");
    }
}

const std::vector<LevelConfig_DefaultConfig>& LevelService::LevelConfigList(bool IsinCar) const {
    return _levelConfigAsset ? _levelConfigAsset->LevelList(IsinCar) : kNoLevels;
}

engine::Handle<LevelConfig_DataConfig> LevelService::LevelListAsset() {
    return engine::Resources::load<LevelConfig_DataConfig>(LevelConfig_DataConfig::ResourcePath);
}

std::string LevelService::ListProblem() {
    const std::string file = std::string(LevelConfig_DataConfig::ResourcePath) + ".json";
    engine::Handle<LevelConfig_DataConfig> asset;
    const std::string why = FirstErrorOf([&] { asset = LevelListAsset(); });
    if (!asset) return why.empty() ? file + " does not load" : why;

    std::map<std::string, std::string> seen;  // level name -> the entry that named it first
    for (const bool IsinCar : {false, true}) {
        const std::vector<LevelConfig_DefaultConfig>& list = asset->LevelList(IsinCar);
        if (list.empty()) return file + ": " + ListName(IsinCar) + " is empty; each mode needs a level";
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string& name = list[i].name;
            const std::string entry = std::string(ListName(IsinCar)) + " entry " + std::to_string(i + 1);
            if (name.empty()) return file + ": " + entry + ": no level name";
            const std::string named = file + ": " + entry + " (" + name + ")";
            const auto [first, isNew] = seen.emplace(name, entry);
            if (!isNew) return named + ": the same level as " + first->second;
            engine::Handle<engine::Template> level;
            const std::string failure =
                FirstErrorOf([&] { level = engine::Resources::load<engine::Template>("Prefabs/Level/" + name); });
            if (!level)
                return named + ": " + (failure.empty() ? "Prefabs/Level/" + name + ".json does not load" : failure);
        }
    }
    return "";
}

void LevelService::LoadLevel(bool IsinCar) {
    EnvGlobalConfig::RetryLoad();
    CleanGarbage();
    _isStartMove = false;
    _isFail = false;
    _isSucceed = false;

    if (!_carRoot) {
        _carRoot = engine::findWithTag("CarPos");
        _carInsideRoot = engine::findWithTag("CarInsidePos");
    }

    // An empty list, or a level number below 1, has no entry to choose; say
    // so and place nothing rather than loop or crash.
    const std::vector<LevelConfig_DefaultConfig>& list = LevelConfigList(IsinCar);
    if (list.empty()) {
        engine::Log::error(std::string("LevelService: the ") + ListName(IsinCar) +
                           " of the level list has no entry; no level placed");
        return;
    }
    PlayerData* player = PlayerData::Instance();
    const int level = IsinCar ? player->InCarCurLevel() : player->OutCarCurLevel();
    const int entry = EntryOf(level, int(list.size()));
    if (entry < 1) {
        engine::Log::error("LevelService: stored level number " + std::to_string(level) +
                           " is below 1; no level placed");
        return;
    }
    const std::string& name = list[size_t(entry - 1)].name;

    auto levelTemplate = engine::Resources::load<engine::Template>("Prefabs/Level/" + name);
    if (!levelTemplate) {
        engine::Log::error("LevelService: level template Prefabs/Level/" + name + " could not be loaded");
        return;
    }
    if (!_carRoot) {
        engine::Log::error("LevelService: no active object tagged CarPos to place the level under");
        return;
    }
    CreateLevel(levelTemplate);
}

void LevelService::CleanGarbage() {
    if (_curLevelGo) engine::destroyImmediate(_curLevelGo.get());
    _curLevelGo.reset();
    _levelController.reset();
    _carController.reset();
}

void LevelService::CreateLevel(engine::Handle<engine::Template> levelTemplate) {
    engine::GameObject* level = engine::instantiate(levelTemplate, _carRoot->transform());
    if (!level) return;
    _curLevelGo = level;
    _levelController = level->addComponent<LevelController>();
    _carController = level->getComponentInChildren<CarController>();
    _carInsideController = level->getComponentInChildren<CarInsideController>();
    if (_carInsideController) {
        // Only the instantiated level tells whether it is an in-car one; one
        // without its anchor is taken away again, as a missing template is.
        if (!_carInsideRoot) {
            engine::Log::error("LevelService: no active object tagged CarInsidePos for the in-car level " +
                               level->name() + "; no level placed");
            CleanGarbage();
            _carInsideController.reset();
            return;
        }
        level->transform()->setParent(_carInsideRoot->transform(), true);
    }
    level->transform()->setLocalPosition({0, 0, 0});
}

void LevelService::AddLevel() {
    PlayerData* player = PlayerData::Instance();
    if (player->IsInCar()) {
        player->SetInCarCurLevel(PlayerData::OneMore(player->InCarCurLevel()));
    } else {
        player->SetOutCarCurLevel(PlayerData::OneMore(player->OutCarCurLevel()));
    }
    player->SetCurLevel(PlayerData::OneMore(player->CurLevel()));
    // A won or skipped level is what a player minds losing most, and a phone
    // may end the game at any moment. The run is decided when this is
    // called, so the write (a few ms) does not stutter a moving frame.
    player->SavePlayerData();
}

void LevelService::StartMove() {
    _isStartMove = true;
    if (_carController) _carController->StartMove();
    if (_carInsideController) _carInsideController->StartMove();
}
