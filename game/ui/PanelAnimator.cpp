#include "game/ui/PanelAnimator.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

// Every object of the subtree, inactive ones included: a widget the panel
// shows later must fade with the rest.
template <class Visit>
void forEachObject(engine::GameObject* object, Visit&& visit) {
    visit(object);
    const engine::Transform* t = object->transform();
    for (size_t i = 0; i < t->childCount(); ++i) forEachObject(t->child(i)->gameObject(), visit);
}

}  // namespace

void PanelAnimator::RegisterType() {
    engine::ComponentRegistry::add<PanelAnimator>("PanelAnimator")
        .field("Content", &PanelAnimator::Content)
        .field("Duration", &PanelAnimator::Duration)
        .field("StartScale", &PanelAnimator::StartScale);
}

void PanelAnimator::collectWidgets() {
    // The alphas the scene gave are the ones to fade up to; nothing else
    // changes a panel's colours.
    forEachObject(gameObject(), [this](engine::GameObject* object) {
        if (auto* image = object->getComponent<engine::ui::Image>()) widgets_.push_back({image, image->color.a});
        if (auto* text = object->getComponent<engine::ui::Text>()) widgets_.push_back({text, text->color.a});
    });
    collected_ = true;
}

void PanelAnimator::onEnable() {
    if (!collected_) collectWidgets();
    if (tween_) tween_->kill();
    apply(0);
    tween_ = engine::Tweens::floatTo(
        this, [this] { return progress_; }, [this](float p) { apply(p); }, 1, Duration);
}

void PanelAnimator::onDisable() {
    if (tween_) tween_->kill();
    tween_.reset();
    // A closed panel keeps its full look, ready for the next opening.
    apply(1);
}

void PanelAnimator::apply(float progress) {
    progress_ = progress;
    for (const Tinted& tinted : widgets_) {
        if (!tinted.widget) continue;
        if (auto* image = dynamic_cast<engine::ui::Image*>(tinted.widget.get()))
            image->color.a = tinted.alpha * progress;
        if (auto* text = dynamic_cast<engine::ui::Text*>(tinted.widget.get())) text->color.a = tinted.alpha * progress;
    }
    if (Content) {
        const float scale = StartScale + (1 - StartScale) * progress;
        Content->transform()->setLocalScale({scale, scale, 1});
    }
}
