#pragma once
// The start screen: starts the host-settings and ad services, shows the
// company information block as the host decides, waits three seconds and
// loads the game scene, then asks for the first level once it has loaded.
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "game/ui/BasePanel.h"

class UIStartPanel : public engine::Component {
public:
    void onCreate() override;
    void onStart() override { Init(); }
    void onDestroy() override;

    void Init();
    void ShowOrHideInfo();
    engine::Routine LoadScene();
    static void SceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

    engine::Handle<engine::GameObject> obj_Info;
    engine::Handle<engine::GameObject> obj_HealthAdv;
    engine::Handle<engine::GameObject> obj_Loading;
};
