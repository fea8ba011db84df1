#pragma once
// A marker component: scenes put it on objects that an event key belongs to.
// It carries no data and does nothing by itself.
#include "engine/core/Component.h"

class EventID : public engine::Component {};
