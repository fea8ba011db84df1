#pragma once
// Widget trees for the user-interface tests: a root canvas, widgets placed by
// anchored position and size, and pointer gestures sent through the real
// input path, one frame each. The screen is the 1080x1920 phone unless a
// test changes it.
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/WidgetRect.h"
#include "tests/support/EngineTest.h"

namespace engine::ui::test {

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::setSize(1080, 1920);
        Runtime::get().addSystem(&ui);
        canvas = GameObject::create("Canvas");
        canvas->addComponent<Canvas>();
    }
    void TearDown() override {
        Runtime::get().removeSystem(&ui);
        EngineTest::TearDown();
        Screen::setSize(1080, 1920);
        Screen::setInsets({});
    }

    // A widget anchored at its parent's centre, pivot in its middle.
    static GameObject* widget(GameObject* parent, const std::string& name, Vec2 position, Vec2 size) {
        GameObject* object = GameObject::create(name, parent->transform());
        WidgetRect* rect = object->addComponent<WidgetRect>();
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        return object;
    }
    static Image* image(GameObject* parent, const std::string& name, Vec2 position, Vec2 size) {
        return widget(parent, name, position, size)->addComponent<Image>();
    }
    // A button with a picture that counts its clicks into `clicks`.
    static Button* button(GameObject* parent, const std::string& name, Vec2 position, Vec2 size, int& clicks) {
        GameObject* object = widget(parent, name, position, size);
        object->addComponent<Image>();
        Button* b = object->addComponent<Button>();
        b->addClickListener([&clicks] { ++clicks; });
        return b;
    }

    // Screen points for canvas points at the default 1080x1920 screen,
    // measured from the canvas centre.
    static Vec2 atCanvas(Vec2 fromCenter) { return Vec2(540, 960) + fromCenter; }

    void press(Vec2 screen) { send(PointerEvent::Type::Press, screen); }
    void move(Vec2 screen) { send(PointerEvent::Type::Move, screen); }
    void release(Vec2 screen) { send(PointerEvent::Type::Release, screen); }
    void tap(Vec2 screen) {
        press(screen);
        release(screen);
    }

    UISystem ui;
    GameObject* canvas = nullptr;

private:
    void send(PointerEvent::Type type, Vec2 screen) {
        Input::queuePointer(type, screen);
        step();
    }
};

}  // namespace engine::ui::test
