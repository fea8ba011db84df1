#pragma once
// A buckle: a trigger volume that records the belt end over it, refuses
// every other belt while one is plugged in, and blinks its head in the hint
// colour when the player buys the hint.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class BeltDrag;
class TXColor;

class BucklesTrigger : public engine::Component {
public:
    void onTriggerEnter(engine::Collider* other) override;
    void onTriggerExit(engine::Collider* other) override;
    void ChangeColor();
    void SetIsUsed(bool value) { _isUsed = value; }
    // The hint colour of the belt this buckle takes; none on a decoy.
    const TXColor* Hint() const;

    engine::Handle<engine::GameObject> TX;
    engine::Handle<engine::GameObject> Header;
    bool _isEnter = false;
    bool _isUsed = false;

private:
    engine::Handle<BeltDrag> _enteredBelt;  // the end recorded while _isEnter is set
};
