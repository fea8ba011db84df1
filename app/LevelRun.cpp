/*
 * Turns a level case into a played run: the level is placed in the open game scene, belt ends are
 * dragged by queued pointer events, and Go is watched frame by frame. openGameScene() must succeed
 * before place(), and place() before anything that looks below root_. The drag methods look belts
 * and buckles up by path through find(), build a list of screen points and hand it to gesture(),
 * which feeds them to the game one frame at a time. Results are read back from the game's own
 * state, while the GroundWatch components attached by place() supply the time and body of a ground
 * contact to go().
 */
#include "app/LevelRun.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/RunTrace.h"
#include "app/StopSignals.h"
#include "engine/assets/ObjectPath.h"
#include "engine/core/Camera.h"
#include "engine/core/Format.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/TagsAndLayers.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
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
// The longest world step of the pointer per frame while dragging, and the
// screen step of a drag off the screen (a fast swipe).
constexpr float kDragStep = 0.12f;
constexpr float kOffScreenStep = 400;

// After a stop signal the frames left do nothing, so that a soak stops
// within a frame; the soak looks at the signal before it judges the run.
void frame() {
    // The world moves by exactly one fixed step per call, whatever time the real frame takes, so
    // seconds can be turned into frame counts.
    if (!StopSignals::received()) engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
}

void runFrames(double seconds) {
    // Rounds to the nearest whole step, so the time waited can differ from the seconds asked by up
    // to half a step.
    const long frames = std::lround(seconds / engine::Time::fixedDeltaTime);
    for (long i = 0; i < frames; ++i) frame();
}

void queuePointer(engine::PointerEvent::Type type, const engine::Vec3& screen) {
    engine::Input::queuePointer(type, {screen.x, screen.y});
}

// The pointer's screen points along a way in the world, one per frame, and
// one more at the end, so that a buckle's trigger has seen the belt end there.
std::vector<engine::Vec3> dragMoves(const std::vector<engine::Vec3>& path) {
    // The path needs at least one point, since its last is read below. A path of a single point
    // gives one move.
    const engine::Camera* camera = engine::Camera::main();
    std::vector<engine::Vec3> moves;
    for (size_t i = 1; i < path.size(); ++i) {
        // Rounding up keeps each step within kDragStep: a stretch of 0.3 gives ceil(2.5) = 3 steps
        // of 0.1. The lower bound of 1 keeps a zero-length stretch from dividing by zero.
        const int steps = std::max(1, int(std::ceil(glm::length(path[i] - path[i - 1]) / kDragStep)));
        for (int s = 1; s <= steps; ++s) {
            moves.push_back(camera->worldToScreenPoint(glm::mix(path[i - 1], path[i], float(s) / float(steps))));
        }
    }
    moves.push_back(camera->worldToScreenPoint(path.back()));
    return moves;
}

}  // namespace

// Sits beside the level's GroundTrigger and notes, by the same rule, the
// first contact that loses the level: when it came and which body it was.
class GroundWatch final : public engine::Component {
public:
    // A solid collision counts for tagged objects alone; a dummy's body is noted only through the
    // trigger below.
    void onCollisionEnter(engine::Collider* other) override {
        if (other->compareTag("Objects")) note(other);
    }
    void onTriggerEnter(engine::Collider* other) override {
        if (other->layer() == engine::TagsAndLayers::nameToLayer("DummyBody") || other->compareTag("Objects")) {
            note(other);
        }
    }

    // Set by place() right after the component is added and before any frame runs, because note()
    // names the body by its path below this root.
    engine::Handle<engine::Transform> levelRoot;
    std::optional<double> contactTime;
    std::string body;

private:
    void note(engine::Collider* other) {
        // Later contacts must not overwrite the first, which is the one whose time and body go()
        // reports.
        if (contactTime) return;
        // The same clock as goTime in go(), so that the two can be subtracted.
        contactTime = engine::Time::fixedTime();
        body = pathBelow(levelRoot.get(), other->transform());
    }
};

namespace {
// Shared by the whole process and read at the next openGameScene(), so a change has no effect on a
// scene already open.
bool assetsKept = false;
}

void LevelRun::keepAssets(bool keep) { assetsKept = keep; }

bool LevelRun::openGameScene(std::string& problem) {
    // The old game state is dropped before the scene loads, and one frame runs before the anchor
    // is looked for.
    forgetGameProcessState(assetsKept);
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
    // LoadLevel() below is told the mode but not the number, so both have to be in PlayerData
    // first. Each mode keeps its current level in a field of its own.
    player->SetIsInCar(level_.inCar);
    if (level_.inCar) {
        player->SetInCarCurLevel(level_.levelNumber);
    } else {
        player->SetOutCarCurLevel(level_.levelNumber);
    }
    // Opened before Init() so that errors logged by either call end up in the reason: two errors
    // "a" and "b" give "not placed: a: b".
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
    // The watches go on before the settling frames, so a body that falls to the ground while the
    // level settles is noted too and go() can report it as early.
    for (GroundTrigger* ground : root->getComponentsInChildren<GroundTrigger>()) {
        GroundWatch* watch = ground->gameObject()->addComponent<GroundWatch>();
        watch->levelRoot = root_;
        watches_.emplace_back(watch);
    }
    if (watches_.empty()) {
        // Without a watch go() could give neither the time nor the body of a loss, so such a level
        // is refused.
        problem = "no GroundTrigger in the level";
        return false;
    }
    runFrames(kSettleSeconds);
    return true;
}

int LevelRun::beltCount() const { return int(root_->gameObject()->getComponentsInChildren<BeltDrag>().size()); }

// An empty bucklePath asks for the belt end alone and leaves ends.buckle null. On success
// ends.pressAt is the first tried screen point whose ray hits the belt end's own object.
bool LevelRun::find(const std::string& beltPath, const std::string& bucklePath, Ends& ends,
                    std::string& problem) const {
    engine::GameObject* level = root_->gameObject();
    engine::GameObject* beltObject = engine::findChildByPath(level, beltPath);
    ends.belt = beltObject ? beltObject->getComponent<BeltDrag>() : nullptr;
    if (!ends.belt) {
        problem = "no belt end " + beltPath;
        return false;
    }
    if (!bucklePath.empty()) {
        engine::GameObject* buckleObject = engine::findChildByPath(level, bucklePath);
        ends.buckle = buckleObject ? buckleObject->getComponent<BucklesTrigger>() : nullptr;
        if (!ends.buckle) {
            problem = "no buckle " + bucklePath;
            return false;
        }
    }
    // Pressed where the end shows: its centre, else a point nearer an edge of
    // its collider (a plugged hook half behind its rail shows its top).
    engine::Camera* camera = engine::Camera::main();
    const engine::Transform* end = ends.belt->transform();
    const auto* box = ends.belt->gameObject()->getComponent<engine::BoxCollider>();
    // The offsets are in the end's local space: a box 1 high, centred on the end, is tried 0.35
    // above and below, inside its edges at 0.5. Without a box collider all five tries fall on the
    // centre.
    const engine::Vec3 half = box ? box->size * 0.35f : engine::Vec3(0);
    engine::RaycastHit hit;
    std::string inFront;
    for (const engine::Vec3 offset : {engine::Vec3(0), engine::Vec3(0, half.y, 0), engine::Vec3(0, -half.y, 0),
                                      engine::Vec3(half.x, 0, 0), engine::Vec3(-half.x, 0, 0)}) {
        ends.pressAt = camera->worldToScreenPoint(end->transformPoint(offset));
        // A ray that hits nothing says nothing about what covers the end, so the next offset is
        // tried.
        if (!engine::PhysicsWorld::get().raycast(camera->screenPointToRay(ends.pressAt), camera->farClip, hit))
            continue;
        if (hit.collider->gameObject() == ends.belt->gameObject()) return true;
        // Only the first body found in the way is named. If no ray hit anything the reason stays
        // at "cannot be pressed".
        if (inFront.empty()) inFront = pathBelow(root_.get(), hit.collider->transform());
    }
    problem = beltPath + " cannot be pressed" + (inFront.empty() ? "" : ": " + inFront + " is in front");
    return false;
}

// The same test that a drag makes before it presses, with the reason dropped; a belt path that
// does not exist also gives false.
bool LevelRun::pressable(const std::string& belt) const {
    Ends ends;
    std::string ignored;
    return find(belt, "", ends, ignored);
}

bool LevelRun::plugged(const Plug& plug) const {
    engine::GameObject* level = root_->gameObject();
    engine::GameObject* beltObject = engine::findChildByPath(level, plug.belt);
    engine::GameObject* buckleObject = engine::findChildByPath(level, plug.buckle);
    const BeltDrag* belt = beltObject ? beltObject->getComponent<BeltDrag>() : nullptr;
    const BucklesTrigger* buckle = buckleObject ? buckleObject->getComponent<BucklesTrigger>() : nullptr;
    // Both sides have to agree: the belt end names this buckle and the buckle is marked used. The
    // null checks come first so that a missing buckle cannot match a belt end that is in none.
    return belt && buckle && belt->CurBucklesTrigger() == buckle && buckle->_isUsed;
}

// A snapshot: positions and use are copied now and do not follow later drags.
std::vector<LevelRun::Buckle> LevelRun::buckles() const {
    std::vector<Buckle> all;
    for (const BucklesTrigger* b : root_->gameObject()->getComponentsInChildren<BucklesTrigger>()) {
        all.push_back({pathBelow(root_.get(), b->transform()), b->transform()->position(), b->_isUsed});
    }
    return all;
}

void LevelRun::waitAfterLastDrop(double seconds) {
    // Part of the wait has often passed already: with the last drop at 10.0, the clock at 10.25
    // and 1 second asked, 0.75 is left to run. A time already past runs no frames.
    runFrames(std::max(0.0, lastDrop_ + seconds - engine::Time::fixedTime()));
}

void LevelRun::gesture(const engine::Vec3& pressAt, const std::vector<engine::Vec3>& moves, bool releaseWithLastMove) {
    // The press gets a frame of its own before the first move is queued.
    queuePointer(engine::PointerEvent::Type::Press, pressAt);
    frame();
    for (size_t i = 0; i < moves.size(); ++i) {
        queuePointer(engine::PointerEvent::Type::Move, moves[i]);
        // Leaves the last move queued without running its frame, so that the release below is
        // handled in the same frame.
        if (i + 1 == moves.size() && releaseWithLastMove) break;
        frame();
    }
    queuePointer(engine::PointerEvent::Type::Release, moves.empty() ? pressAt : moves.back());
    frame();
    // Taken before the settling frames, so waitAfterLastDrop() counts them as part of its wait.
    lastDrop_ = engine::Time::fixedTime();
    runFrames(kAfterPlugSeconds);
}

// The buckle has to be free beforehand, because success is read from its _isUsed alone, after the
// frames gesture() runs for the belt to settle.
bool LevelRun::plug(const Plug& plug, std::string& problem, Drag how) {
    Ends ends;
    if (!find(plug.belt, plug.buckle, ends, problem)) return false;
    engine::Camera* camera = engine::Camera::main();
    const engine::Vec3 start = ends.belt->transform()->position();
    engine::Vec3 target = ends.buckle->transform()->position();
    target.z = start.z;  // the drag keeps the end's depth

    std::vector<engine::Vec3> moves;
    if (how == Drag::Flick) {
        // Two moves, halfway and at the target: from x 0 to x 4 the pointer goes to 2 and then 4.
        // This bypasses dragMoves(), whose repeated last point would hold the end over the buckle
        // for another frame.
        for (const float t : {0.5f, 1.0f}) moves.push_back(camera->worldToScreenPoint(glm::mix(start, target, t)));
    } else {
        const engine::GameObject& level = *root_->gameObject();
        switch (how) {
            case Drag::Lifted: moves = dragMoves(BeltDragPath::Of(level, *ends.belt, *ends.buckle)); break;
            case Drag::High:
                moves =
                    dragMoves(BeltDragPath::Over(level, *ends.belt, *ends.buckle, BeltDragPath::kHighLiftClearance));
                break;
            case Drag::Looped: moves = dragMoves(BeltDragPath::Looped(level, *ends.belt, *ends.buckle, 2)); break;
            case Drag::Straight:
            // Flick has been handled above and does not get here; its label keeps the switch
            // complete over the enum.
            case Drag::Flick: moves = dragMoves({start, target}); break;
        }
    }
    gesture(ends.pressAt, moves, how == Drag::Flick);
    if (!ends.buckle->_isUsed) {
        problem = plug.belt + " did not plug into " + plug.buckle;
        return false;
    }
    return true;
}

// Expects another belt end to be in the buckle already. The check comes after the settling time
// and kReturnSeconds, so the end has had time to glide back.
bool LevelRun::dropOnUsed(const std::string& belt, const std::string& buckle, std::string& problem) {
    Ends ends;
    if (!find(belt, buckle, ends, problem)) return false;
    gesture(ends.pressAt, dragMoves(BeltDragPath::Of(*root_->gameObject(), *ends.belt, *ends.buckle)), false);
    runFrames(kReturnSeconds);
    if (ends.belt->CurBucklesTrigger() == ends.buckle && ends.buckle->_isUsed) {
        problem = belt + " was taken by " + buckle + ", which was in use";
        return false;
    }
    return true;
}

// True means that the end could be pressed and the gesture was played; where the end came to rest
// is left for the caller to check.
bool LevelRun::releaseOffScreen(const std::string& belt, std::string& problem) {
    Ends ends;
    if (!find(belt, "", ends, problem)) return false;
    // Far past the bottom right corner of the screen.
    const engine::Vec3 away(float(engine::Screen::width()) * 3, -float(engine::Screen::height()) * 2, ends.pressAt.z);
    std::vector<engine::Vec3> moves;
    // On a 1000x2000 screen the way from (500, 1000) to (3000, -4000) is about 5590 long, which
    // gives 14 steps of just under 400. The depth is the same at both ends and adds nothing to the
    // length.
    const int steps = std::max(1, int(std::ceil(glm::length(away - ends.pressAt) / kOffScreenStep)));
    for (int s = 1; s <= steps; ++s) moves.push_back(glm::mix(ends.pressAt, away, float(s) / float(steps)));
    gesture(ends.pressAt, moves, false);
    runFrames(kReturnSeconds);
    return true;
}

// Unlike the other drags this does not go through find(): the centre is pressed even if something
// covers it, and the outcome shows whether the press took hold.
bool LevelRun::takeOut(const Plug& plug) {
    engine::GameObject* beltObject = engine::findChildByPath(root_->gameObject(), plug.belt);
    if (!beltObject) return false;
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vec3 pressAt = camera->worldToScreenPoint(beltObject->transform()->position());
    std::vector<engine::Vec3> moves;
    // Each point is measured from the press, so the five moves reach 60, 120, 180, 240 and 300.
    for (int s = 1; s <= 5; ++s) moves.push_back(pressAt + engine::Vec3(0, float(s) * 60, 0));  // upwards on the screen
    gesture(pressAt, moves, false);
    runFrames(kReturnSeconds);
    return !plugged(plug);
}

RunResult LevelRun::go() {
    RunResult result;
    LevelService* service = LevelService::Instance();
    const double goTime = engine::Time::fixedTime();
    if (const GroundWatch* early = firstContact()) {
        // The run is still played after an early contact, with the problem noted beside its
        // verdict.
        result.problem = engine::format("{0} was on the ground before Go", early->body);
    }
    service->StartMove();
    const long frames = std::lround(kRunSeconds / engine::Time::fixedDeltaTime);
    // Only a loss ends the watch early. After a win the frames run on to kRunSeconds, so that a
    // failure following it still counts.
    for (long i = 0; i < frames && !service->_isFail; ++i) {
        frame();
        notePeakSpeed(result);
    }
    result.won = service->_isSucceed && !service->_isFail;
    result.lost = service->_isFail;
    if (const GroundWatch* contact = firstContact()) {
        // A contact at 14.5 after Go at 12.0 gives 2.5; one from before Go gives a negative time.
        result.lossSeconds = *contact->contactTime - goTime;
        result.lostBody = contact->body;
    }
    return result;
}

void LevelRun::unload() { LevelService::Instance()->CleanGarbage(); }

// Goes through the watches in the order place() attached them; null when none has noted a contact.
const GroundWatch* LevelRun::firstContact() const {
    for (const auto& watch : watches_) {
        if (watch && watch->contactTime) return watch.get();
    }
    return nullptr;
}

void LevelRun::notePeakSpeed(RunResult& result) const {
    // The bodies are gathered anew on each call, so one that joins the level during the run is
    // measured too. On equal speeds the body noted first stays.
    for (engine::Rigidbody* body : root_->gameObject()->getComponentsInChildren<engine::Rigidbody>()) {
        const float speed = glm::length(body->velocity());
        if (speed > result.peakSpeed) {
            result.peakSpeed = speed;
            result.peakBody = pathBelow(root_.get(), body->transform());
        }
    }
}

}  // namespace cinch
