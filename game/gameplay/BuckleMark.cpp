/*
 * Gives the mark's mesh its neutral colour on creation; a mark without a renderer is left alone.
 */
#include "game/gameplay/BuckleMark.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

void BuckleMark::onCreate() {
    if (engine::MeshRenderer* mesh = gameObject()->getComponent<engine::MeshRenderer>()) mesh->color = Neutral;
}
