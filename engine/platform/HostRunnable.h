#pragma once
// A "java.lang.Runnable" made from a function, for host calls such as the
// activity's "runOnUiThread".
#include <functional>

#include "engine/platform/HostProxy.h"

namespace engine {

class HostRunnable : public HostProxy {
public:
    static constexpr const char* InterfaceName = "java.lang.Runnable";

    explicit HostRunnable(std::function<void()> body) : HostProxy(InterfaceName), body_(std::move(body)) {
        bind("run", &HostRunnable::run);
    }

    void run() { body_(); }

private:
    std::function<void()> body_;
};

}  // namespace engine
