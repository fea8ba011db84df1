/*
 * Both hooks drain the same queue, so the second finds only later arrivals.
 */
#include "game/ads/AdEventPump.h"

#include "game/ads/AdEventInterface.h"

void AdEventPump::onFixedUpdate() { AdEventInterface::Instance()->RunQueuedCallbacks(); }

void AdEventPump::onUpdate() { AdEventInterface::Instance()->RunQueuedCallbacks(); }
