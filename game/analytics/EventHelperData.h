#pragma once
// The texts a sender hands to SendEventService with an event: val1 is the
// level key or a counter, val2 the level key of the ad counters. An empty
// text stands for "none"; val3 and val4 are never read.
#include <string>

struct EventHelperData {
    std::string val1;
    std::string val2;
    std::string val3;
    std::string val4;
};
