/*
 * Keeps a countdown in left_ that each click restarts; the update that brings it to zero or below
 * hides the note, and disabling the component clears both at once.
 */
#include "game/ui/LockNote.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/ui/PanelWidgets.h"

void LockNote::onCreate() {
    if (auto* button = gameObject()->getComponent<engine::ui::Button>()) button->addClickListener([this] { Show(); });
    ShowWidget(Note.get(), false);
}

void LockNote::onDisable() {
    left_ = 0;
    ShowWidget(Note.get(), false);
}

void LockNote::onUpdate() {
    if (left_ <= 0) return;
    left_ -= engine::Time::deltaTime();
    if (left_ <= 0) ShowWidget(Note.get(), false);
}

void LockNote::Show() {
    left_ = seconds;
    ShowWidget(Note.get(), true);
}
