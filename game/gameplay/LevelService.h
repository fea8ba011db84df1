#pragma once
// The level life cycle: reads the level list, places the current level of a
// mode under its anchor, keeps the run's three flags and advances the level
// counters (and saves them). Flags are public: gameplay and the panels read
// and write them.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/framework/SingletonBase.h"
#include "game/gameplay/LevelConfig_DataConfig.h"

class CarController;
class CarInsideController;
class LevelController;
namespace engine {
class Template;
}

class LevelService : public SingletonBase<LevelService> {
public:
    void Init() override;
    void LoadConfig();
    // Replaces the current level by the current level of the given mode.
    void LoadLevel(bool IsinCar);
    void CleanGarbage();
    void CreateLevel(engine::Handle<engine::Template> levelTemplate);
    void AddLevel();
    void StartMove();

    const std::vector<LevelConfig_DefaultConfig>& LevelConfigList() const { return *_levelConfigList; }
    engine::GameObject* CurLevelGo() const { return _curLevelGo.get(); }

    engine::Handle<LevelController> _levelController;
    bool _isStartMove = false;
    bool _isFail = false;
    bool _isSucceed = false;

private:
    // The asset's own list once Init has run (not a copy); empty before.
    const std::vector<LevelConfig_DefaultConfig>* _levelConfigList = &kNoLevels;
    engine::Handle<LevelConfig_DataConfig> _levelConfigAsset;
    engine::Handle<engine::GameObject> _curLevelGo;
    engine::Handle<engine::GameObject> _carRoot;
    engine::Handle<engine::GameObject> _carInsideRoot;
    engine::Handle<CarController> _carController;
    engine::Handle<CarInsideController> _carInsideController;

    static inline const std::vector<LevelConfig_DefaultConfig> kNoLevels;
};
