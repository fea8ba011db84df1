#include "game/ui/PairNumbers.h"

#include <cmath>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetRect.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/LevelService.h"
#include "game/gameplay/TransformEx.h"
#include "game/ui/ScreenToCanvas.h"

namespace {

constexpr float kSize = 54;   // canvas units across a badge
constexpr float kAbove = 60;  // how far above its belt end or buckle a badge sits
const engine::Color kBadge{1, 1, 1, 0.92f};
const engine::Color kDigit{0.18f, 0.23f, 0.35f, 1};

engine::GameObject* MakeBadge(engine::Transform* parent, int number) {
    engine::GameObject* badge = engine::GameObject::create("Badge" + std::to_string(number), parent);
    auto* rect = badge->addComponent<engine::ui::WidgetRect>();
    rect->sizeDelta = {kSize, kSize};
    auto* image = badge->addComponent<engine::ui::Image>();
    image->color = kBadge;
    image->cornerRadius = kSize / 2;
    image->raycastTarget = false;
    auto* text = badge->addComponent<engine::ui::Text>();
    text->fontSize = 38;
    text->color = kDigit;
    text->setText(std::to_string(number));
    return badge;
}

}  // namespace

void PairNumbers::onDisable() { Clear(); }

void PairNumbers::Clear() {
    for (Badge& badge : badges_) {
        if (badge.widget) engine::destroy(badge.widget.get());
    }
    badges_.clear();
    level_.reset();
}

// One number per belt colour, in the order the ends are found; a buckle
// takes the number of the belt whose colour is its hint colour.
void PairNumbers::Build(engine::GameObject& level) {
    Clear();
    level_ = &level;
    std::vector<engine::Color> colours;
    for (BeltDrag* end : level.getComponentsInChildren<BeltDrag>()) {
        const engine::MeshRenderer* mesh = end->gameObject()->getComponent<engine::MeshRenderer>();
        if (!mesh) continue;
        size_t index = 0;
        while (index < colours.size() && !(colours[index] == mesh->color)) ++index;
        if (index == colours.size()) colours.push_back(mesh->color);
        const int number = int(index) + 1;
        badges_.push_back({end->gameObject(), nullptr, MakeBadge(transform(), number), number});
    }
    for (BucklesTrigger* buckle : level.getComponentsInChildren<BucklesTrigger>()) {
        for (size_t index = 0; index < colours.size(); ++index) {
            if (!buckle->Takes(colours[index])) continue;
            const int number = int(index) + 1;
            badges_.push_back({buckle->gameObject(), buckle, MakeBadge(transform(), number), number});
            break;
        }
    }
}

void PairNumbers::Place(Badge& badge, std::vector<engine::Vec2>& taken) {
    const engine::Camera* camera = engine::Camera::main();
    // The pairing matters until Go; the run is watched without badges.
    const bool due =
        badge.target && !LevelService::Instance()->_isStartMove && (!badge.buckle || badge.buckle->IsBlinking());
    engine::Vec3 at{0};
    if (due && camera) at = camera->worldToScreenPoint(badge.target->transform()->position());
    // Nothing to show, or behind the camera or off the screen.
    const bool onScreen = at.z > 0 && at.x >= 0 && at.y >= 0 && at.x <= float(engine::Screen::width()) &&
                          at.y <= float(engine::Screen::height());
    const bool visible = due && camera && onScreen;
    TransformEx::SetActiveEx(badge.widget.get(), visible);
    if (!visible) return;
    engine::Vec2 position = ScreenToCanvas(*transform(), engine::Vec2(at)) + engine::Vec2(0, kAbove);
    // Belt ends and buckles of neighbouring seats sit close: a badge that
    // would cover one placed before it goes up above it. (Half a unit of
    // slack: a badge set just above another must not count as covering it
    // through rounding.) Each pass moves it above one more badge.
    const auto covers = [&position](engine::Vec2 other) {
        return std::abs(other.x - position.x) < kSize - 0.5f && std::abs(other.y - position.y) < kSize - 0.5f;
    };
    bool moved = true;
    for (size_t pass = 0; moved && pass <= taken.size(); ++pass) {
        moved = false;
        for (const engine::Vec2& other : taken) {
            if (!covers(other)) continue;
            position.y = other.y + kSize;
            moved = true;
        }
    }
    taken.push_back(position);
    badge.widget->getComponent<engine::ui::WidgetRect>()->anchoredPosition = position;
}

void PairNumbers::onUpdate() {
    engine::GameObject* level = LevelService::Instance()->CurLevelGo();
    if (!level) {
        if (level_ || !badges_.empty()) Clear();
        return;
    }
    if (level != level_.get()) Build(*level);
    std::vector<engine::Vec2> taken;
    for (Badge& badge : badges_) {
        if (badge.widget) Place(badge, taken);
    }
}

int PairNumbers::NumberOf(const engine::GameObject& object) const {
    for (const Badge& badge : badges_) {
        if (badge.target.get() == &object && badge.widget && badge.widget->activeSelf()) return badge.number;
    }
    return 0;
}
