// The table of every hook by name. An entry is one line of a macro: a
// table of static entries (STATIC_HOOK) or a table reached through its
// instance (MEMBER_HOOK).
#include "hook_tables.h"

#include "bots/bot_hooks.h"
#include "characters/body/character_hooks.h"
#include "characters/player/player_extras.h"
#include "characters/player/player_hooks.h"
#include "characters/service/service_hooks.h"
#include "characters/spawn/spawn_hooks.h"
#include "core/applier_hooks.h"
#include "core/core_hooks.h"
#include "core/game_hooks.h"
#include "modes/modes_hooks.h"
#include "net/game_client_hooks.h"
#include "net/net_hooks.h"
#include "script/scene_hooks.h"
#include "survival/base_save_hooks.h"
#include "survival/survival_hooks.h"
#include "ui/hud/local_player.h"
#include "ui/input/input_controller_hooks.h"
#include "ui/ui_hooks.h"
#include "vehicles/vehicle_hooks.h"
#include "world/doors.h"
#include "world/island_map_scene.h"
#include "world/map_helpers.h"
#include "world/mesh_object_hooks.h"
#include "world/terrain_grid_cell.h"
#include "world/world_preparation.h"

namespace app_test {
namespace {

using net::GameClientHooks;
using net::NetHooks;
using SVM::ScriptSceneHooks;

// Builds one entry for a table whose hooks are static members. The # operator turns both arguments
// into literals that join up, so STATIC_HOOK(NetHooks, censorText) is named
// "NetHooks::censorText", the same form declaredHooks() builds from the header text. # takes the
// argument as spelled, so Table has to be the bare struct name: net::NetHooks would give
// "net::NetHooks::censorText" and match no declaration, which is why the using lines above bring
// such tables in. The lambda reads the hook each time it is asked, and the cast only tests whether
// a function is held, without calling it.
#define STATIC_HOOK(Table, entry) HookEntry{#Table "::" #entry, [] { return static_cast<bool>(Table::entry); }}
// The same for a table reached through an object: MEMBER_HOOK(DoorHooks, doorHooks(),
// playGateOpen) is named "DoorHooks::playGateOpen" and tests doorHooks().playGateOpen. The
// instance expression is pasted into the lambda, so it is evaluated at each query and not while
// the array is built; as nothing is captured, it must be a global object or a call that needs no
// local. Table serves for the name alone, and the compiler does not check it against the instance:
// showToast exists in both GameHooks and GameClientHooks, so a mixed-up pair would compile and
// test the other table's hook.
#define MEMBER_HOOK(Table, instance, entry) \
  HookEntry{#Table "::" #entry, [] { return static_cast<bool>(instance.entry); }}

// Grouped by declaring header, so a hook added to a header gets its line in that header's group;
// the order has no effect on the tests. The names are compared both ways with the structs found
// below src/ (src/engine is skipped): a declared hook without a line fails by name, and so does a
// line whose name no header declares. Hooks left empty on purpose still need their line, as
// MeshObjectHooks::addMeshCollider has, because kLeftEmpty only reverses what is expected of
// filled(). A line given twice goes unnoticed, since the names are gathered into a set, and is
// merely checked twice.
const HookEntry kEntries[] = {
    // bots/bot_hooks.h
    STATIC_HOOK(BotModeHooks, isEveryoneUnitedAgainstPlayer), STATIC_HOOK(BotModeHooks, canOrderTeamMates),
    STATIC_HOOK(BotModeHooks, randomGoalPointForTeam), STATIC_HOOK(BotModeHooks, randomTargetWithinZone),
    STATIC_HOOK(BotModeHooks, sceneHasVehicleSpawner),
    // characters/body/character_hooks.h
    STATIC_HOOK(CharacterBotHooks, difficulty), STATIC_HOOK(CharacterBotHooks, shouldSkipThisPlayerShot),
    STATIC_HOOK(CharacterBotHooks, onCharacterBecameInvisible), STATIC_HOOK(CharacterBotHooks, aiManagerExists),
    STATIC_HOOK(CharacterBotHooks, onCharacterWalking), STATIC_HOOK(CharacterBotHooks, onCharacterShoot),
    STATIC_HOOK(CharacterBotHooks, randomCampSpot),
    STATIC_HOOK(CharacterContentHooks, fixMaterialsFromObject),
    STATIC_HOOK(CharacterHudHooks, updateHpBar), STATIC_HOOK(CharacterHudHooks, updateStaminaBar),
    STATIC_HOOK(CharacterHudHooks, updateAirBar), STATIC_HOOK(CharacterHudHooks, setAirBarVisible),
    STATIC_HOOK(CharacterHudHooks, updateLeftScreenLabel), STATIC_HOOK(CharacterHudHooks, killNotificationCustom),
    STATIC_HOOK(CharacterHudHooks, fastNotification), STATIC_HOOK(CharacterHudHooks, setSpecMode),
    STATIC_HOOK(CharacterHudHooks, setInteractionActive), STATIC_HOOK(CharacterHudHooks, censorUserText),
    STATIC_HOOK(CharacterHudHooks, setGrappleButtonVisible), STATIC_HOOK(CharacterHudHooks, registerInteraction),
    STATIC_HOOK(CharacterHudHooks, unregisterInteraction),
    STATIC_HOOK(CharacterModeHooks, refreshPlayerCounts), STATIC_HOOK(CharacterModeHooks, gameZoneExists),
    STATIC_HOOK(CharacterModeHooks, isWithinGameZone), STATIC_HOOK(CharacterModeHooks, killPlaneY),
    STATIC_HOOK(CharacterModeHooks, explodeBarrel),
    STATIC_HOOK(CharacterNetHooks, onLocalPlayerZoneDamage), STATIC_HOOK(CharacterNetHooks, fellBelowKillPlane),
    STATIC_HOOK(CharacterNetHooks, onLocalPlayerLeavesHisProp), STATIC_HOOK(CharacterNetHooks, netElementIdOf),
    STATIC_HOOK(CharacterNetHooks, clientExists), STATIC_HOOK(CharacterNetHooks, timeSinceLastServerPacket),
    STATIC_HOOK(CharacterNetHooks, onCharacterHitCharacter), STATIC_HOOK(CharacterNetHooks, onLocalPlayerHitVehicle),
    STATIC_HOOK(CharacterNetHooks, onBuildableHitByLocalPlayer), STATIC_HOOK(CharacterNetHooks, onRocketHitCharacter),
    STATIC_HOOK(CharacterNetHooks, onRocketHitVehicle),
    STATIC_HOOK(CharacterPlayerHooks, onLocalPlayerDamage), STATIC_HOOK(CharacterPlayerHooks, onPlayerDeath),
    STATIC_HOOK(CharacterPlayerHooks, clearActiveItem), STATIC_HOOK(CharacterPlayerHooks, removeSpectatorCamera),
    STATIC_HOOK(CharacterPlayerHooks, activeItemSlot), STATIC_HOOK(CharacterPlayerHooks, onLocalPlayerFire),
    STATIC_HOOK(CharacterPlayerHooks, onLocalPlayerChangedActiveWeapon),
    STATIC_HOOK(CharacterSurvivalHooks, inventoryItemCount),
    STATIC_HOOK(CharacterSurvivalHooks, deleteAllInventorySlots), STATIC_HOOK(CharacterSurvivalHooks, isLadder),
    STATIC_HOOK(CharacterSurvivalHooks, instanceHelmetForId), STATIC_HOOK(CharacterSurvivalHooks, slotCount),
    STATIC_HOOK(CharacterSurvivalHooks, setSlotCount), STATIC_HOOK(CharacterSurvivalHooks, takeFunds),
    STATIC_HOOK(CharacterSurvivalHooks, onInventoryModified), STATIC_HOOK(CharacterSurvivalHooks, deleteSlotOfType),
    STATIC_HOOK(CharacterSurvivalHooks, addItem), STATIC_HOOK(CharacterSurvivalHooks, findItemTypeForString),
    STATIC_HOOK(CharacterSurvivalHooks, canBeHitAgain), STATIC_HOOK(CharacterSurvivalHooks, recordHit),
    STATIC_HOOK(CharacterSurvivalHooks, buildableLayer), STATIC_HOOK(CharacterSurvivalHooks, refreshBuildingHUD),
    STATIC_HOOK(CharacterSurvivalHooks, restoreObjectColor), STATIC_HOOK(CharacterSurvivalHooks, setObjectColor),
    STATIC_HOOK(CharacterVehicleHooks, allVehicles),
    // characters/player/player_extras.h
    STATIC_HOOK(PlayerExtrasHooks, panelExists), STATIC_HOOK(PlayerExtrasHooks, addExtra),
    STATIC_HOOK(PlayerExtrasHooks, addListener), STATIC_HOOK(PlayerExtrasHooks, goldValue),
    STATIC_HOOK(PlayerExtrasHooks, hasPickupTemplate), STATIC_HOOK(PlayerExtrasHooks, disableAttacksForSeconds),
    STATIC_HOOK(PlayerExtrasHooks, forceNextAttackBoat), STATIC_HOOK(PlayerExtrasHooks, enemyParaAttackNow),
    STATIC_HOOK(PlayerExtrasHooks, airDropForPlayer), STATIC_HOOK(PlayerExtrasHooks, randomParachuteSpawn),
    STATIC_HOOK(PlayerExtrasHooks, spawnAI), STATIC_HOOK(PlayerExtrasHooks, setLeader),
    // characters/player/player_hooks.h
    STATIC_HOOK(PlayerControlsHooks, inputControllerExists), STATIC_HOOK(PlayerControlsHooks, isAnyGUIBlockingInput),
    STATIC_HOOK(PlayerControlsHooks, axes),
    STATIC_HOOK(PlayerHudHooks, updateExitVehTouchButtonVis), STATIC_HOOK(PlayerHudHooks, toggleCrosshair),
    STATIC_HOOK(PlayerHudHooks, setScopeVisibility), STATIC_HOOK(PlayerHudHooks, showReviveDialog),
    STATIC_HOOK(PlayerLooksHooks, currentAddon),
    STATIC_HOOK(PlayerModeHooks, playerTeam), STATIC_HOOK(PlayerModeHooks, respawnPlayer),
    STATIC_HOOK(PlayerModeHooks, isAirDropPlane), STATIC_HOOK(PlayerModeHooks, timeLeft),
    STATIC_HOOK(PlayerModeHooks, showPlayerSummary), STATIC_HOOK(PlayerModeHooks, targetZoneEntered),
    STATIC_HOOK(PlayerModeHooks, removeAllEnemyBoats),
    STATIC_HOOK(PlayerNetHooks, onAFKTimeReached), STATIC_HOOK(PlayerNetHooks, onItemPickedUp),
    STATIC_HOOK(PlayerNetHooks, onLocalPlayerDeathDropItems),
    STATIC_HOOK(PlayerSurvivalHooks, upgradeValue), STATIC_HOOK(PlayerSurvivalHooks, addUpgradesListener),
    STATIC_HOOK(PlayerSurvivalHooks, removeUpgradesListener),
    STATIC_HOOK(PlayerSurvivalHooks, onPlayerAttackDownAfterInterval), STATIC_HOOK(PlayerSurvivalHooks, hasItem),
    STATIC_HOOK(PlayerSurvivalHooks, addWaterInteraction), STATIC_HOOK(PlayerSurvivalHooks, inventorySlots),
    STATIC_HOOK(PlayerSurvivalHooks, setFoodAndDrink), STATIC_HOOK(PlayerSurvivalHooks, floorFarFromEnemies),
    // characters/service/service_hooks.h
    STATIC_HOOK(CharactersServiceHooks, slotOfType), STATIC_HOOK(CharactersServiceHooks, setSlotCount),
    STATIC_HOOK(CharactersServiceHooks, listenToInventory), STATIC_HOOK(CharactersServiceHooks, spawnDroppedPickup),
    STATIC_HOOK(CharactersServiceHooks, itemName), STATIC_HOOK(CharactersServiceHooks, addDrink),
    STATIC_HOOK(CharactersServiceHooks, addFood), STATIC_HOOK(CharactersServiceHooks, fastNotification),
    STATIC_HOOK(CharactersServiceHooks, sendItemSpawn), STATIC_HOOK(CharactersServiceHooks, sendAddHealth),
    // characters/spawn/spawn_hooks.h
    STATIC_HOOK(CharacterSpawnHooks, addPlayerController),
    // core/applier_hooks.h
    MEMBER_HOOK(ApplierHooks, applierHooks, hasCamera), MEMBER_HOOK(ApplierHooks, applierHooks, hasMainCamera),
    MEMBER_HOOK(ApplierHooks, applierHooks, applyCamera), MEMBER_HOOK(ApplierHooks, applierHooks, waterLevel),
    MEMBER_HOOK(ApplierHooks, applierHooks, timeOfDayAmbientColor),
    MEMBER_HOOK(ApplierHooks, applierHooks, skyboxBottomColor),
    MEMBER_HOOK(ApplierHooks, applierHooks, qualityLevelCount),
    MEMBER_HOOK(ApplierHooks, applierHooks, qualityLevelNames),
    MEMBER_HOOK(ApplierHooks, applierHooks, setQualityLevel),
    MEMBER_HOOK(ApplierHooks, applierHooks, setCanvasReferenceResolution),
    // core/core_hooks.h
    STATIC_HOOK(CoreHooks, ensureContentManager), STATIC_HOOK(CoreHooks, resetSpecialTeamNames),
    STATIC_HOOK(CoreHooks, saveCurrentBase), STATIC_HOOK(CoreHooks, currentSaveName),
    STATIC_HOOK(CoreHooks, uiTakesPressAt),
    // core/game_hooks.h
    MEMBER_HOOK(GameHooks, gameHooks, changeMap), MEMBER_HOOK(GameHooks, gameHooks, clearLoadedMap),
    MEMBER_HOOK(GameHooks, gameHooks, hideToastIfShowing),
    MEMBER_HOOK(GameHooks, gameHooks, mapSceneNamesForGameMode),
    MEMBER_HOOK(GameHooks, gameHooks, playerTeamsForGameMode), MEMBER_HOOK(GameHooks, gameHooks, isMapKnown),
    MEMBER_HOOK(GameHooks, gameHooks, labelNameForSceneName), MEMBER_HOOK(GameHooks, gameHooks, hideGameSummary),
    MEMBER_HOOK(GameHooks, gameHooks, hidePlayerSummary), MEMBER_HOOK(GameHooks, gameHooks, findMapOnlyDownloaded),
    MEMBER_HOOK(GameHooks, gameHooks, findPackageByAlias), MEMBER_HOOK(GameHooks, gameHooks, allAvailablePacks),
    MEMBER_HOOK(GameHooks, gameHooks, tryToGetMaxEnemiesCount),
    MEMBER_HOOK(GameHooks, gameHooks, isMapDisabledForRandomGame),
    MEMBER_HOOK(GameHooks, gameHooks, fixAllSceneMaterials), MEMBER_HOOK(GameHooks, gameHooks, hasMapBought),
    MEMBER_HOOK(GameHooks, gameHooks, addBoughtMapsSupportingModeTo), MEMBER_HOOK(GameHooks, gameHooks, precacheMap),
    MEMBER_HOOK(GameHooks, gameHooks, startMapUpdateIfRequired),
    MEMBER_HOOK(GameHooks, gameHooks, runSceneStartScripts), MEMBER_HOOK(GameHooks, gameHooks, hideBottomBanner),
    MEMBER_HOOK(GameHooks, gameHooks, resetBundlesManagerAndGoToMainMenu),
    MEMBER_HOOK(GameHooks, gameHooks, runScriptOnSceneStart), MEMBER_HOOK(GameHooks, gameHooks, exportMapsMode),
    MEMBER_HOOK(GameHooks, gameHooks, showToast), MEMBER_HOOK(GameHooks, gameHooks, showLoadScreen),
    MEMBER_HOOK(GameHooks, gameHooks, hidePauseMenu), MEMBER_HOOK(GameHooks, gameHooks, clearCurrentSaveName),
    MEMBER_HOOK(GameHooks, gameHooks, hideItemWindow), MEMBER_HOOK(GameHooks, gameHooks, hideUpgradesWindow),
    MEMBER_HOOK(GameHooks, gameHooks, hideUpgradesPanel), MEMBER_HOOK(GameHooks, gameHooks, addUpgradeRow),
    MEMBER_HOOK(GameHooks, gameHooks, giveGold), MEMBER_HOOK(GameHooks, gameHooks, getSavesAll),
    MEMBER_HOOK(GameHooks, gameHooks, openLoadBaseWindow), MEMBER_HOOK(GameHooks, gameHooks, sendPromo),
    MEMBER_HOOK(GameHooks, gameHooks, sendUsageReport), MEMBER_HOOK(GameHooks, gameHooks, netGoToMenu),
    // modes/modes_hooks.h
    STATIC_HOOK(ModesContentHooks, hasMapAvailable), STATIC_HOOK(ModesContentHooks, decideToShowRatingWindow),
    STATIC_HOOK(ModesNetHooks, setLocalPlayer), STATIC_HOOK(ModesNetHooks, requestRespawnAtPos),
    STATIC_HOOK(ModesNetHooks, addElementModelSetter), STATIC_HOOK(ModesNetHooks, sendPlayerTryToGetIntoProp),
    // net/game_client_hooks.h
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, localPlayer),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, localHealth),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, setLocalHealth),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, spawnLocalPlayerIfNeeded),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, teleportLocalPlayer),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, respawnPlayerForTeam),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, setLocalPlayerTeam),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, setSpawnOverrideTeam),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, setLocalPlayerPosition),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, startSpectator),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, zombify),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, wearProp),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, leaveProp),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, enableSpecialMode),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, stopSpecialMode),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, localPlayerDamagedFrom),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, setWaterLevel),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, spawnNetPlayerBody),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, destroyNetPlayerBody),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, applyPlayerRecord),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, setPlayerSkinQX),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, setPlayerSkinZPL),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, setPlayerSkinBlocky),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, chatOutput),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, killNotification),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, fastNotification),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, showToast),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, updatePlayerNum),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, updatePlayerNumTeam),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, updatePlayerNumZombie),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, weaponItemTypeAt),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, playerDeath),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, showGameSummary),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, debugLine),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, showServerMessageBox),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, showServerYesNo),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, showActionChooser),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, hideActionChooser),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, removeItem),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, dropItem),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, doorOpen),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, doorClose),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, spawnWorldItem),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, startSupplyDrop),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, setBoxContents),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, addInventoryItem),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, takeAllItems),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, takeAllItemsOfType),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, linkBoxToChest),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, isVehicle),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, isTurret),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, isConstructible),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, spawnVehicle),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, spawnTurret),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, spawnConstructible),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, vehicleShoot),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, removeVehicle),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, vehicleShowDestroyed),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, removeTurret),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, spawnBuild),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, removeBuild),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, stationEvent),
    MEMBER_HOOK(GameClientHooks, net::gameClientHooks, takeMapVehiclesToReport),
    // net/net_hooks.h
    STATIC_HOOK(NetHooks, beginConnect), STATIC_HOOK(NetHooks, updateNetGame),
    STATIC_HOOK(NetHooks, censorText), STATIC_HOOK(NetHooks, setLookingGameVisible),
    STATIC_HOOK(NetHooks, setLookingGameText), STATIC_HOOK(NetHooks, showMultiplayerConnectingWindow),
    STATIC_HOOK(NetHooks, showYesNoDialog), STATIC_HOOK(NetHooks, setLifeFunctionsVisible),
    STATIC_HOOK(NetHooks, setCraftingButtonActive),
    STATIC_HOOK(NetHooks, showRewardVideo), STATIC_HOOK(NetHooks, promoShowMessage),
    STATIC_HOOK(NetHooks, promoDownloadAndShowBanner), STATIC_HOOK(NetHooks, addRaftBuildables),
    STATIC_HOOK(NetHooks, addRaftItems),
    // script/scene_hooks.h
    MEMBER_HOOK(ScriptSceneHooks, SVM::scriptSceneHooks(), localPlayerObject),
    MEMBER_HOOK(ScriptSceneHooks, SVM::scriptSceneHooks(), playerCamera),
    MEMBER_HOOK(ScriptSceneHooks, SVM::scriptSceneHooks(), setPlayerCamera),
    MEMBER_HOOK(ScriptSceneHooks, SVM::scriptSceneHooks(), executeSpawn),
    MEMBER_HOOK(ScriptSceneHooks, SVM::scriptSceneHooks(), refreshPlayerCounts),
    MEMBER_HOOK(ScriptSceneHooks, SVM::scriptSceneHooks(), registerInteraction),
    MEMBER_HOOK(ScriptSceneHooks, SVM::scriptSceneHooks(), unregisterInteraction),
    // survival/base_save_hooks.h
    MEMBER_HOOK(BaseSaveHooks, baseSaveHooks(), captureStation),
    MEMBER_HOOK(BaseSaveHooks, baseSaveHooks(), applyStation), MEMBER_HOOK(BaseSaveHooks, baseSaveHooks(), lifeBar),
    MEMBER_HOOK(BaseSaveHooks, baseSaveHooks(), setLifeBar),
    MEMBER_HOOK(BaseSaveHooks, baseSaveHooks(), addFloatingItem),
    MEMBER_HOOK(BaseSaveHooks, baseSaveHooks(), catcherNetOf), MEMBER_HOOK(BaseSaveHooks, baseSaveHooks(), spawnBot),
    MEMBER_HOOK(BaseSaveHooks, baseSaveHooks(), botTask), MEMBER_HOOK(BaseSaveHooks, baseSaveHooks(), setBotTask),
    MEMBER_HOOK(BaseSaveHooks, baseSaveHooks(), removeAllBoats),
    MEMBER_HOOK(BaseSaveHooks, baseSaveHooks(), onMapSavedOrLoaded),
    // survival/survival_hooks.h
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), isWeapon),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), registerNewWeapons),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), pickupItem),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), registerInteraction),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), unregisterInteraction),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), fastNotification),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), showTrading),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), updateTraderItems),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), refreshBuildingHUD),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), constructionCost),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), playHammerHit),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), isFloatingItem),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), onBoxOpened),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), tryTakeItemFromChest),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), tryAddItemToChest),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), onBuildablePlaced),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), onConstructablePlaced),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), startedCooker),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), takenFoodFromCooker),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), startedPurifier),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), takenWaterFromPurifier),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), addedSeed),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), takenPlantsFromSeedBox),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), toggledTorch),
    MEMBER_HOOK(SurvivalHooks, survivalHooks(), showRewardVideo),
    // ui/hud/local_player.h
    STATIC_HOOK(LocalPlayerHooks, isUsingScope), STATIC_HOOK(LocalPlayerHooks, scopeFov),
    STATIC_HOOK(LocalPlayerHooks, isUsingAimInFPPMode), STATIC_HOOK(LocalPlayerHooks, cameraHasCollision),
    STATIC_HOOK(LocalPlayerHooks, isCurrentlySwitchingWeapon), STATIC_HOOK(LocalPlayerHooks, hookChargeHeld),
    STATIC_HOOK(LocalPlayerHooks, onChatTextModified),
    // ui/input/input_controller_hooks.h
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), itemWindowOpen),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), extrasOrAnimsWindowOpen),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), upgradesWindowOpen),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), goldWindowOpen),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), playerSummaryOpen),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), gameSummaryOpen),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), ratingDialogOpen),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), betterStartDialogOpen),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), pauseMenuOpen),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), reviveDialogOpen),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), simplyDialogOpen),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), baseWindowOpen),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), contentWindowOpen),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), togglePauseMenu),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), selectedPrevBuildable),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), selectedNextBuildable),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), selectedNextRotation),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), useConsumable),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), prevWeapon),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), nextWeapon),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), reloadRequest),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), showInventory),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), showExtras),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), showCrafting),
    MEMBER_HOOK(InputControllerHooks, inputControllerHooks(), showUpgrades),
    // ui/ui_hooks.h
    MEMBER_HOOK(UiHooks, uiHooks, itemInfo), MEMBER_HOOK(UiHooks, uiHooks, goldValue),
    MEMBER_HOOK(UiHooks, uiHooks, canBuyItem), MEMBER_HOOK(UiHooks, uiHooks, itemManagerExists),
    MEMBER_HOOK(UiHooks, uiHooks, hasPickupTemplate), MEMBER_HOOK(UiHooks, uiHooks, addItemCountLeft),
    MEMBER_HOOK(UiHooks, uiHooks, inventorySlotOfSlotType), MEMBER_HOOK(UiHooks, uiHooks, gold),
    MEMBER_HOOK(UiHooks, uiHooks, tryTakeGold), MEMBER_HOOK(UiHooks, uiHooks, giveGold),
    MEMBER_HOOK(UiHooks, uiHooks, showGoldWindow), MEMBER_HOOK(UiHooks, uiHooks, showUpgradesWindow),
    MEMBER_HOOK(UiHooks, uiHooks, activeBuildPiece), MEMBER_HOOK(UiHooks, uiHooks, activeConstruction),
    MEMBER_HOOK(UiHooks, uiHooks, isFirstTimePlayingInCurBase), MEMBER_HOOK(UiHooks, uiHooks, saveMapChanges),
    MEMBER_HOOK(UiHooks, uiHooks, showNewBaseWindow), MEMBER_HOOK(UiHooks, uiHooks, showLoadBaseWindow),
    MEMBER_HOOK(UiHooks, uiHooks, hideBaseWindows), MEMBER_HOOK(UiHooks, uiHooks, saveExists),
    MEMBER_HOOK(UiHooks, uiHooks, fullSavePath), MEMBER_HOOK(UiHooks, uiHooks, loadSave),
    MEMBER_HOOK(UiHooks, uiHooks, createSave), MEMBER_HOOK(UiHooks, uiHooks, weaponTableExists),
    MEMBER_HOOK(UiHooks, uiHooks, weaponDefForItemType), MEMBER_HOOK(UiHooks, uiHooks, revokeDeathRevoke),
    MEMBER_HOOK(UiHooks, uiHooks, revokeDeathNo),
    MEMBER_HOOK(UiHooks, uiHooks, showFreeGunDialog), MEMBER_HOOK(UiHooks, uiHooks, betterStartDialogExists),
    MEMBER_HOOK(UiHooks, uiHooks, showBetterStartDialog), MEMBER_HOOK(UiHooks, uiHooks, showPasswordDialog),
    MEMBER_HOOK(UiHooks, uiHooks, specialTeamNames), MEMBER_HOOK(UiHooks, uiHooks, setLoadedMap),
    MEMBER_HOOK(UiHooks, uiHooks, showRewardVideo), MEMBER_HOOK(UiHooks, uiHooks, decideToShowRatingWindow),
    MEMBER_HOOK(UiHooks, uiHooks, showRatingWindow), MEMBER_HOOK(UiHooks, uiHooks, catalogueMaps),
    MEMBER_HOOK(UiHooks, uiHooks, contentOffline), MEMBER_HOOK(UiHooks, uiHooks, refreshCatalogueIfOlderThan),
    MEMBER_HOOK(UiHooks, uiHooks, fetchCatalogueAgain), MEMBER_HOOK(UiHooks, uiHooks, beginDownloadMap),
    MEMBER_HOOK(UiHooks, uiHooks, removeAllMaps), MEMBER_HOOK(UiHooks, uiHooks, loadMapImage),
    MEMBER_HOOK(UiHooks, uiHooks, disableAllLightmaps), MEMBER_HOOK(UiHooks, uiHooks, reloadShaders),
    MEMBER_HOOK(UiHooks, uiHooks, chatSay), MEMBER_HOOK(UiHooks, uiHooks, requestServerList),
    MEMBER_HOOK(UiHooks, uiHooks, requestQuickPlay), MEMBER_HOOK(UiHooks, uiHooks, requestLookingForGameStop),
    MEMBER_HOOK(UiHooks, uiHooks, beginConnecting), MEMBER_HOOK(UiHooks, uiHooks, beginConnectingStartRoom),
    MEMBER_HOOK(UiHooks, uiHooks, receivePromoPackets), MEMBER_HOOK(UiHooks, uiHooks, answerServerDialog),
    // vehicles/vehicle_hooks.h
    STATIC_HOOK(VehicleBotHooks, onCharacterDriving), STATIC_HOOK(VehicleBotHooks, addInertBrain),
    STATIC_HOOK(VehicleBotHooks, aiCanSeeMask),
    STATIC_HOOK(VehicleContentHooks, requiredPackages), STATIC_HOOK(VehicleContentHooks, registerBundle),
    STATIC_HOOK(VehicleContentHooks, registerWeapon),
    STATIC_HOOK(VehicleNetHooks, vehiclesEnabled), STATIC_HOOK(VehicleNetHooks, estimateDownloadProgress),
    STATIC_HOOK(VehicleNetHooks, timeSinceHasNoDriver), STATIC_HOOK(VehicleNetHooks, onTankShoot),
    // world/doors.h
    MEMBER_HOOK(DoorHooks, doorHooks(), registerInteraction),
    MEMBER_HOOK(DoorHooks, doorHooks(), unregisterInteraction),
    MEMBER_HOOK(DoorHooks, doorHooks(), onDoorStartedOpening),
    MEMBER_HOOK(DoorHooks, doorHooks(), onDoorStartedClosing), MEMBER_HOOK(DoorHooks, doorHooks(), playGateOpen),
    // world/island_map_scene.h
    STATIC_HOOK(IslandMapHooks, addSpawnPoint),
    // world/map_helpers.h
    MEMBER_HOOK(BuildingHooks, buildingHooks(), buildSystemReady),
    MEMBER_HOOK(BuildingHooks, buildingHooks(), spawnStartBlock2x2),
    // world/mesh_object_hooks.h
    STATIC_HOOK(MeshObjectHooks, addMeshCollider), STATIC_HOOK(MeshObjectHooks, addRigidbody),
    STATIC_HOOK(MeshObjectHooks, addTileThink),
    // world/terrain_grid_cell.h
    STATIC_HOOK(TerrainTextureHooks, bundleTexture),
    // world/world_preparation.h
    STATIC_HOOK(WorldPreparationHooks, evacuationHeliTerrainLoaded), STATIC_HOOK(WorldPreparationHooks, aiGameMode),
    STATIC_HOOK(WorldPreparationHooks, startCoopZombieGame), STATIC_HOOK(WorldPreparationHooks, isNetworkGame),
    STATIC_HOOK(WorldPreparationHooks, netGameType), STATIC_HOOK(WorldPreparationHooks, forceEverybodyRespawn),
    STATIC_HOOK(WorldPreparationHooks, makeSureThatPlayerIsOverTerrain),
    STATIC_HOOK(WorldPreparationHooks, hideLoadScreen), STATIC_HOOK(WorldPreparationHooks, refreshAllBuildLinks),
    STATIC_HOOK(WorldPreparationHooks, lastMapSource), STATIC_HOOK(WorldPreparationHooks, spawnLocalPlayerIfNeeded),
};

#undef STATIC_HOOK
#undef MEMBER_HOOK

}  // namespace

// The span views the static array without copying it and takes its length from the array type, so
// a new line above needs no count changed, and the view stays valid while tests run. Its entries
// hold no recorded state: filled() looks at the hook at that moment, so the answer depends on when
// it is asked. The wiring tests therefore ask after installGame() has run, and the main one only
// once the world is Ready and 30 more frames have passed, which also covers hooks that are filled
// during play.
std::span<const HookEntry> gameHookEntries() { return kEntries; }

}  // namespace app_test
