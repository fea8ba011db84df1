/*
 * Contexts nest like a stack through previous_: construction makes the new one current and
 * destruction restores the one before, so they must be destroyed in reverse order of creation.
 */
#include "engine/core/EngineContext.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Runtime.h"

namespace engine {
namespace {
// The one pointer every accessor starts from (see the header).
EngineContext* currentContext = nullptr;
}  // namespace

// The Runtime is constructed before this context becomes current.
EngineContext::EngineContext() : runtime_(new Runtime), previous_(currentContext) { currentContext = this; }

EngineContext::~EngineContext() {
    // Must run first, while context() still resolves here and the parts still exist.
    runtime_->reset();
    parts_.clear();
    runtime_.reset();
    currentContext = previous_;
}

EngineContext& EngineContext::current() {
    if (!currentContext) {
        std::fputs("engine: no EngineContext: the app, each test and each tool run make one first\n", stderr);
        std::abort();
    }
    return *currentContext;
}

}  // namespace engine
