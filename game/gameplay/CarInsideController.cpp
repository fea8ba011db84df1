/*
 * Drives the car by its transform and decides the win after the brake. StartMove frees the dummies
 * and starts the StopMove routine; the routine clears _isMoving, releases the cargo, shakes the
 * car and then checks for a loss before declaring the win.
 */
#include "game/gameplay/CarInsideController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/analytics/SendEventService.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/CarInsideGoodsController.h"
#include "game/gameplay/EnvGlobalConfig.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelKey.h"
#include "game/gameplay/LevelService.h"
#include "game/ui/UIManage.h"

void CarInsideController::onStart() {
    if (CameraController* camera = CameraController::Instance.get()) {
        camera->Init(transform());
        // Without smoothing the camera takes its exact offset on each fixed step, so it does not
        // lag behind the car.
        camera->SetNeedLerp(false);
    } else {
        engine::Log::error("CarInsideController: the scene has no CameraController to follow the car");
    }
    _moveSpeed = EnvGlobalConfig::Instance()->CarInsideSpeed;
    // Stays null in a car without loose cargo, which is why StopMove tests it before use.
    _carInsideGoodsController = gameObject()->getComponentInChildren<CarInsideGoodsController>();
}

void CarInsideController::Move() {
    if (!_isMoving) return;
    // The world forward, read once more in the car's own axes.
    transform()->translate(transform()->forward() * _moveSpeed * float(engine::Time::fixedDeltaTime),
                           engine::Space::Self);
}

void CarInsideController::StartMove() {
    _isMoving = true;
    if (LevelController* level = LevelService::Instance()->_levelController.get()) {
        level->FreeDummy();
        level->RiloForbiden();
    }
    startRoutine(StopMove());
}

engine::Routine CarInsideController::StopMove() {
    co_await engine::WaitForSeconds(5);
    // Cleared before the shake starts, so Move no longer shifts the transform that the shake is
    // about to drive. Unlike an eased stop, the speed drops to nothing within one step.
    _isMoving = false;
    LevelService* levels = LevelService::Instance();
    if (LevelController* level = levels->_levelController.get()) level->DummyReadyToShake();
    if (CarInsideGoodsController* goods = _carInsideGoodsController.get()) {
        // The cargo changes parent before its bodies turn dynamic, and both happen before the
        // shake. With the goods object directly under the car, the items end up beside the car and
        // no longer inherit its shaking.
        goods->ResetParent();
        goods->SetAllGoodsKinematic();
    }
    const EnvGlobalConfig* config = EnvGlobalConfig::Instance();
    engine::Tweens::shakePosition(transform(), 2, config->ShakeStrength, config->ShakeVibrato, 45);
    // As long as the shake, so pieces thrown off during it count in the check below.
    co_await engine::WaitForSeconds(2);
    // Lost meanwhile, or already won through a skip: nothing more to declare.
    if (levels->_isFail || levels->_isSucceed) co_return;
    // A piece off the vehicle (hanging beside it, caught on something) is lost
    // as surely as one on the ground.
    if (LevelController* level = levels->_levelController.get(); level && level->LoseIfPieceOffVehicle()) co_return;
    EventHelperData data;
    data.val1 = CurrentLevelKey();
    SendEventService::Instance()->TriggerEvent(CollectInfoEvent::EventType::LevelSuccess, data);
    levels->_isSucceed = true;
    levels->AddLevel();
    if (UIWinPanel* win = UIManage::Find(&UIManage::WinPanel, "CarInsideController")) win->OpenPanel();
    if (UIHomePanel* home = UIManage::Find(&UIManage::HomePanel, "CarInsideController")) home->ClosePanel();
}
