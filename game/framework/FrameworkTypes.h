#pragma once
// Registers the general services' components (pools, audio facade, event
// marker) with the asset loader, under the names scenes use.
void registerFrameworkTypes();
