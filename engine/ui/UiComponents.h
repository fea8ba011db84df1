#pragma once
// Makes the widget components readable from scene and template files, by
// these names and fields, and sprites loadable by resource path:
//   Canvas      referenceResolution, sortOrder
//   WidgetRect  anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta
//   Image       sprite, color, cornerRadius, raycastTarget
//   Text        text, fontSize, color, align ("Left", "Center", "Right"), raycastTarget
//   Button      interactable, pressedScale
// Call once at start-up (the app and the tests that load widget files).
namespace engine::ui {

void registerUiComponents();

}  // namespace engine::ui
