/*
 * Drives the vehicle on the fixed step and decides the win at the end of the run. StartMove raises
 * _isMoving and starts the StopMove routine, while Move keeps reading _moveSpeed. The two meet in
 * that field: the routine eases it to 0 and the vehicle slows with it.
 */
#include "game/gameplay/CarController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/analytics/SendEventService.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/EnvGlobalConfig.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelKey.h"
#include "game/gameplay/LevelService.h"
#include "game/ui/UIManage.h"

void CarController::onCreate() { _rigidbody = gameObject()->getComponent<engine::Rigidbody>(); }

void CarController::onStart() {
    if (CameraController* camera = CameraController::Instance.get()) {
        camera->Init(transform());
        camera->SetNeedLerp(true);
    } else {
        engine::Log::error("CarController: the scene has no CameraController to follow the vehicle");
    }
    // Replaces the header's default of 2, so the configured speed is the one the run uses.
    _moveSpeed = EnvGlobalConfig::Instance()->CarSpeed;
}

void CarController::Move() {
    if (!_isMoving || !_rigidbody) return;
    _rigidbody->movePosition(transform()->position() +
                             transform()->forward() * _moveSpeed * float(engine::Time::fixedDeltaTime));
}

void CarController::StartMove() {
    _isMoving = true;
    if (LevelController* level = LevelService::Instance()->_levelController.get()) level->RiloForbiden();
    startRoutine(StopMove());
}

engine::Routine CarController::StopMove() {
    co_await engine::WaitForSeconds(5);
    // The tween runs alongside the routine, so the wait below has to last the same 2 seconds for
    // the vehicle to be at rest when the result is decided. _isMoving stays set; Move then adds
    // steps of zero length.
    engine::Tweens::floatTo(
        this, [this] { return _moveSpeed; }, [this](float v) { _moveSpeed = v; }, 0, 2);
    co_await engine::WaitForSeconds(2);
    LevelService* levels = LevelService::Instance();
    // Lost meanwhile, or already won through a skip: nothing more to declare.
    if (levels->_isFail || levels->_isSucceed) co_return;
    // A piece off the vehicle (hanging beside it, caught on something) is lost
    // as surely as one on the ground.
    if (LevelController* level = levels->_levelController.get(); level && level->LoseIfPieceOffVehicle()) co_return;
    levels->_isSucceed = true;
    EventHelperData data;
    // The key is read before AddLevel, so the event names the level as it stood during the run.
    data.val1 = CurrentLevelKey();
    SendEventService::Instance()->TriggerEvent(CollectInfoEvent::EventType::LevelSuccess, data);
    levels->AddLevel();
    if (UIWinPanel* win = UIManage::Find(&UIManage::WinPanel, "CarController")) win->OpenPanel();
    if (UIHomePanel* home = UIManage::Find(&UIManage::HomePanel, "CarController")) home->ClosePanel();
}
