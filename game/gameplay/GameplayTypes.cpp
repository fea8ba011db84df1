/*
 * Binds the type and field names written in assets to C++ classes and members. Registration has to
 * come before the first load that uses one of these names. A member without a field line here
 * keeps its C++ initialiser until code sets it, which is how run state stays out of the templates.
 * The strings are the data's side of the binding, so renaming one means changing the assets too,
 * while a C++ member can be renamed freely.
 */
#include "game/gameplay/GameplayTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataAssetRegistry.h"
#include "engine/assets/RecordRegistry.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BuckleMark.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/CameraFraming.h"
#include "game/gameplay/CarController.h"
#include "game/gameplay/CarInsideController.h"
#include "game/gameplay/CarInsideGoodsController.h"
#include "game/gameplay/Dummy.h"
#include "game/gameplay/EnvGlobalConfig.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GroundTrigger.h"
#include "game/gameplay/ImpactSound.h"
#include "game/gameplay/LevelConfig_DataConfig.h"
#include "game/gameplay/SnapFeedback.h"
#include "game/gameplay/TXColor.h"
#include "game/gameplay/VehicleFeel.h"

void registerGameplayTypes() {
    using engine::ComponentRegistry;
    engine::RecordRegistry::add<LevelConfig_DefaultConfig>("LevelConfig_DefaultConfig")
        .field("id", &LevelConfig_DefaultConfig::id)
        .field("name", &LevelConfig_DefaultConfig::name);
    engine::DataAssetRegistry::add<LevelConfig_DataConfig>("LevelConfig_DataConfig")
        .field("OutCarLevelList", &LevelConfig_DataConfig::OutCarLevelList)
        .field("InCarLevelList", &LevelConfig_DataConfig::InCarLevelList);
    // A new tuning value needs its own line here, or the asset cannot override its default.
    engine::DataAssetRegistry::add<EnvGlobalConfig>("EnvGlobalConfig")
        .field("CarSpeed", &EnvGlobalConfig::CarSpeed)
        .field("CarInsideSpeed", &EnvGlobalConfig::CarInsideSpeed)
        .field("CameraSmooth", &EnvGlobalConfig::CameraSmooth)
        .field("ShakeStrength", &EnvGlobalConfig::ShakeStrength)
        .field("ShakeVibrato", &EnvGlobalConfig::ShakeVibrato);

    ComponentRegistry::add<GameController>("GameController");
    ComponentRegistry::add<CameraController>("CameraController").field("m_Target", &CameraController::m_Target);
    // Only the framing settings are bound; zoom, shift and shake are run state that CameraFraming
    // works out itself.
    ComponentRegistry::add<CameraFraming>("CameraFraming")
        .field("pitch", &CameraFraming::pitch)
        .field("horizontalFieldOfView", &CameraFraming::horizontalFieldOfView)
        .field("widthFraction", &CameraFraming::widthFraction)
        .field("heightFraction", &CameraFraming::heightFraction)
        .field("centerX", &CameraFraming::centerX)
        .field("centerY", &CameraFraming::centerY)
        .field("runTop", &CameraFraming::runTop);
    // `_moveSpeed` is public but not bound, so a template cannot set it.
    ComponentRegistry::add<CarController>("CarController");
    ComponentRegistry::add<CarInsideController>("CarInsideController");
    ComponentRegistry::add<CarInsideGoodsController>("CarInsideGoodsController");
    ComponentRegistry::add<Dummy>("Dummy");
    ComponentRegistry::add<BeltDrag>("BeltDrag").field("_riloRope", &BeltDrag::_riloRope);
    // `TX` may stay empty: Hint() then returns null, Takes() refuses every belt and ChangeColor()
    // does nothing.
    ComponentRegistry::add<BucklesTrigger>("BucklesTrigger")
        .field("TX", &BucklesTrigger::TX)
        .field("Header", &BucklesTrigger::Header);
    // ChangeColor() blinks a mark only if `Buckle` points to that same buckle, so being its child
    // is not enough.
    ComponentRegistry::add<BuckleMark>("BuckleMark")
        .field("Buckle", &BuckleMark::Buckle)
        .field("Neutral", &BuckleMark::Neutral);
    // Takes() compares this colour with the belt's by the summed channel differences, which must
    // stay below 0.03: red off by 0.02 alone still matches, red and green both off by 0.02 give
    // 0.04 and do not.
    ComponentRegistry::add<TXColor>("TXColor").field("Color", &TXColor::Color);
    ComponentRegistry::add<GroundTrigger>("GroundTrigger");
    ComponentRegistry::add<SnapFeedback>("SnapFeedback");
    ComponentRegistry::add<ImpactSound>("ImpactSound");
    ComponentRegistry::add<VehicleFeel>("VehicleFeel").field("DustFrom", &VehicleFeel::DustFrom);
}
