/*
 * Fills pieces_ with small image objects on each enable, then moves them from their stored
 * velocities on each update until age_ reaches kSeconds. Clear destroys the objects and empties
 * the list, after which onUpdate has nothing to do until the next enable.
 */
#include "game/ui/Confetti.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetRect.h"

namespace {

constexpr engine::Color kColours[] = {{1.0f, 0.36f, 0.36f, 1}, {1.0f, 0.78f, 0.2f, 1},   {0.3f, 0.8f, 0.42f, 1},
                                      {0.28f, 0.62f, 1.0f, 1}, {0.72f, 0.45f, 0.95f, 1}, {1.0f, 0.55f, 0.2f, 1}};
constexpr float kGravity = 1900;  // canvas units per second squared
constexpr float kAirDrag = 0.8f;  // per second, on the sideways and upward speed

// A small fixed sequence: the same burst every time, on every machine.
struct Dice {
    // onEnable makes a new Dice, so this start value and the order of the draws fix the whole
    // burst; an added or moved draw changes every later one.
    uint32_t state = 0x9E3779B9u;
    float next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so the fraction stays below 1.
        return lo + (hi - lo) * float(state >> 8) / float(1u << 24);
    }
};

}  // namespace

void Confetti::onEnable() {
    Clear();
    age_ = 0;
    Dice dice;
    for (int i = 0; i < kPieces; ++i) {
        // Even pieces start left, odd ones right. With six colours taken in turn, each corner
        // throws its own three.
        const float side = i % 2 ? 1.0f : -1.0f;  // the right or the left corner
        engine::GameObject* object = engine::GameObject::create("Piece", transform());
        auto* rect = object->addComponent<engine::ui::WidgetRect>();
        rect->sizeDelta = {dice.next(16, 26), dice.next(26, 40)};
        auto* image = object->addComponent<engine::ui::Image>();
        image->color = kColours[i % std::size(kColours)];
        image->cornerRadius = 3;
        image->raycastTarget = false;
        Piece piece{object,
                    {side * 520, -980},
                    {-side * dice.next(200, 950), dice.next(2700, 3700)},
                    dice.next(0, 360),
                    dice.next(-720, 720),
                    dice.next(0, 6.28f)};
        rect->anchoredPosition = piece.position;
        pieces_.push_back(piece);
    }
}

void Confetti::onDisable() { Clear(); }

void Confetti::onUpdate() {
    if (pieces_.empty()) return;
    const float dt = engine::Time::deltaTime();
    age_ += dt;
    if (age_ >= kSeconds) {
        Clear();
        return;
    }
    for (Piece& p : pieces_) {
        if (!p.object) continue;
        p.velocity.x -= p.velocity.x * kAirDrag * dt;
        // Drag acts only on the way up: at 3000 with dt 0.02 the speed loses (1900 + 2400) * 0.02
        // = 86.
        p.velocity.y -= (kGravity + (p.velocity.y > 0 ? p.velocity.y * kAirDrag : 0)) * dt;
        // Paper falls slowly and sways as it goes.
        p.velocity.y = std::max(p.velocity.y, -420.0f);
        const float sway = 90 * std::sin(age_ * 5 + p.flutter);
        // Sway shifts the position without entering the velocity, so it never builds up.
        p.position += (p.velocity + engine::Vec2(sway, 0)) * dt;
        p.angle += p.spin * dt;
        p.object->getComponent<engine::ui::WidgetRect>()->anchoredPosition = p.position;
        p.object->transform()->setLocalEulerAngles({0, 0, p.angle});
        // Tumbling paper shows its edge now and then.
        p.object->transform()->setLocalScale({std::cos(age_ * 7 + p.flutter), 1, 1});
    }
}

void Confetti::Clear() {
    for (Piece& p : pieces_) {
        if (p.object) engine::destroy(p.object.get());
    }
    pieces_.clear();
}
