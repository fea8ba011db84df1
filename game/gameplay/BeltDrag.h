#pragma once
// A belt end the player drags. It follows the pointer in a plane of constant
// depth, as far as its rope reaches, kept as clear of what its rope meets as
// the rope itself (sliding round the cargo, never through it); it learns from
// the buckles which one it is over (let go, the buckles look once more where
// it is), and on release snaps into that buckle or glides back to where it
// started. Back there its rope lies again as it lay before the end was
// first taken, so nothing of a fumble (a rope wound round the cargo)
// outlasts it. An end taken from a buckle (or caught on its way home) and
// plugged into a buckle again has its rope laid as if the end had been
// dragged there from home along the same way: how a belt lies depends on
// where it went and the way the hand took it there, never on where it was
// before. Plugged in, its rope takes up its slack (paid out again when
// the end is taken out), and shortly after (at the latest
// when the run starts) it gets a solid collider that holds what lies under
// it once the rope simulation stops. The
// end itself is on the layer "BeltEnd", which meets only buckles: held,
// dropped or gliding back it pushes nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

class BucklesTrigger;
class CameraController;
namespace engine {
class MeshCollider;
class Rope;
}  // namespace engine

class BeltDrag : public engine::Component {
public:
    void onStart() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    // True while a buckle has recorded this end; when none has, reading it
    // also forgets the buckle position.
    bool IsInBuckles();
    const std::vector<bool>& IsInBucklesList() const { return _isInBucklesList; }
    BucklesTrigger* CurBucklesTrigger() const { return _curBucklesTrigger.get(); }
    void SetCurBucklesTrigger(BucklesTrigger* buckle) { _curBucklesTrigger = buckle; }
    void SetBucklePos(const engine::Vec3& position, const engine::Vec3& euler);
    void Move();
    engine::Routine AddCollider();
    // The point nearest `wanted` in the end's plane that its rope reaches.
    engine::Vec3 WithinReach(const engine::Vec3& wanted) const;
    // The buckles see the end where it is let go: one it has left forgets
    // it, one it lies in records it.
    void SeeBucklesWhereLetGo();
    void NoteIfLeftTakenFrom();

    engine::Handle<engine::GameObject> _riloRope;
    std::vector<bool> _isInBucklesList;

private:
    // The rope of `_riloRope`, when it has one.
    engine::Rope* RiloRope() const;
    // Where the end gets to, moved towards `wanted`: within reach, sliding
    // over what its rope meets.
    engine::Vec3 Follow(const engine::Vec3& wanted) const;
    // Where the pointer's ray meets the plane of constant depth through `onPlane`.
    engine::Vec3 PointerInPlane(const engine::Vec3& onPlane) const;
    // The point moved to the depth the end has at home.
    engine::Vec3 AtHomeDepth(const engine::Vec3& point) const;
    // The rope laid again from how it lay at home, its end carried along
    // this drag's way with the way's start moved home.
    void LayAsIfDraggedFromHome();

    engine::Handle<CameraController> _cameraController;
    engine::Handle<engine::MeshCollider> _riloRopeCollider;
    engine::Vec3 _originalPos{0};
    engine::Vec3 _bucklePos{0};
    engine::Vec3 _buckleEuler{0};
    engine::Handle<BucklesTrigger> _curBucklesTrigger;
    engine::Handle<engine::Coroutine> _addColliderRoutine;
    engine::Handle<engine::Tween> _returnTween;
    // The rope as it lay before the end was first pressed, in its solver's space.
    std::vector<engine::Vec3> _restShape;
    // This drag: the pointer's way, at the depth the end has at home; whether
    // it began away from home, the buckle the end was taken from and
    // whether it has left that buckle since.
    std::vector<engine::Vec3> _wayFromHome;
    bool _startedAway = false;
    engine::Handle<BucklesTrigger> _takenFrom;
    bool _leftTakenFrom = false;
};
