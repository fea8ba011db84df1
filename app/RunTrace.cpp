/*
 * Samples the placed level once per delivery of physics events and hands the result to listeners
 * as a TraceStep. deliverPhysicsEvents() drives it: when the current level is not the cached one,
 * watch() rebuilds the lists of bodies, ropes, ground colliders and shapes; then the one reused
 * step_ is filled from live objects and passed on. Shapes are described only in watch() and shared
 * by pointer with each step, while poses are read anew. TraceFile is one such listener, writing
 * toJson() as a line, and TraceShape::depth() lets a listener measure against the recorded shapes
 * without the engine.
 */
#include "app/RunTrace.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/core/Camera.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rope.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/CarController.h"
#include "game/gameplay/CarInsideController.h"
#include "game/gameplay/Dummy.h"
#include "game/gameplay/GroundTrigger.h"
#include "game/gameplay/LevelKey.h"
#include "game/gameplay/LevelService.h"
#include "game/gameplay/VehicleScreenBox.h"

namespace cinch {
namespace {

// The search starts at `t` itself, so an object that carries the Dummy component counts as part of
// it.
bool isDummyPart(const engine::Transform* t) {
    for (; t; t = t->parent()) {
        if (t->gameObject()->getComponent<Dummy>()) return true;
    }
    return false;
}

// The solid colliders that are pieces of the body at `root`: those in its
// subtree with no other body on the way down (a rope's collider lies in
// its solver's space and is no piece of anything).
std::vector<engine::Handle<engine::Collider>> collidersOf(const engine::Transform& root) {
    std::vector<engine::Handle<engine::Collider>> pieces;
    for (engine::Collider* c : root.gameObject()->getComponentsInChildren<engine::Collider>()) {
        if (c->isTrigger || c->frame() != c->transform()) continue;
        bool own = true;
        // Climbs from the collider to just below `root`. The root's own Rigidbody is deliberately
        // not looked at, as it would rule out every piece; a collider on the root itself skips the
        // loop and is kept.
        for (const engine::Transform* t = c->transform(); t != &root && own; t = t->parent()) {
            own = !t->gameObject()->getComponent<engine::Rigidbody>();
        }
        if (own) pieces.emplace_back(c);
    }
    return pieces;
}

// The pieces' shapes in the frame of `root`, as they lie now.
TraceShapes shapesOf(const engine::Transform& root, const std::vector<engine::Handle<engine::Collider>>& colliders) {
    auto shapes = std::make_shared<std::vector<TraceShape>>();
    const engine::Quat toRoot = glm::inverse(root.rotation());
    std::vector<engine::ColliderShape> pieces;
    for (const auto& handle : colliders) {
        const engine::Collider* c = handle.get();
        if (!c) continue;
        // The buffer is shared by all colliders, so it is emptied to keep one collider's pieces
        // from being recorded again under the next.
        pieces.clear();
        c->describeShape(pieces);
        const engine::Transform* frame = c->frame();
        for (const engine::ColliderShape& piece : pieces) {
            TraceShape shape;
            // The piece's place is worked out in the world, then taken relative to the root. With
            // an unturned root at (10, 0, 0), an unturned frame at (11, 2, 0) and a piece offset
            // of (0, 0.5, 0), the centre is (1, 2.5, 0).
            shape.center = toRoot * (frame->position() + frame->rotation() * piece.local.position - root.position());
            // A round piece turned so that its own y runs along its axis.
            const engine::Vec3 axis(piece.axis == 0, piece.axis == 1, piece.axis == 2);
            const engine::Quat turn = toRoot * frame->rotation() * piece.local.rotation;
            shape.rot = glm::normalize(turn * engine::rotationBetween(engine::Vec3(0, 1, 0), axis));
            switch (piece.kind) {
                case engine::ColliderShape::Kind::Box:
                    shape.type = TraceShape::Type::Box;
                    shape.half = {piece.halfExtents.x, piece.halfExtents.y, piece.halfExtents.z};
                    // A box lists its half extents by x, y and z, so the axis turn meant for round
                    // pieces is replaced by the plain one; otherwise the extents could end up on
                    // the wrong sides.
                    shape.rot = glm::normalize(turn);
                    break;
                case engine::ColliderShape::Kind::Sphere:
                    shape.type = TraceShape::Type::Sphere;
                    shape.half = {piece.radius};
                    break;
                case engine::ColliderShape::Kind::Capsule:
                    shape.type = TraceShape::Type::Capsule;
                    shape.half = {piece.radius, piece.halfHeight};
                    break;
                case engine::ColliderShape::Kind::Cylinder:
                    shape.type = TraceShape::Type::Cylinder;
                    shape.half = {piece.radius, piece.halfHeight};
                    break;
                // This continues the loop over pieces, not just the switch, so nothing is pushed
                // for a hull.
                case engine::ColliderShape::Kind::Hull: continue;  // no level's body is made of hulls
            }
            shapes->push_back(std::move(shape));
        }
    }
    return shapes;
}

const char* typeName(TraceShape::Type type) {
    switch (type) {
        case TraceShape::Type::Box: return "box";
        case TraceShape::Type::Cylinder: return "cylinder";
        case TraceShape::Type::Capsule: return "capsule";
        case TraceShape::Type::Sphere: return "sphere";
    }
    return "";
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

// Written as x, y, z, w, whereas the Quat constructor used in this code takes w first.
void appendQuat(std::string& out, const engine::Quat& q) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.4f,%.4f,%.4f,%.4f]", q.x, q.y, q.z, q.w);
    out += text;
}

// Continues a JSON object the caller has already begun: it starts with a comma and leaves the
// closing brace to the caller. Null shapes give an empty array.
void appendPose(std::string& out, const engine::Quat& rot, const TraceShapes& shapes) {
    out += ",\"rot\":";
    appendQuat(out, rot);
    out += ",\"shapes\":[";
    for (size_t i = 0; shapes && i < shapes->size(); ++i) {
        const TraceShape& s = (*shapes)[i];
        out += i ? ",{\"type\":\"" : "{\"type\":\"";
        out += typeName(s.type);
        out += "\",\"center\":";
        appendVec3(out, s.center);
        out += ",\"rot\":";
        appendQuat(out, s.rot);
        out += ",\"half\":[";
        for (size_t k = 0; k < s.half.size(); ++k) {
            char text[24];
            std::snprintf(text, sizeof text, k ? ",%.4f" : "%.4f", double(s.half[k]));
            out += text;
        }
        out += "]}";
    }
    out += ']';
}

// The order decides when several flags are set: a fail outranks a success, and both outrank the
// start flag, so "run" means started and not yet decided.
const char* phaseOf(const LevelService& levels) {
    if (levels._isFail) return "lost";
    if (levels._isSucceed) return "won";
    return levels._isStartMove ? "run" : "home";
}

}  // namespace

// Names are put in front while climbing, so the path reads from the top down. `root` itself is
// left out, and `t` equal to `root` gives an empty path.
std::string pathBelow(const engine::Transform* root, const engine::Transform* t) {
    std::string path;
    for (; t && t != root; t = t->parent()) {
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    }
    return path;
}

float TraceShape::depth(const engine::Vec3& point) const {
    // Undoes the piece's own placement, so the cases below can treat it as centred on the origin
    // with its axis along y.
    const engine::Vec3 q = glm::inverse(rot) * (point - center);
    // How far inside along each way out (negative: outside along it); the
    // depth is the least of them inside, minus the distance outside.
    auto combine = [](float a, float b) {
        // For a cylinder of radius 0.5 and half height 1, a point 0.3 from the axis at y 0.9 has
        // 0.2 and 0.1 left, so its depth is 0.1. At 0.8 and y 1.4 it is 0.3 and 0.4 outside, which
        // gives -0.5. If only one way is outside, that one alone counts.
        if (a >= 0 && b >= 0) return std::min(a, b);
        return -std::sqrt(std::max(-a, 0.0f) * std::max(-a, 0.0f) + std::max(-b, 0.0f) * std::max(-b, 0.0f));
    };
    switch (type) {
        case Type::Box: {
            // The room left to the nearer face on each axis. The smallest is the depth inside;
            // outside, the negative ones are combined into the distance to the nearest face, edge
            // or corner.
            const engine::Vec3 d = engine::Vec3(half[0], half[1], half[2]) - glm::abs(q);
            if (d.x >= 0 && d.y >= 0 && d.z >= 0) return std::min({d.x, d.y, d.z});
            return -glm::length(glm::max(-d, engine::Vec3(0)));
        }
        case Type::Sphere: return half[0] - glm::length(q);
        // Clamping y finds the nearest point on the line between the cap centres; from there the
        // test is the same as for a sphere.
        case Type::Capsule: return half[0] - glm::length(q - engine::Vec3(0, std::clamp(q.y, -half[1], half[1]), 0));
        case Type::Cylinder: return combine(half[0] - std::hypot(q.x, q.z), half[1] - std::abs(q.y));
    }
    return -1;
}

std::string TraceStep::toJson() const {
    std::string out;
    // Only a first guess to save reallocations; shapes and ropes can make the line longer.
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
    // The key is present either way, so a reader finds null rather than a missing field when no
    // box was worked out.
    if (screen) {
        std::snprintf(text, sizeof text, "[%.1f,%.1f,%.1f,%.1f]", double(screen->min.x), double(screen->min.y),
                      double(screen->max.x), double(screen->max.y));
        out += text;
    } else {
        out += "null";
    }
    appendPose(out, vehicleRot, vehicleShapes);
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
        out += b.held ? ",\"held\":true" : ",\"held\":false";
        appendPose(out, b.rot, b.shapes);
        out += '}';
    }
    out += "],\"ropes\":[";
    for (size_t i = 0; i < ropes.size(); ++i) {
        const TraceRope& r = ropes[i];
        out += i ? ",{\"name\":" : "{\"name\":";
        appendJsonString(out, r.name);
        out += r.plugged ? ",\"plugged\":true,\"points\":[" : ",\"plugged\":false,\"points\":[";
        for (size_t k = 0; k < r.points.size(); ++k) {
            if (k) out += ',';
            appendVec3(out, r.points[k]);
        }
        out += "]}";
    }
    out += ']';
    // Unlike the screen box, this key is left out altogether when there is nothing to say.
    if (!play.empty()) {
        out += ",\"play\":";
        appendJsonString(out, play);
    }
    out += '}';
    return out;
}

RunTrace::RunTrace() { engine::Runtime::get().addSystem(this); }

RunTrace::~RunTrace() { engine::Runtime::get().removeSystem(this); }

// Numbers count up from 1 and are not handed out twice, so an old number can't remove someone
// else's listener, and 0 matches none.
int RunTrace::addListener(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void RunTrace::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

// Drops what was taken from the level but keeps the listeners, the play name and the screen
// setting. With level_ null, the next sampled step that finds a level watches it anew.
void RunTrace::reset() {
    level_ = nullptr;
    vehicle_ = nullptr;
    vehicleShapes_ = nullptr;
    bodies_.clear();
    ropes_.clear();
    ground_.clear();
}

void RunTrace::watch(engine::GameObject* level) {
    reset();
    level_ = level;
    // A win advances the player's level at once: the key is the placed level's.
    levelKey_ = CurrentLevelKey();
    // The level's vehicle is the object that carries either controller, with CarController looked
    // for first. With neither, vehicle_ stays null from reset() and the load space is a default
    // one.
    engine::Component* mover = level->getComponentInChildren<CarController>();
    if (!mover) mover = level->getComponentInChildren<CarInsideController>();
    if (mover) {
        vehicle_ = mover->transform();
        loadSpace_ = LoadSpace(*mover->transform());
        vehicleShapes_ = shapesOf(*mover->transform(), collidersOf(*mover->transform()));
    } else {
        loadSpace_ = LoadSpace();
    }
    for (engine::Rigidbody* rb : level->getComponentsInChildren<engine::Rigidbody>()) {
        const bool dummy = isDummyPart(rb->transform());
        if (!dummy && !rb->gameObject()->compareTag("Objects")) continue;  // the vehicle, belt ends
        std::vector<engine::Handle<engine::Collider>> colliders = collidersOf(*rb->transform());
        TraceShapes shapes = shapesOf(*rb->transform(), colliders);
        // For a limb "Hatch/Dummy1/Arm" the piece is "Hatch/Dummy1", so all limbs of a dummy share
        // one key when their centres are averaged. Cargo is its own piece.
        std::string name = pathBelow(level->transform(), rb->transform());
        std::string piece =
            dummy ? name.substr(0, name.rfind('/')) : name;  // a ragdoll's bodies are its dummy's children
        bodies_.push_back({rb, std::move(name), std::move(piece), dummy, std::move(colliders),
                           LoadSpace::boundsOf(*rb->transform()), std::move(shapes)});
    }
    const std::vector<BeltDrag*> ends = level->getComponentsInChildren<BeltDrag>();
    for (engine::Rope* rope : level->getComponentsInChildren<engine::Rope>()) {
        // Pairs a rope with the belt end that refers to the rope's object. A rope without one gets
        // a null end and is reported as unplugged.
        const auto end = std::find_if(ends.begin(), ends.end(),
                                      [&](const BeltDrag* e) { return e->_riloRope.get() == rope->gameObject(); });
        ropes_.push_back({rope, pathBelow(level->transform(), rope->transform()), end == ends.end() ? nullptr : *end});
    }
    // Only colliders on the trigger's own object are taken, not those of its children.
    for (GroundTrigger* ground : level->getComponentsInChildren<GroundTrigger>()) {
        for (const auto& c : ground->gameObject()->components()) {
            if (auto* collider = dynamic_cast<engine::Collider*>(c.get())) ground_.emplace_back(collider);
        }
    }
}

// One touching pair is enough; a body without colliders never touches.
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
    // Without listeners even the change of level goes unnoticed here; it is picked up at the first
    // step that has one.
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
    step_.vehicleRot = vehicle ? vehicle->rotation() : engine::Quat(1, 0, 0, 0);
    step_.vehicleShapes = vehicleShapes_;
    const engine::Camera* camera = engine::Camera::main();
    // The box is worked out only when it was asked for and there is both a vehicle and a main
    // camera; otherwise it is empty.
    step_.screen = screenBoxes_ && vehicle && camera
                       ? VehicleScreenBox(*vehicle->gameObject(), *camera,
                                          {float(engine::Screen::width()), float(engine::Screen::height())})
                       : std::nullopt;
    step_.bodies.clear();
    // A piece is aboard by its centre, as the verdict takes it: a dummy's
    // limbs by the middle of all its limbs.
    std::map<std::string, std::pair<engine::Vec3, int>> centres;
    // This needs its own pass: all limbs must be summed before any of them can be judged. Three
    // limbs centred at x 1.0, 1.2 and 1.7 are all judged at 1.3, so they get the same answer.
    for (const Body& b : bodies_) {
        if (const engine::Rigidbody* rb = b.rigidbody.get(); rb && !b.bounds.empty) {
            auto& [sum, count] = centres[b.piece];
            sum += LoadSpace::centreOf(*rb->transform(), b.bounds);
            ++count;
        }
    }
    const engine::PhysicsWorld& world = engine::PhysicsWorld::get();
    for (const Body& b : bodies_) {
        const engine::Rigidbody* rb = b.rigidbody.get();
        // A body that is gone is left out of the step, so a place in step_.bodies need not match
        // the one in bodies_; listeners should go by name.
        if (!rb) continue;
        const engine::Vec3 pos = rb->position();
        const auto centre = centres.find(b.piece);
        // A piece without a usable centre, because its bounds are empty, counts as aboard.
        const bool aboard =
            centre == centres.end() || loadSpace_.contains(centre->second.first / float(centre->second.second));
        step_.bodies.push_back({b.name, b.dummy, pos, loadSpace_.toVehicle(pos), touchesGround(b), aboard,
                                world.heldByBelt(*rb), rb->rotation(), b.shapes});
    }
    // Ropes keep their places in line with ropes_: one that is gone stays in the list under its
    // name with no points. Resizing instead of clearing also lets the point buffers be reused.
    step_.ropes.resize(ropes_.size());
    for (size_t i = 0; i < ropes_.size(); ++i) {
        TraceRope& out = step_.ropes[i];
        const RopeOf& r = ropes_[i];
        out.name = r.name;
        const BeltDrag* end = r.end.get();
        out.plugged = end && end->CurBucklesTrigger() && end->CurBucklesTrigger()->_isUsed;
        out.points.clear();
        const engine::Rope* rope = r.rope.get();
        if (!rope) continue;
        // The points as of the rope's frame when they were last worked out,
        // carried to where that frame is now (a frozen belt rides its vehicle).
        const engine::Pose& then = rope->pointsFrame();
        const engine::Transform* frame = rope->frame();
        // The turn from the old frame to the present one. If the frame went from the origin to (2,
        // 0, 0) without turning, a point at (0.5, 1, 0) is reported at (2.5, 1, 0).
        const engine::Quat turn = frame->rotation() * glm::inverse(then.rotation);
        for (const engine::Vec3& p : rope->points())
            out.points.push_back(frame->position() + turn * (p - then.position));
    }
    // Goes through a copy, so a listener may add or remove listeners while being called; one
    // removed meanwhile is still called this time. step_ is refilled at the next step, so whoever
    // needs it longer must copy it.
    for (const auto& entry : std::vector(listeners_)) entry.second(step_);
}

bool TraceFile::open(const std::string& path, RunTrace& trace, std::string& error) {
    // Mode "w" empties a file that already exists.
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = engine::format("{0}: cannot be written ({1})", path, std::strerror(errno));
        return false;
    }
    path_ = path;
    // This setting belongs to the trace, so its other listeners get screen boxes from now on too.
    trace.setScreenBoxes(true);
    trace.addListener([this](const TraceStep& step) { write(step); });
    return true;
}

void TraceFile::write(const TraceStep& step) {
    // After the first failure nothing more is written, so no later lines follow a gap.
    if (!file_ || !error_.empty()) return;
    const std::string line = step.toJson() + "\n";
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) noteFailure();
}

// Keeps the first reason; later failures do not replace it.
void TraceFile::noteFailure() {
    if (error_.empty()) error_ = engine::format("{0}: cannot be written ({1})", path_, std::strerror(errno));
}

bool TraceFile::close() {
    if (file_) {
        // The stream's error flag has to be read before fclose(), after which the stream may not
        // be used. fclose() writes out what is still buffered, so it can be the first to fail.
        if (std::ferror(file_)) noteFailure();
        if (std::fclose(file_) != 0) noteFailure();
    }
    // Cleared so that the destructor, after an explicit close(), does not close the stream twice;
    // a repeated call just returns the same result.
    file_ = nullptr;
    return error_.empty();
}

}  // namespace cinch
