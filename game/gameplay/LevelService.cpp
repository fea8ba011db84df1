#include "game/gameplay/LevelService.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/CarController.h"
#include "game/gameplay/CarInsideController.h"
#include "game/gameplay/EnvGlobalConfig.h"
#include "game/gameplay/LevelController.h"

void LevelService::Init() {
    SingletonBase<LevelService>::Init();
    LoadConfig();
}

void LevelService::LoadConfig() {
    _levelConfigAsset = engine::Resources::load<LevelConfig_DataConfig>("Data/AssetConfig/LevelConfig");
    if (!_levelConfigAsset) {
        engine::Log::error("LevelService: the level list Data/AssetConfig/LevelConfig could not be loaded");
        return;
    }
    _levelConfigList = &_levelConfigAsset->LevelConfig_DefaultConfigList;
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

    // A list that cannot fill two halves, or a level number below 1, has no
    // entry to choose; say so and place nothing rather than loop or crash.
    if (!_levelConfigAsset) _levelConfigList = &kNoLevels;
    const int half = int(_levelConfigList->size() / 2);
    if (half < 1) {
        engine::Log::error("LevelService: the level list has " + std::to_string(_levelConfigList->size()) +
                           " entries; at least two are needed to place a level");
        return;
    }
    PlayerData* player = PlayerData::Instance();
    const int level = IsinCar ? player->InCarCurLevel() : player->OutCarCurLevel();
    if (level < 1) {
        engine::Log::error("LevelService: stored level number " + std::to_string(level) +
                           " is below 1; no level placed");
        return;
    }
    const int inHalf = (level - 1) % half + 1;
    const int entry = IsinCar ? half + inHalf : inHalf;
    const std::string& name = (*_levelConfigList)[entry - 1].name;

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
