#include "app/RunTrace.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Camera.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/CarController.h"
#include "game/gameplay/CarInsideController.h"
#include "game/gameplay/Dummy.h"
#include "game/gameplay/GroundTrigger.h"
#include "game/gameplay/LevelKey.h"
#include "game/gameplay/LevelService.h"
#include "game/gameplay/VehicleScreenBox.h"

namespace cinch {
namespace {

bool isDummyPart(const engine::Transform* t) {
    for (; t; t = t->parent()) {
        if (t->gameObject()->getComponent<Dummy>()) return true;
    }
    return false;
}

// The solid colliders that are pieces of the body: those in its subtree
// with no other body on the way down.
std::vector<engine::Handle<engine::Collider>> collidersOf(const engine::Rigidbody& body) {
    std::vector<engine::Handle<engine::Collider>> pieces;
    const engine::Transform* root = body.transform();
    for (engine::Collider* c : body.gameObject()->getComponentsInChildren<engine::Collider>()) {
        if (c->isTrigger) continue;
        bool own = true;
        for (const engine::Transform* t = c->transform(); t != root && own; t = t->parent()) {
            own = !t->gameObject()->getComponent<engine::Rigidbody>();
        }
        if (own) pieces.emplace_back(c);
    }
    return pieces;
}

void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendVec3(std::string& out, const engine::Vec3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.4f,%.4f,%.4f]", v.x, v.y, v.z);
    out += text;
}

const char* phaseOf(const LevelService& levels) {
    if (levels._isFail) return "lost";
    if (levels._isSucceed) return "won";
    return levels._isStartMove ? "run" : "home";
}

}  // namespace

std::string pathBelow(const engine::Transform* root, const engine::Transform* t) {
    std::string path;
    for (; t && t != root; t = t->parent()) {
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    }
    return path;
}

std::string TraceStep::toJson() const {
    std::string out;
    out.reserve(256 + bodies.size() * 128);
    char text[160];
    std::snprintf(text, sizeof text, "{\"frame\":%ld,\"t\":%.2f,\"level\":", frame, t);
    out += text;
    appendJsonString(out, level);
    out += ",\"phase\":";
    appendJsonString(out, phase);
    out += ",\"vehicle\":{\"name\":";
    appendJsonString(out, vehicle);
    out += ",\"pos\":";
    appendVec3(out, vehiclePos);
    out += ",\"screen\":";
    if (screen) {
        std::snprintf(text, sizeof text, "[%.1f,%.1f,%.1f,%.1f]", double(screen->min.x), double(screen->min.y),
                      double(screen->max.x), double(screen->max.y));
        out += text;
    } else {
        out += "null";
    }
    out += "},\"bodies\":[";
    for (size_t i = 0; i < bodies.size(); ++i) {
        const TraceBody& b = bodies[i];
        out += i ? ",{\"name\":" : "{\"name\":";
        appendJsonString(out, b.name);
        out += b.dummy ? ",\"kind\":\"dummy\",\"pos\":" : ",\"kind\":\"cargo\",\"pos\":";
        appendVec3(out, b.pos);
        out += ",\"local\":";
        appendVec3(out, b.local);
        out += b.ground ? ",\"ground\":true" : ",\"ground\":false";
        out += b.aboard ? ",\"aboard\":true" : ",\"aboard\":false";
        out += b.held ? ",\"held\":true}" : ",\"held\":false}";
    }
    out += ']';
    if (!play.empty()) {
        out += ",\"play\":";
        appendJsonString(out, play);
    }
    out += '}';
    return out;
}

RunTrace::RunTrace() { engine::Runtime::get().addSystem(this); }

RunTrace::~RunTrace() { engine::Runtime::get().removeSystem(this); }

int RunTrace::addListener(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void RunTrace::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void RunTrace::reset() {
    level_ = nullptr;
    vehicle_ = nullptr;
    bodies_.clear();
    ground_.clear();
}

void RunTrace::watch(engine::GameObject* level) {
    reset();
    level_ = level;
    // A win advances the player's level at once: the key is the placed level's.
    levelKey_ = CurrentLevelKey();
    engine::Component* mover = level->getComponentInChildren<CarController>();
    if (!mover) mover = level->getComponentInChildren<CarInsideController>();
    if (mover) {
        vehicle_ = mover->transform();
        loadSpace_ = LoadSpace(*mover->transform());
    } else {
        loadSpace_ = LoadSpace();
    }
    for (engine::Rigidbody* rb : level->getComponentsInChildren<engine::Rigidbody>()) {
        const bool dummy = isDummyPart(rb->transform());
        if (!dummy && !rb->gameObject()->compareTag("Objects")) continue;  // the vehicle, belt ends
        bodies_.push_back({rb, pathBelow(level->transform(), rb->transform()), dummy, collidersOf(*rb),
                           LoadSpace::boundsOf(*rb->transform())});
    }
    for (GroundTrigger* ground : level->getComponentsInChildren<GroundTrigger>()) {
        for (const auto& c : ground->gameObject()->components()) {
            if (auto* collider = dynamic_cast<engine::Collider*>(c.get())) ground_.emplace_back(collider);
        }
    }
}

bool RunTrace::touchesGround(const Body& body) const {
    const engine::PhysicsWorld& world = engine::PhysicsWorld::get();
    for (const auto& piece : body.colliders) {
        for (const auto& ground : ground_) {
            if (world.touching(piece.get(), ground.get())) return true;
        }
    }
    return false;
}

void RunTrace::deliverPhysicsEvents() {
    if (listeners_.empty()) return;
    LevelService* levels = LevelService::Instance();
    engine::GameObject* level = levels->CurLevelGo();
    if (!level) return;
    if (level != level_.get()) watch(level);

    step_.frame = engine::Time::frameCount();
    step_.t = engine::Time::fixedTime();
    step_.level = levelKey_;
    step_.phase = phaseOf(*levels);
    step_.play = play_;
    const engine::Transform* vehicle = vehicle_.get();
    step_.vehicle = vehicle ? vehicle->gameObject()->name() : "";
    step_.vehiclePos = vehicle ? vehicle->position() : engine::Vec3(0);
    const engine::Camera* camera = engine::Camera::main();
    step_.screen =
        screenBoxes_ && vehicle && camera
            ? VehicleScreenBox(*vehicle->gameObject(), *camera,
                               {float(engine::Screen::width()), float(engine::Screen::height())})
            : std::nullopt;
    step_.bodies.clear();
    const engine::PhysicsWorld& world = engine::PhysicsWorld::get();
    for (const Body& b : bodies_) {
        const engine::Rigidbody* rb = b.rigidbody.get();
        if (!rb) continue;
        const engine::Vec3 pos = rb->position();
        step_.bodies.push_back({b.name, b.dummy, pos, loadSpace_.toVehicle(pos), touchesGround(b),
                                loadSpace_.holds(*rb->transform(), b.bounds), world.heldByBelt(*rb)});
    }
    for (const auto& entry : std::vector(listeners_)) entry.second(step_);
}

bool TraceFile::open(const std::string& path, RunTrace& trace, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = engine::format("{0}: cannot be written ({1})", path, std::strerror(errno));
        return false;
    }
    path_ = path;
    trace.setScreenBoxes(true);
    trace.addListener([this](const TraceStep& step) { write(step); });
    return true;
}

void TraceFile::write(const TraceStep& step) {
    if (!file_ || !error_.empty()) return;
    const std::string line = step.toJson() + "\n";
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) noteFailure();
}

void TraceFile::noteFailure() {
    if (error_.empty()) error_ = engine::format("{0}: cannot be written ({1})", path_, std::strerror(errno));
}

bool TraceFile::close() {
    if (file_) {
        if (std::ferror(file_)) noteFailure();
        if (std::fclose(file_) != 0) noteFailure();
    }
    file_ = nullptr;
    return error_.empty();
}

}  // namespace cinch
