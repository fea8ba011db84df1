/*
 * Turns physics contacts into a lost level. Both callbacks filter what touched the ground and then
 * share Lose(), which LevelController also calls for a piece off the vehicle. The result travels
 * through LevelService's public flags, the two panels and one analytics event.
 */
#include "game/gameplay/GroundTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/TagsAndLayers.h"
#include "engine/physics/Collider.h"
#include "game/analytics/SendEventService.h"
#include "game/gameplay/LevelKey.h"
#include "game/gameplay/LevelService.h"
#include "game/ui/UIManage.h"

void GroundTrigger::onCollisionEnter(engine::Collider* other) {
    if (_isEnter || !other->gameObject()->compareTag("Objects")) return;
    Lose();
}

// Accepts the DummyBody layer as well as the Objects tag; the solid-collision callback accepts the
// tag only.
void GroundTrigger::onTriggerEnter(engine::Collider* other) {
    if (_isEnter) return;
    engine::GameObject* body = other->gameObject();
    // A layer name, looked up at each contact.
    const bool dummy = body->layer() == engine::TagsAndLayers::nameToLayer("DummyBody");
    if (!dummy && !body->compareTag("Objects")) return;
    Lose();
}

void GroundTrigger::Lose() {
    // Set ahead of the win check, so contacts after a win are dropped at the callbacks' first
    // test.
    _isEnter = true;
    LevelService* levels = LevelService::Instance();
    if (levels->_isSucceed) return;
    levels->_isFail = true;
    if (UIFailPanel* fail = UIManage::Find(&UIManage::FailPanel, "GroundTrigger")) fail->OpenPanel();
    if (UIHomePanel* home = UIManage::Find(&UIManage::HomePanel, "GroundTrigger")) home->ClosePanel();
    engine::Log::error("失败");
    EventHelperData data;
    data.val1 = CurrentLevelKey();
    SendEventService::Instance()->TriggerEvent(CollectInfoEvent::EventType::LevelFail, data);
}
