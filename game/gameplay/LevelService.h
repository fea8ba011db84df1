#pragma once
// The level life cycle: reads the level lists (one per mode), places the
// current level of a mode under its anchor, keeps the run's three flags and
// advances the level counters (and saves them). Flags are public: gameplay
// and the panels read and write them.
#include <string>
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
    // Loads the level lists. It does not check them (that loads every
    // level): the app does, with ListProblem, before the game starts.
    void LoadConfig();
    // Replaces the current level by the current level of the given mode.
    void LoadLevel(bool IsinCar);
    void CleanGarbage();
    void CreateLevel(engine::Handle<engine::Template> levelTemplate);
    void AddLevel();
    void StartMove();

    // The list of a mode; empty before Init or when the asset cannot be loaded.
    const std::vector<LevelConfig_DefaultConfig>& LevelConfigList(bool IsinCar) const;

    // The level list asset checked: empty when both lists have entries and
    // every entry names a level template of its own that loads; otherwise
    // one line naming the first entry that does not and what is wrong. The
    // game refuses to start on it, and the level checker refuses it too.
    // Needs every component type registered (the templates are loaded).
    static std::string ListProblem();
    // The level list asset (cached once loaded); null when it cannot be loaded.
    static engine::Handle<LevelConfig_DataConfig> LevelListAsset();

    engine::GameObject* CurLevelGo() const { return _curLevelGo.get(); }

    engine::Handle<LevelController> _levelController;
    bool _isStartMove = false;
    bool _isFail = false;
    bool _isSucceed = false;

private:
    // The asset's own lists once Init has run (not copies); none before.
    engine::Handle<LevelConfig_DataConfig> _levelConfigAsset;
    engine::Handle<engine::GameObject> _curLevelGo;
    engine::Handle<engine::GameObject> _carRoot;
    engine::Handle<engine::GameObject> _carInsideRoot;
    engine::Handle<CarController> _carController;
    engine::Handle<CarInsideController> _carInsideController;

    static inline const std::vector<LevelConfig_DefaultConfig> kNoLevels;
};
