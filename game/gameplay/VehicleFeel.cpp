/*
 * Adds skid sound, dust and camera shake to a run by watching the mover's state on each fixed
 * step. The phase goes from Parked to Driving and then to Stopped, either directly on a dead stop
 * or through Braking while the vehicle slows. Brake makes the effects of that change, and
 * PuffFromWheels starts one Puff routine for each puff of dust. The dust belongs to the current
 * level, which LevelService supplies.
 */
#include "game/gameplay/VehicleFeel.h"

#include "engine/core/Runtime.h"
#include "engine/core/TagsAndLayers.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/framework/EffectSound.h"
#include "game/gameplay/CameraFraming.h"
#include "game/gameplay/CarController.h"
#include "game/gameplay/CarInsideController.h"
#include "game/gameplay/ImpactSound.h"
#include "game/gameplay/LevelService.h"

namespace {

const engine::Color kDust{0.80f, 0.74f, 0.64f, 0.55f};

// The mover's state: whether it drives, and at what speed (m/s).
bool moverState(const engine::GameObject& vehicle, float& speed) {
    // Speed is reported as 0 while the mover does not drive, whatever its `_moveSpeed` still
    // holds.
    if (const CarController* truck = vehicle.getComponent<CarController>()) {
        speed = truck->_isMoving ? truck->_moveSpeed : 0;
        return truck->_isMoving;
    }
    if (const CarInsideController* car = vehicle.getComponent<CarInsideController>()) {
        speed = car->_isMoving ? car->_moveSpeed : 0;
        return car->_isMoving;
    }
    speed = 0;
    return false;
}

}  // namespace

void VehicleFeel::onStart() {
    engine::GameObject* level = LevelService::Instance()->CurLevelGo();
    if (!level) return;
    const int dummyLayer = engine::TagsAndLayers::nameToLayer("DummyBody");
    for (engine::Collider* collider : level->getComponentsInChildren<engine::Collider>()) {
        const bool load = collider->compareTag("Objects") || collider->layer() == dummyLayer;
        // An object with several colliders gets one ImpactSound, since the second collider finds
        // the one already added.
        if (load && !collider->isTrigger && !collider->gameObject()->getComponent<ImpactSound>()) {
            collider->gameObject()->addComponent<ImpactSound>();
        }
    }
}

// Phases only move forward and Stopped has no way out, so the brake effects play once for each
// component.
void VehicleFeel::onFixedUpdate() {
    float speed = 0;
    const bool moving = moverState(*gameObject(), speed);
    switch (phase_) {
        case Phase::Parked:
            if (moving && speed > 0) {
                // Keeps the first positive speed as the reference for the thresholds below; it is
                // not updated later.
                cruise_ = speed;
                phase_ = Phase::Driving;
            }
            break;
        case Phase::Driving:
            // Tested before the speed, because a mover that has stopped reports speed 0 and would
            // otherwise pass for one that is slowing. With a cruise speed of 5, slowing begins
            // below 4.9.
            if (!moving) {
                Brake(true);
            } else if (speed < cruise_ * 0.98f) {
                Brake(false);
            }
            break;
        case Phase::Braking:
            // At a cruise speed of 5 the dust ends below 0.25, before the vehicle has quite come
            // to rest.
            if (!moving || speed < 0.05f * cruise_) {
                phase_ = Phase::Stopped;
            } else if (engine::Time::fixedTime() >= nextPuff_) {
                PuffFromWheels(1);
                // Counted from this step and not from the planned time, so a late step is not
                // followed by a rush of puffs.
                nextPuff_ = engine::Time::fixedTime() + kPuffEvery;
            }
            break;
        case Phase::Stopped: break;
    }
}

void VehicleFeel::Brake(bool deadStop) {
    EffectSound::Play("Skid", deadStop ? 0.8f : 1.0f);
    if (deadStop) {
        PuffFromWheels(kBurstPuffs);
        if (CameraFraming* framing = gameObject()->getComponent<CameraFraming>()) {
            framing->Shake(kShakeSeconds, kShakeStrength);
        }
        // A dead stop skips Braking, so no further puffs follow the burst.
        phase_ = Phase::Stopped;
        return;
    }
    PuffFromWheels(1);
    // The first puff has just been made, so the timed ones begin one interval later.
    nextPuff_ = engine::Time::fixedTime() + kPuffEvery;
    phase_ = Phase::Braking;
}

void VehicleFeel::PuffFromWheels(int each) {
    for (const auto& wheel : DustFrom) {
        if (!wheel) continue;
        // Read once per wheel: the puffs of a burst share this spot and differ only in delay, 0,
        // 0.05 and 0.1 s for three. The height is a fixed 0.15 in the world, not the wheel's own.
        const engine::Vec3 at = wheel->transform()->position();
        for (int i = 0; i < each; ++i) {
            // Where the tyre meets the road, a burst spread along it.
            startRoutine(Puff({at.x, 0.15f, at.z}, 0.05f * float(i)));
        }
    }
}

// Parameters are taken by value because the routine uses them after it has been suspended.
engine::Routine VehicleFeel::Puff(engine::Vec3 at, float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    // Looked up after the delay, as the level may have been removed or replaced during the wait.
    engine::GameObject* level = LevelService::Instance()->CurLevelGo();
    if (!level) co_return;
    // A child of the level: it stays where it rose as the vehicle drives on,
    // and goes with the level if that goes first.
    engine::GameObject* puff = engine::GameObject::create("Dust", level->transform());
    puff->transform()->setPosition(at);
    puff->transform()->setLocalScale(engine::Vec3(0.4f));
    auto* mesh = puff->addComponent<engine::MeshRenderer>();
    mesh->mesh = engine::MeshKind::Sphere;
    mesh->castShadows = false;
    mesh->color = kDust;
    engine::Handle<engine::Material> material = mesh->material();
    engine::Tweens::scaleTo(puff->transform(), engine::Vec3(1.1f), kPuffSeconds);
    engine::Tweens::moveTo(puff->transform(), at + engine::Vec3(0, 0.45f, 0), kPuffSeconds);
    // Fades alpha from 0.55 to 0 with the colour unchanged. The lambdas hold their own copies of
    // the handle, so they do not depend on this routine's locals.
    engine::Tweens::colorTo(
        material, [material] { return material->color(); }, [material](engine::Color c) { material->setColor(c); },
        {kDust.r, kDust.g, kDust.b, 0}, kPuffSeconds)
        ->setEase(engine::Ease::Linear);
    ++puffs_;
    engine::Handle<engine::GameObject> handle = puff;
    co_await engine::WaitForSeconds(kPuffSeconds);
    // Lowered before the handle is tested, so the count also falls when the level took the puff
    // with it. The handle is needed because a plain pointer could not show that.
    --puffs_;
    if (handle) engine::destroy(handle.get());
}
