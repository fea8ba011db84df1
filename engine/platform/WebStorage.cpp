/*
 * Points the game at the page's data folder and hooks finished atomic writes to the page's sync
 * call; a page without cinchPage.syncData is silently skipped.
 */
#include "engine/platform/WebStorage.h"

#include <emscripten.h>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Storage.h"

namespace {

EM_JS(void, cinch_page_sync_data, (), {
    if (Module.cinchPage && Module.cinchPage.syncData) Module.cinchPage.syncData();
});

}  // namespace

namespace engine {

void WebStorage::install() {
    Paths::setDataFolder(DataFolder);
    AtomicFile::setWrittenHook([](const std::string&) { cinch_page_sync_data(); });
}

}  // namespace engine
