/*
 * Plays a looping press, drag and release over the level in play. onUpdate searches for a path
 * when the level object changes, advances a clock that wraps at kCycle, and hands the time to
 * PoseAt, whose screen point, scale and opacity it writes to the widget. PoseAt depends on the
 * stored path, the given time and the main camera, so asking it about another moment does not
 * disturb the clock.
 */
#include "game/ui/TutorialHand.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetRect.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BeltDragPath.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/LevelService.h"
#include "game/ui/ScreenToCanvas.h"

namespace {

// The gesture: press (the hand comes down on the end), the drag along the
// path, the release over the buckle, a fade, then nothing until the cycle ends.
constexpr float kPressEnd = 0.35f;
// These are points in time, not durations. They must keep rising and stay below kCycle, because
// PoseAt divides by the gaps: the drag lasts 2.35 - 0.35 = 2 s.
constexpr float kDragEnd = 2.35f;
constexpr float kReleaseEnd = 2.75f;
constexpr float kFadeEnd = 3.05f;
constexpr float kLifted = 1.15f;  // the hand's scale above the screen

// Eases in and out with no speed at either end: 0.25 gives 0.156, 0.5 gives 0.5. It does not
// clamp, so t must already lie in 0..1.
float smooth(float t) { return t * t * (3 - 2 * t); }

// The buckle the end belongs to: the one wearing its colour, else the first with a hint.
BucklesTrigger* buckleFor(const engine::GameObject& level, const BeltDrag& end) {
    const engine::MeshRenderer* mesh = end.gameObject()->getComponent<engine::MeshRenderer>();
    BucklesTrigger* first = nullptr;
    for (BucklesTrigger* buckle : level.getComponentsInChildren<BucklesTrigger>()) {
        if (!buckle->Hint()) continue;
        if (mesh && buckle->Takes(mesh->color)) return buckle;
        if (!first) first = buckle;
    }
    return first;
}

}  // namespace

void TutorialHand::onEnable() {
    time_ = 0;
    path_.clear();
    // An empty handle makes the next onUpdate search again.
    level_.reset();
}

void TutorialHand::FindPath() {
    engine::GameObject* level = LevelService::Instance()->CurLevelGo();
    // Remembered even when no path comes of it, so a level without a usable end or buckle is not
    // searched every frame.
    level_ = level;
    path_.clear();
    if (!level) return;
    const BeltDrag* end = level->getComponentInChildren<BeltDrag>();
    const BucklesTrigger* buckle = end ? buckleFor(*level, *end) : nullptr;
    if (!buckle) return;
    path_ = BeltDragPath::Of(*level, *end, *buckle);
    // The drag keeps the end's depth, but the finger ends where the buckle shows.
    path_.back() = buckle->transform()->position();
}

TutorialHand::Pose TutorialHand::PoseAt(float seconds) const {
    Pose pose;
    const engine::Camera* camera = engine::Camera::main();
    if (path_.empty() || !camera) return pose;
    // How far along the path, by length.
    float along = 0;
    // At 1.35 s this is smooth(0.5), half the length. The cap holds it at 1 after the drag, so the
    // hand rests on the buckle while it lifts and fades.
    if (seconds > kPressEnd) along = smooth(std::min(1.0f, (seconds - kPressEnd) / (kDragEnd - kPressEnd)));
    float total = 0;
    for (size_t i = 1; i < path_.size(); ++i) total += glm::length(path_[i] - path_[i - 1]);
    engine::Vec3 at = path_.back();
    float left = along * total;
    for (size_t i = 1; i < path_.size(); ++i) {
        const float piece = glm::length(path_[i] - path_[i - 1]);
        // With pieces of 1 and 3 and half the way gone, left is 2: the first piece uses 1, and the
        // point lies a third along the second. The last piece takes any rounding excess, and a
        // piece of no length yields its end instead of dividing by zero.
        if (left <= piece || i + 1 == path_.size()) {
            at = glm::mix(path_[i - 1], path_[i], piece > 0 ? std::min(1.0f, left / piece) : 1.0f);
            break;
        }
        left -= piece;
    }
    pose.screen = engine::Vec2(camera->worldToScreenPoint(at));
    if (seconds < kPressEnd) {
        const float t = seconds / kPressEnd;
        pose.scale = kLifted + (1 - kLifted) * smooth(t);
        // Fully opaque halfway through the press, at 0.175 s.
        pose.alpha = std::min(1.0f, 2 * t);
    } else if (seconds < kDragEnd) {
        pose.scale = 1;
    } else if (seconds < kReleaseEnd) {
        pose.scale = 1 + (kLifted - 1) * smooth((seconds - kDragEnd) / (kReleaseEnd - kDragEnd));
    } else {
        pose.scale = kLifted;
        pose.alpha = seconds < kFadeEnd ? 1 - (seconds - kReleaseEnd) / (kFadeEnd - kReleaseEnd) : 0;
    }
    return pose;
}

void TutorialHand::onUpdate() {
    if (!level_ || level_.get() != LevelService::Instance()->CurLevelGo()) FindPath();
    time_ = std::fmod(time_ + engine::Time::deltaTime(), kCycle);
    const Pose pose = PoseAt(time_);
    auto* rect = gameObject()->getComponent<engine::ui::WidgetRect>();
    auto* image = gameObject()->getComponent<engine::ui::Image>();
    if (path_.empty() || !rect) {
        if (image) image->color.a = path_.empty() ? 0 : 1;
        return;
    }
    rect->anchoredPosition = ScreenToCanvas(*transform(), pose.screen);
    transform()->setLocalScale({pose.scale, pose.scale, 1});
    if (image) image->color.a = pose.alpha;
}
