#include "app/LevelRun.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/StopSignals.h"
#include "engine/assets/ObjectPath.h"
#include "engine/core/Camera.h"
#include "engine/core/Format.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TagsAndLayers.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BeltDragPath.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/GameProcessState.h"
#include "game/gameplay/GroundTrigger.h"
#include "game/gameplay/LevelService.h"

namespace cinch {
namespace {

// The game scene in the build order: its camera, anchors and panels.
constexpr int kGameScene = 1;

// Seconds of a run: the level settles before the first drag, a belt
// settles after its plug, and the run is watched a little past the 7 s
// verdict.
constexpr double kSettleSeconds = 0.4;
constexpr double kAfterPlugSeconds = 0.25;
constexpr double kRunSeconds = 7.3;
// The longest world step of the pointer per frame while dragging.
constexpr float kDragStep = 0.12f;

std::string pathBelow(const engine::Transform* root, const engine::Transform* t) {
    std::string path;
    for (; t && t != root; t = t->parent()) {
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    }
    return path;
}

// After a stop signal the frames left do nothing, so that a soak stops
// within a frame; the soak looks at the signal before it judges the run.
void frame() {
    if (!StopSignals::received()) engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
}

void runFrames(double seconds) {
    const long frames = std::lround(seconds / engine::Time::fixedDeltaTime);
    for (long i = 0; i < frames; ++i) frame();
}

void queuePointer(engine::PointerEvent::Type type, const engine::Vec3& screen) {
    engine::Input::queuePointer(type, {screen.x, screen.y});
}

}  // namespace

// Sits beside the level's GroundTrigger and notes, by the same rule, the
// first contact that loses the level: when it came and which body it was.
class GroundWatch final : public engine::Component {
public:
    void onCollisionEnter(engine::Collider* other) override {
        if (other->compareTag("Objects")) note(other);
    }
    void onTriggerEnter(engine::Collider* other) override {
        if (other->layer() == engine::TagsAndLayers::nameToLayer("DummyBody") || other->compareTag("Objects")) {
            note(other);
        }
    }

    engine::Handle<engine::Transform> levelRoot;
    std::optional<double> contactTime;
    std::string body;

private:
    void note(engine::Collider* other) {
        if (contactTime) return;
        contactTime = engine::Time::fixedTime();
        body = pathBelow(levelRoot.get(), other->transform());
    }
};

bool LevelRun::openGameScene(std::string& problem) {
    engine::Runtime::get().reset();
    forgetGameProcessState();
    engine::Runtime::get().scenes().loadScene(kGameScene);
    frame();
    if (!engine::findWithTag("CarPos")) {
        problem = "the game scene has no CarPos anchor";
        return false;
    }
    return true;
}

bool LevelRun::place(std::string& problem) {
    PlayerData* player = PlayerData::Instance();
    player->SetIsInCar(level_.inCar);
    if (level_.inCar) {
        player->SetInCarCurLevel(level_.levelNumber);
    } else {
        player->SetOutCarCurLevel(level_.levelNumber);
    }
    engine::LogCapture log;
    LevelService::Instance()->Init();
    LevelService::Instance()->LoadLevel(level_.inCar);
    engine::GameObject* root = LevelService::Instance()->CurLevelGo();
    if (!root) {
        problem = "not placed";
        for (const engine::LogEntry& e : log.entries()) {
            if (e.level == engine::LogLevel::Error) problem += ": " + e.text;
        }
        return false;
    }
    // Every level brings its own camera (in its ground), framed afresh.
    if (!CameraController::Instance || !CameraController::Instance->transform()->isChildOf(root->transform())) {
        problem = "the level has no CameraController of its own";
        return false;
    }
    root_ = root->transform();
    for (GroundTrigger* ground : root->getComponentsInChildren<GroundTrigger>()) {
        GroundWatch* watch = ground->gameObject()->addComponent<GroundWatch>();
        watch->levelRoot = root_;
        watches_.emplace_back(watch);
    }
    if (watches_.empty()) {
        problem = "no GroundTrigger in the level";
        return false;
    }
    runFrames(kSettleSeconds);
    return true;
}

int LevelRun::beltCount() const { return int(root_->gameObject()->getComponentsInChildren<BeltDrag>().size()); }

bool LevelRun::plug(const Plug& plug, std::string& problem) {
    engine::GameObject* level = root_->gameObject();
    engine::GameObject* beltObject = engine::findChildByPath(level, plug.belt);
    engine::GameObject* buckleObject = engine::findChildByPath(level, plug.buckle);
    BeltDrag* belt = beltObject ? beltObject->getComponent<BeltDrag>() : nullptr;
    BucklesTrigger* buckle = buckleObject ? buckleObject->getComponent<BucklesTrigger>() : nullptr;
    if (!belt || !buckle) {
        problem = !belt ? "no belt end " + plug.belt : "no buckle " + plug.buckle;
        return false;
    }
    engine::Camera* camera = engine::Camera::main();
    const std::vector<engine::Vec3> path = BeltDragPath::Of(*level, *belt, *buckle);
    const engine::Vec3 target = path.back();

    const engine::Vec3 pressAt = camera->worldToScreenPoint(path.front());
    engine::RaycastHit hit;
    if (!engine::PhysicsWorld::get().raycast(camera->screenPointToRay(pressAt), camera->farClip, hit) ||
        hit.collider->gameObject() != belt->gameObject()) {
        problem = plug.belt + " cannot be pressed" +
                  (hit.collider ? ": " + pathBelow(root_.get(), hit.collider->transform()) + " is in front" : "");
        return false;
    }

    queuePointer(engine::PointerEvent::Type::Press, pressAt);
    frame();
    for (size_t i = 1; i < path.size(); ++i) {
        const int steps = std::max(1, int(std::ceil(glm::length(path[i] - path[i - 1]) / kDragStep)));
        for (int s = 1; s <= steps; ++s) {
            const engine::Vec3 at = glm::mix(path[i - 1], path[i], float(s) / float(steps));
            queuePointer(engine::PointerEvent::Type::Move, camera->worldToScreenPoint(at));
            frame();
        }
    }
    // One more step over the buckle, so that its trigger has seen the end.
    const engine::Vec3 dropAt = camera->worldToScreenPoint(target);
    queuePointer(engine::PointerEvent::Type::Move, dropAt);
    frame();
    queuePointer(engine::PointerEvent::Type::Release, dropAt);
    frame();
    runFrames(kAfterPlugSeconds);
    if (!buckle->_isUsed) {
        problem = plug.belt + " did not plug into " + plug.buckle;
        return false;
    }
    return true;
}

RunResult LevelRun::go() {
    RunResult result;
    LevelService* service = LevelService::Instance();
    const double goTime = engine::Time::fixedTime();
    if (const GroundWatch* early = firstContact()) {
        result.problem = engine::format("{0} was on the ground before Go", early->body);
    }
    service->StartMove();
    const long frames = std::lround(kRunSeconds / engine::Time::fixedDeltaTime);
    for (long i = 0; i < frames && !service->_isFail; ++i) {
        frame();
        notePeakSpeed(result);
    }
    result.won = service->_isSucceed && !service->_isFail;
    result.lost = service->_isFail;
    if (const GroundWatch* contact = firstContact()) {
        result.lossSeconds = *contact->contactTime - goTime;
        result.lostBody = contact->body;
    }
    return result;
}

void LevelRun::unload() { LevelService::Instance()->CleanGarbage(); }

const GroundWatch* LevelRun::firstContact() const {
    for (const auto& watch : watches_) {
        if (watch && watch->contactTime) return watch.get();
    }
    return nullptr;
}

void LevelRun::notePeakSpeed(RunResult& result) const {
    for (engine::Rigidbody* body : root_->gameObject()->getComponentsInChildren<engine::Rigidbody>()) {
        const float speed = glm::length(body->velocity());
        if (speed > result.peakSpeed) {
            result.peakSpeed = speed;
            result.peakBody = pathBelow(root_.get(), body->transform());
        }
    }
}

}  // namespace cinch
