/*
 * Enters the small world components in the type registry by calling eng::typeOf once for each. The
 * calls sit in the initialiser of a function-local static, so they run on the first call and later
 * calls do nothing. A new component needs its own line here, and the function has to run before a
 * scene file that names it is loaded.
 */
#include "world/behaviour_types.h"

#include "core/dev_tools.h"
#include "world/billboards.h"
#include "world/house_prefabs_list.h"
#include "world/map_helpers.h"
#include "world/prop_behaviours.h"
#include "world/render_helpers.h"
#include "world/tree_to_billboard.h"

void registerWorldBehaviourTypes() {
  static const bool done = [] {
    // Props.
    eng::typeOf<EnablePhysicsWhenTerrainIsReady>();
    eng::typeOf<HoverAndPulse>();
    eng::typeOf<LocalplayerFlashlight>();
    eng::typeOf<FanSpin>();
    eng::typeOf<PlatformSimpleUpDown>();
    eng::typeOf<RotateAroundZ>();
    eng::typeOf<kelo_rotate>();
    eng::typeOf<RemoveInSinglePlayer>();
    eng::typeOf<WaySignScript>();
    eng::typeOf<Single3DSound>();
    // Rendering helpers.
    eng::typeOf<AssetGPULoader>();
    eng::typeOf<AssetRef_TestTex>();
    eng::typeOf<DisableCullingHack>();
    eng::typeOf<disable_lightmaps_on_start>();
    eng::typeOf<RTToImage>();
    eng::typeOf<VantorSky>();
    // Map helpers.
    eng::typeOf<Plenar>();
    eng::typeOf<ClockHands>();
    eng::typeOf<CreatePrefab>();
    eng::typeOf<RemoveInIOS>();
    eng::typeOf<RemoveQXModelCredit>();
    eng::typeOf<NavMeshLink_RNK>();
    eng::typeOf<Spawn4x4FloorBlock>();
    eng::typeOf<TerrainScript>();
    eng::typeOf<WorldReskinner>();
    eng::typeOf<HousePrefabsList>();
    // Billboards and trees with two levels of detail.
    eng::typeOf<BillboardYOriented>();
    eng::typeOf<BillBoard>();
    eng::typeOf<SmartTree>();
    eng::typeOf<BillboardsManager>();
    // A developer tool: scene files of product builds cannot place it.
    if constexpr (DevTools::kCompiledIn) eng::typeOf<TreeToBillboard>();
    // The value only gives the static something to hold; the cast to void below keeps the compiler
    // from warning about an unused variable.
    return true;
  }();
  (void)done;
}
