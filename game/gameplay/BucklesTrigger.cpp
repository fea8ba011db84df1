#include "game/gameplay/BucklesTrigger.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BuckleMark.h"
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

bool BucklesTrigger::Takes(engine::Color beltColour) const {
    const TXColor* hint = Hint();
    if (!hint) return false;
    const engine::Color c = hint->Color;
    return std::abs(c.r - beltColour.r) + std::abs(c.g - beltColour.g) + std::abs(c.b - beltColour.b) < 0.03f;
}

namespace {

// An endless one-second blink of the renderer's own copy of its material
// (so other buckles keep their colour) to `colour` and back.
void blink(engine::MeshRenderer& renderer, engine::Color colour) {
    engine::Handle<engine::Material> material = renderer.material();
    engine::Tweens::colorTo(
        material, [material] { return material->color(); }, [material](engine::Color c) { material->setColor(c); },
        colour, 1)
        ->setEase(engine::Ease::Linear)
        ->setLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace

// The head blinks, and with it the buckle's neutral marks (ring, flag,
// collar), so the pairing shows where a finger looks for it.
void BucklesTrigger::ChangeColor() {
    engine::MeshRenderer* renderer = Header ? Header->getComponent<engine::MeshRenderer>() : nullptr;
    const TXColor* hint = Hint();
    if (!renderer || !hint) return;
    _isBlinking = true;
    blink(*renderer, hint->Color);
    for (BuckleMark* mark : gameObject()->getComponentsInChildren<BuckleMark>()) {
        engine::MeshRenderer* mesh = mark->gameObject()->getComponent<engine::MeshRenderer>();
        if (mesh && mark->Buckle.get() == this) blink(*mesh, hint->Color);
    }
}
