#pragma once
// A buckle: a trigger volume that records the belt end over it, refuses
// every other belt while one is plugged in, and blinks its head and marks in
// the hint colour when the player buys the hint. Until then every buckle
// looks alike: which one takes which belt is the puzzle.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class BeltDrag;
class TXColor;

class BucklesTrigger : public engine::Component {
public:
    void onTriggerEnter(engine::Collider* other) override;
    void onTriggerExit(engine::Collider* other) override;
    void ChangeColor();
    // Whether the hint's blink has started.
    bool IsBlinking() const { return _isBlinking; }
    void SetIsUsed(bool value) { _isUsed = value; }
    // The hint colour of the belt this buckle takes; none on a decoy.
    const TXColor* Hint() const;
    // Whether this buckle takes the belt whose end wears `beltColour` (a
    // belt wears its buckle's hint colour).
    bool Takes(engine::Color beltColour) const;

    engine::Handle<engine::GameObject> TX;
    engine::Handle<engine::GameObject> Header;
    bool _isEnter = false;
    bool _isUsed = false;

private:
    engine::Handle<BeltDrag> _enteredBelt;  // the end recorded while _isEnter is set
    bool _isBlinking = false;
};
