#pragma once
// Registers the gameplay's component types and data assets with the asset
// loader, under the names level templates and scenes use.
void registerGameplayTypes();
