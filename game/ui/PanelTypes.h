#pragma once
// Registers the start screen, UIManage and the five panels with the asset
// loader, under the names the scenes use.
void registerPanelTypes();
