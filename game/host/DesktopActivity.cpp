/*
 * Answers the game's calls on the activity by method name and argument count, and holds posted
 * runnables until the host runs them. The two methods with one argument are matched first; after
 * them any argument is an error, and so is an unknown name.
 */
#include "game/host/DesktopActivity.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

DesktopActivity::DesktopActivity(bool adsEnabled, std::function<void(const std::string&)> notice)
    : HostObjectImplementation(ClassName), adsEnabled_(adsEnabled), notice_(std::move(notice)) {}

engine::HostValue DesktopActivity::call(const std::string& method, engine::HostArgs args) {
    if (method == "IsADEnable" && args.size() == 1) {
        args[0].asText();
        return adsEnabled_;
    }
    if (method == "runOnUiThread" && args.size() == 1) {
        uiThreadQueue_.push_back(args[0].asProxy());
        return {};
    }
    if (!args.empty()) throw std::invalid_argument("the activity's " + method + " takes no arguments");
    if (method == "OnExitGame") {
        engine::Log::info("Desktop host: the game asked to exit");
        engine::Runtime::get().requestQuit();
    } else if (method == "MoreGame") {
        engine::Log::info("Desktop host: more games");
        notice_("更多游戏：桌面版没有游戏中心");
    } else if (method == "OnAboutInfo") {
        engine::Log::info("Desktop host: about");
        notice_("关于：cinch 桌面版");
    } else {
        throw std::invalid_argument("the activity has no method " + method);
    }
    return {};
}

void DesktopActivity::runUiThreadQueue() {
    std::vector<std::shared_ptr<engine::HostProxy>> runnables;
    // Swapped out first, so a runnable that posts another does not change the list being walked;
    // the new one waits for the next call.
    runnables.swap(uiThreadQueue_);
    for (const auto& runnable : runnables) {
        // A runnable that throws a standard exception is logged, and those after it still run.
        try {
            runnable->invoke("run", {});
        } catch (const std::exception& error) {
            engine::Log::error(std::string("Desktop host: a runnable failed: ") + error.what());
        }
    }
}
