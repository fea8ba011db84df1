#include "game/gameplay/BucklesTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/TXColor.h"

void BucklesTrigger::onTriggerEnter(engine::Collider* other) {
    if (_isUsed || _isEnter || !other->gameObject()->compareTag("Belt")) return;
    BeltDrag* belt = other->gameObject()->getComponent<BeltDrag>();
    if (!belt || belt->CurBucklesTrigger()) return;
    belt->SetBucklePos(transform()->position(), transform()->eulerAngles());
    belt->_isInBucklesList.push_back(true);
    belt->SetCurBucklesTrigger(this);
    _isEnter = true;
    _enteredBelt = belt;
}

void BucklesTrigger::onTriggerExit(engine::Collider* other) {
    if (_isUsed || !_isEnter || !other->gameObject()->compareTag("Belt")) return;
    BeltDrag* belt = other->gameObject()->getComponent<BeltDrag>();
    // Only the recorded end's leaving undoes the record: a second end passing
    // through must not clear it, or the first end would stay recorded and snap
    // into this buckle when let go anywhere.
    if (!belt || belt != _enteredBelt.get()) return;
    if (!belt->_isInBucklesList.empty()) belt->_isInBucklesList.erase(belt->_isInBucklesList.begin());
    belt->SetCurBucklesTrigger(nullptr);
    _isEnter = false;
    _enteredBelt = nullptr;
}

const TXColor* BucklesTrigger::Hint() const { return TX ? TX->getComponent<TXColor>() : nullptr; }

void BucklesTrigger::ChangeColor() {
    engine::MeshRenderer* renderer = Header ? Header->getComponent<engine::MeshRenderer>() : nullptr;
    const TXColor* hint = Hint();
    if (!renderer || !hint) return;
    // The renderer's own copy, so other buckles keep their colour.
    engine::Handle<engine::Material> material = renderer->material();
    engine::Tweens::colorTo(
        material, [material] { return material->color(); }, [material](engine::Color c) { material->setColor(c); },
        hint->Color, 1)
        ->setEase(engine::Ease::Linear)
        ->setLoops(-1, engine::LoopType::Yoyo);
}
