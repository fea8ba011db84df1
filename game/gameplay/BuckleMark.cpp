/*
 * Colours the object's mesh once, at creation, from the buckle's hint; a missing buckle counts as
 * one without a hint and gives Neutral.
 */
#include "game/gameplay/BuckleMark.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/TXColor.h"

void BuckleMark::onCreate() {
    engine::MeshRenderer* mesh = gameObject()->getComponent<engine::MeshRenderer>();
    if (!mesh) return;
    const BucklesTrigger* buckle = Buckle.get();
    const TXColor* hint = buckle ? buckle->Hint() : nullptr;
    mesh->color = hint ? hint->Color : Neutral;
}
