#pragma once
// Counts captured log lines that mention a fragment (a path, a key, a value).
#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"

inline size_t linesContaining(const engine::LogCapture& log, std::string_view fragment) {
    auto texts = log.texts();
    return size_t(std::count_if(texts.begin(), texts.end(),
                                [&](const std::string& text) { return text.find(fragment) != std::string::npos; }));
}
