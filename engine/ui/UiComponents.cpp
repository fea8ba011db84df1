/*
 * Ties the strings used in scene and template files to the widget components' data members, and
 * resource requests for sprites to their loader. It runs before any widget file is read, since
 * reading looks the types up by what is registered here.
 */
#include "engine/ui/UiComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/EnumRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetRect.h"

namespace engine::ui {

// The strings are the file format: a member can be renamed freely, but changing a string cuts off
// files that already use it.
void registerUiComponents() {
    EnumRegistry::add<TextAlign>(
        "TextAlign", {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
    Resources::setLoader(typeid(Sprite), &Sprite::load);

    ComponentRegistry::add<Canvas>("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("sortOrder", &Canvas::sortOrder)
        .field("topClearance", &Canvas::topClearance)
        .field("bottomClearance", &Canvas::bottomClearance);
    ComponentRegistry::add<WidgetRect>("WidgetRect")
        .field("anchorMin", &WidgetRect::anchorMin)
        .field("anchorMax", &WidgetRect::anchorMax)
        .field("pivot", &WidgetRect::pivot)
        .field("anchoredPosition", &WidgetRect::anchoredPosition)
        .field("sizeDelta", &WidgetRect::sizeDelta);
    ComponentRegistry::add<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("cornerRadius", &Image::cornerRadius)
        .field("raycastTarget", &Image::raycastTarget);
    // field() is given a pointer to the data member, so text_ has to be public even though the
    // game goes through setText().
    ComponentRegistry::add<Text>("Text")
        .field("text", &Text::text_)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("align", &Text::align)
        .field("raycastTarget", &Text::raycastTarget);
    ComponentRegistry::add<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("pressedScale", &Button::pressedScale);
}

}  // namespace engine::ui
