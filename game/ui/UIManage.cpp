/*
 * Opens the home panel at scene start and words the error for a failed Find.
 */
#include "game/ui/UIManage.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

void UIManage::onStart() {
    if (UIHomePanel* home = Find(&UIManage::HomePanel, "UIManage")) home->OpenPanel();
}

void UIManage::ReportMissing(const std::string& panel, const char* caller, bool hasManage) {
    // Tells a scene without UIManage from a UIManage whose panel is unset.
    engine::Log::error(
        hasManage ? engine::format("{0}: UIManage has no {1}; the call is skipped", caller, panel)
                  : engine::format("{0}: the scene has no UIManage for its {1}; the call is skipped", caller, panel));
}
