// The server's events against the whole game: a loopback game server joins
// the game to its map and sends one table of events; after each row the
// world shows the event's effect through the game's own installers (items
// that can be taken, vehicles and turrets that appear, burn and go, built
// pieces and constructions, teleports, looks, the team on the HUD, the feeds,
// dialogs, settings, the zone and the server's elements and objects).
#include "online/online_match.h"

#include "characters/body/character.h"
#include "characters/looks/blocky_character.h"
#include "characters/looks/character_addons.h"
#include "characters/looks/character_clothes.h"
#include "characters/player/player_character.h"
#include "characters/weapons/rocket.h"
#include "characters/weapons/turret.h"
#include "core/dev_tools.h"
#include "core/system_main.h"
#include "core/networked_game_settings.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "modes/game_mode_base.h"
#include "modes/net_element.h"
#include "modes/prop_camo.h"
#include "modes/system_game_mode_br.h"
#include "modes/game_zone.h"
#include "net/net_element_model_setter.h"
#include "net/net_player.h"
#include "survival/box_of_items.h"
#include "survival/build_system.h"
#include "survival/constructing_system.h"
#include "survival/cooker.h"
#include "survival/inventory.h"
#include "survival/item_pickup.h"
#include "ui/dialogs/dialog_simply_dialog.h"
#include "ui/hud/ui_hud.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_manager.h"
#include "world/doors.h"
#include "world/water.h"

#include "engine/random.h"
#include "engine/render/primitives.h"

#include <algorithm>
#include <cctype>

namespace {

using net::NetGame;
using net_test::Ev;
using Events = std::vector<std::vector<uint8_t>>;

// The events carry item types as plain numbers, one byte in most of them and two in the box
// contents of event 12, so the enum is turned into an int before it is written.
int item(ItemType t) { return static_cast<int>(t); }

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The lookups the tests share. They search the running world afresh at each call, so a check sees
// the state after the frames just run and not an object remembered from before.
class ServerEventsInTheWorld : public online_test::OnlineMatch {
 protected:
  ServerEventsInTheWorld() { DevTools::setEnabled(true); }  // the server's debug lines are drawn
  // The switch is static and outlives the fixture, so it is put back for the tests that run after
  // this one in the same process.
  ~ServerEventsInTheWorld() override { DevTools::setEnabled(false); }

  // Null while there is no player character. The tests call it after join(), which has waited for
  // the local player to exist.
  static Character* local() {
    PlayerCharacter* pc = PlayerCharacter::Singleton();
    return pc ? pc->ch.get() : nullptr;
  }
  // Some active text on screen holds the words (any case).
  bool shows(const std::string& words) const {
    // The words may stand anywhere inside a longer text, and both sides are lowered first. Texts
    // under a hidden parent are passed over, because activeInHierarchy also takes the parents into
    // account.
    for (const eng::ui::Text* t : engine.findObjectsOfType<eng::ui::Text>())
      if (t->object()->activeInHierarchy() && lower(t->text()).find(lower(words)) != std::string::npos) return true;
    return false;
  }
  // Counts instead of stopping at the first match, so that a second vehicle made under an id
  // already in use shows up as 2. Dead handles are skipped before they are followed.
  static int vehiclesWithId(int id) {
    int n = 0;
    for (const auto& h : Vehicle::allVehs)
      if (h.alive() && !h->isDestroyed() && h->networkedID == id) ++n;
    return n;
  }
  // A piece already marked as destroyed counts as gone, even if it is still in the list of placed
  // pieces.
  static Buildable* pieceWithId(int id) {
    for (Buildable* b : BuildSystem::Singleton->placedPieces())
      if (b->netBuildID == id && !b->isDestroyed()) return b;
    return nullptr;
  }
  static int inventoryCount(ItemType t) { return System_Inventory::singleton->getItemCount(t); }
  // There are two steps that can fail: the id may have no entry, and the entry's handle may point
  // to a player that is no longer alive. Both give null.
  Character* netBody(int id) {
    net::NetPlayerEntry* entry = game().findNetPlayer(id);
    return entry && entry->np.alive() ? entry->np->ch.get() : nullptr;
  }
};

// The rows share one world and run in order: the kits are hidden, shown and then taken, and the
// tank is moved, fired, burnt and removed. Moving or dropping a row can break the ones after it
// that use the same id.
TEST_F(ServerEventsInTheWorld, EachEventShowsItsEffect) {
  // A survival server: the free constructions (chest, cooker) are offered.
  join("FirstIsland", MultiGameType::ENDLESS_TDM, [] { Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Sandbox; });
  ASSERT_NE(local(), nullptr);
  // A copy of the position at the start. The rows place things relative to it even after the
  // teleport and the warp have moved the player.
  const glm::vec3 base = local()->object()->position();
  // Mind the order of the arguments: x, then z, then the height. at(5, -5, 2) is 5 along x, -5
  // along z and 2 above the start; without the third argument the point lies 1 above it.
  auto at = [&](float dx, float dz, float dy = 1) { return base + glm::vec3(dx, dy, dz); };
  auto near = [](const glm::vec3& a, const glm::vec3& b, float within) { return glm::distance(a, b) < within; };
  // Bodies set down where they are put stand on the ground below.
  auto nearXZ = [](const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)) < 0.5f; };

  // The map's things the events name: a door and a prop with their network ids.
  eng::Object* doorObject = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Door");
  doorObject->setPosition(at(20, 20));
  Door* door = doorObject->addComponent<Door>();
  // The door events name the door by this number alone, so it has to match the 960 in the two door
  // rows.
  door->netDoorID = 960;
  eng::Object* barrel = engine.createObject("PropBarrel");
  barrel->setPosition(at(-6, 0));
  barrel->addComponent<NetElement>()->netElementID = 950;
  // The prop sits on the same object as the net element, so event 75 can name element 950 and the
  // player must end up in this very PropCamo.
  PropCamo* prop = barrel->addComponent<PropCamo>();
  // Another player of the match.
  players = {net_test::Record{.id = 9, .x = base.x + 8, .y = base.y, .z = base.z}};
  // Read before any event is sent. The teleport row expects the flag to have changed from this
  // value; two flips would bring it back and look like none.
  const bool pingPong = game().bRespawnPingPong;
  size_t rockets = 0;
  int kits = 0;
  ItemPickup* kit = nullptr;

  // Both parts are functions, so a row's events and checks are worked out when its turn comes and
  // not when the table is built. That is how a check can use what an earlier row stored in kit or
  // rockets.
  struct Case {
    const char* what;
    std::function<Events()> events;
    std::function<void()> check;
    // These come on top of the one frame serverSends() runs itself, so 0 still means one frame and
    // 30 means 31.
    int frames = 0;  // more frames before the check
  };
  // The lambdas hold the locals above by reference, so those locals have to be declared before the
  // table and stay alive until the loop is done.
  const std::vector<Case> cases = {
      {"first-aid kits from event 6",
       [&]() -> Events { return {Ev(6).u16(500).u8(item(ItemType::FirstAidKit)).u16(12).vec(at(2, 2).x, at(2, 2).y, at(2, 2).z)}; },
       [&] {
         // The pointer is kept for the next two rows, which hide and show this same object. It is
         // not used again once the kits have been taken.
         kit = ItemPickup::findItemForID(500);
         ASSERT_NE(kit, nullptr);
         EXPECT_EQ(kit->itemType, ItemType::FirstAidKit);
         EXPECT_EQ(kit->count, 12);
         EXPECT_TRUE(kit->object()->activeInHierarchy());
       }, 1},
      {"the kits hidden", [&]() -> Events { return {Ev(2).u16(500)}; },
       [&] { EXPECT_FALSE(kit->object()->activeSelf()); }},
      {"the kits shown again elsewhere, and taken",
       [&]() -> Events { return {Ev(3).u16(500).vec(at(3, 1).x, at(3, 1).y, at(3, 1).z)}; },
       [&] {
         EXPECT_TRUE(kit->object()->activeSelf());
         EXPECT_TRUE(near(kit->object()->position(), at(3, 1), 1.0f));
         // Counted just before the take, so the row asks only for a rise and does not depend on
         // what the player already carried.
         kits = inventoryCount(ItemType::FirstAidKit);
         kit->OnLocalPlayerInteraction();
         EXPECT_GT(inventoryCount(ItemType::FirstAidKit), kits);
         EXPECT_TRUE(game().eventsQueue.hasPendingEventOfType(net::CE_PickedItem)) << "the server hears of it";
       }},
      {"a jeep from event 6", [&]() -> Events { return {Ev(6).u16(600).u8(item(ItemType::Jeep)).u16(1).vec(at(12, 0).x, at(12, 0).y, at(12, 0).z)}; },
       [&] {
         // The event is the one that brought the kits; the item type decides what it makes. A jeep
         // becomes a vehicle, and further down a cooker becomes a construction.
         Vehicle* jeep = Vehicle::findByNetVehicleID(600);
         ASSERT_NE(jeep, nullptr);
         EXPECT_EQ(jeep->getVehicleType(), ItemType::Jeep);
         EXPECT_EQ(ItemPickup::findItemForID(600), nullptr) << "a vehicle is no world item";
       }, 1},
      {"a tank turned to 90 degrees",
       [&]() -> Events { return {Ev(38).u16(601).u8(item(ItemType::Tank)).u8(64).u8(0).vec(at(0, 15).x, at(0, 15).y, at(0, 15).z)}; },
       [&] {
         Vehicle* tank = Vehicle::findByNetVehicleID(601);
         ASSERT_NE(tank, nullptr);
         EXPECT_EQ(tank->getVehicleType(), ItemType::Tank);
         // The first byte after the type is the turn, with the full circle spread over the byte:
         // 64 of 256 is a quarter, so 90 degrees. One step is about 1.4 degrees, which the
         // tolerance of 1.5 covers.
         EXPECT_NEAR(tank->object()->eulerAngles().y, 90, 1.5f);
       }, 1},
      {"the same tank moved, not a second one",
       [&]() -> Events { return {Ev(38).u16(601).u8(item(ItemType::Tank)).u8(0).u8(0).vec(at(0, 25).x, at(0, 25).y, at(0, 25).z)}; },
       [&] {
         // Event 38 with an id already in the world moves that vehicle: still one tank 601, now at
         // z 25 from the start where it was at 15.
         EXPECT_EQ(vehiclesWithId(601), 1);
         EXPECT_LT(std::abs(Vehicle::findByNetVehicleID(601)->object()->position().z - at(0, 25).z), 1.0f);
         // Taken at the end of this row so that the next one, which makes the tank fire, can
         // compare with it.
         rockets = engine.findObjectsOfType<Rocket>().size();
       }},
      {"the tank fires for its remote gunner", [&]() -> Events { return {Ev(26).u16(601)}; },
       [&] { EXPECT_GT(engine.findObjectsOfType<Rocket>().size(), rockets); }},
      {"the tank burns", [&]() -> Events { return {Ev(51).u16(601)}; },
       [&] {
         // A burning tank can still be found by its id although it is marked as destroyed, and the
         // next row's event 39 names it by that id.
         Vehicle* tank = Vehicle::findByNetVehicleID(601);
         ASSERT_NE(tank, nullptr);
         EXPECT_TRUE(tank->isDestroyed());
         EXPECT_TRUE(tank->isExploding());
       }},
      {"the burnt tank goes", [&]() -> Events { return {Ev(39).u16(601)}; },
       [&] { EXPECT_EQ(vehiclesWithId(601), 0); }, 1},
      {"a turret", [&]() -> Events { return {Ev(36).u16(700).u8(item(ItemType::WP_Turret1)).u8(0).vec(at(-3, 6, 0.5f).x, at(-3, 6, 0.5f).y, at(-3, 6, 0.5f).z)}; },
       [&] {
         Turret* t = Turret::findByNetTurretID(700);
         ASSERT_NE(t, nullptr);
         EXPECT_TRUE(near(t->object()->position(), at(-3, 6, 0), 1.0f)) << "set on the ground below";
       }},
      {"the turret goes", [&]() -> Events { return {Ev(37).u16(700)}; },
       [&] { EXPECT_EQ(Turret::findByNetTurretID(700), nullptr); }, 1},
      {"a floor piece built", [&]() -> Events { return {Ev(33).u16(800).u8(1).u8(0).i16(3).i16(0).i16(3)}; },
       [&] {
         Buildable* piece = pieceWithId(800);
         ASSERT_NE(piece, nullptr);
         EXPECT_EQ(piece->type, BuildableType::Floor);
         // The event places pieces by grid cell, in signed 16-bit numbers, and not by a world
         // position, so the check reads the cell and not where the object stands.
         EXPECT_EQ(piece->gridX, 3);
       }},
      {"the piece removed", [&]() -> Events { return {Ev(34).u16(800)}; },
       [&] { EXPECT_EQ(pieceWithId(800), nullptr); }, 1},
      {"a chest from a turret event",
       [&]() -> Events { return {Ev(36).u16(900).u8(item(ItemType::Cn_Chest)).u8(0).vec(at(-8, 8).x, at(-8, 8).y, at(-8, 8).z)}; },
       [&] {
         // Event 36 also made the turret above; here the item type Cn_Chest sends it to the
         // constructing system instead, and the id must not turn up among the turrets.
         Constructable* chest = ConstructingSystem::Singleton->findConstructibleByNetID(900);
         ASSERT_NE(chest, nullptr);
         EXPECT_EQ(chest->type, ItemType::Cn_Chest);
         EXPECT_EQ(Turret::findByNetTurretID(900), nullptr) << "never a turret";
       }, 1},
      {"the chest holds box 77 and its contents",
       [&]() -> Events { return {Ev(84).u16(900).u16(77), Ev(12).u16(77).u8(1).u16(3).u16(item(ItemType::FirstAidKit))}; },
       [&] {
         // Two events in one game state: 84 ties box 77 to chest 900, and 12 then fills it with
         // one entry, 3 first-aid kits. The box has to sit on the chest's own object, not on a new
         // one.
         BoxOfItems* box = BoxOfItems::findBoxForID(77);
         ASSERT_NE(box, nullptr);
         EXPECT_EQ(box->object(), ConstructingSystem::Singleton->findConstructibleByNetID(900)->object());
         EXPECT_EQ(box->calculateTotalItemCount(ItemType::FirstAidKit), 3);
       }},
      {"a cooker from event 6",
       [&]() -> Events { return {Ev(6).u16(901).u8(item(ItemType::Cn_Cooker)).u16(1).vec(at(-10, 4).x, at(-10, 4).y, at(-10, 4).z)}; },
       [&] { EXPECT_NE(ConstructingSystem::Singleton->findConstructibleByNetID(901), nullptr); }, 1},
      {"the cooker starts cooking", [&]() -> Events { return {Ev(54).u16(901).u8(item(ItemType::Fish))}; },
       [&] {
         Cooker* cooker = ConstructingSystem::Singleton->findConstructibleByNetID(901)->object()->getComponentInChildren<Cooker>();
         ASSERT_NE(cooker, nullptr);
         EXPECT_EQ(cooker->state, CookerState::Cooking);
       }},
      {"a teleport on the blue side", [&]() -> Events { return {Ev(1).vec(at(5, -5, 2).x, at(5, -5, 2).y, at(5, -5, 2).z).u8(4)}; },
       [&] {
         EXPECT_TRUE(nearXZ(local()->object()->position(), at(5, -5)));
         // The side is kept in two places, on the body and in the game mode, and the teleport has
         // to set both. Code 4 means Blues in this event.
         EXPECT_EQ(local()->team, AITeam::Blues);
         EXPECT_EQ(GameMode_Base::playerTeam, AITeam::Blues);
         EXPECT_NE(game().bRespawnPingPong, pingPong) << "the next player state tells of the respawn";
       }},
      {"a warp", [&]() -> Events { return {Ev(35).vec(at(-4, -4, 2).x, at(-4, -4, 2).y, at(-4, -4, 2).z)}; },
       [&] { EXPECT_TRUE(nearXZ(local()->object()->position(), at(-4, -4))); }},
      {"the team Reds on the HUD", [&]() -> Events { return {Ev(85).u8(1), Ev(22).u8(3).u8(5).u8(2).u8(4)}; },
       [&] {
         // Event 85 puts the player on the Reds before 22 brings the counts, and the label needs
         // both: "(YOU)" marks the player's own team, and 3/5 is the first pair of the four
         // numbers.
         EXPECT_EQ(local()->team, AITeam::Reds);
         EXPECT_TRUE(shows("REDS (YOU) 3/5"));
       }},
      {"a respawn for team code 2", [&]() -> Events { return {Ev(23).u8(2)}; },
       [&] {
         // Team codes differ from event to event: 2 is Blues here, while the teleport used 4 for
         // Blues. In event 85 a 1 is Reds, but in the next row's event 65 a 1 is Blues. Don't
         // carry a code over from one event to another.
         EXPECT_EQ(GameMode_Base::playerTeam, AITeam::Blues);
         EXPECT_TRUE(game().eventsQueue.hasPendingEventOfType(net::CE_RequestRespawnAtPos));
       }},
      {"the spawn team taken as it is", [&]() -> Events { return {Ev(65).u8(1)}; },
       [&] { EXPECT_EQ(System_GameMode_BR::spawnOverrideTeam, AITeam::Blues); }},
      {"all special modes, then flying stops", [&]() -> Events { return {Ev(40).u8(5).f32(10), Ev(41).u8(1)}; },
       [&] {
         EXPECT_TRUE(local()->isInvisible());
         // Event 40 gave 10 seconds of the modes, so without the stop in event 41 nearly all of
         // that would be left. Invisibility, checked above, has to go on, as only flying was
         // stopped.
         EXPECT_LE(local()->remainingFlyingModeTime, 0.5f);
       }},
      {"the damage direction", [&]() -> Events { return {Ev(10).vec(at(10, 0).x, at(10, 0).y, at(10, 0).z)}; },
       [&] {
         const eng::ui::Image* marker = UI_HUD::current()->img_damageIndicator.get();
         ASSERT_NE(marker, nullptr);
         EXPECT_GT(marker->fadeAlpha(), 0.0f) << "the HUD's marker shows where it came from";
       }},
      {"into the prop", [&]() -> Events { return {Ev(75).u16(950)}; },
       [&] { EXPECT_EQ(local()->curProp.get(), prop); }},
      {"out of the prop", [&]() -> Events { return {Ev(76)}; },
       [&] { EXPECT_FALSE(local()->isInProp()); }},
      {"another player's name", [&]() -> Events { return {Ev(18).u16(9).str("Ann")}; },
       [&] {
         // Player 9 has a body because serverSends() puts the records in players into each game
         // state, and the record was added before the first row.
         ASSERT_NE(netBody(9), nullptr);
         EXPECT_EQ(netBody(9)->getNickName(), "Ann");
       }},
      {"the kill feed", [&]() -> Events { return {Ev(8).str("Ann").str("Bob").u8(3).u16(0), Ev(25).str("Cy"), Ev(83).str("Di")}; },
       [&] {
         // The texts have to match the game's own wording letter for letter, apart from upper and
         // lower case, so a change to a message there must be made here too.
         EXPECT_TRUE(shows("Bob"));
         EXPECT_TRUE(shows("Player Cy commited suicide."));
         EXPECT_TRUE(shows("Player Di was killed by ZONE."));
       }},
      {"chat, a toast and a centre print",
       [&]() -> Events { return {Ev(20).str("hello all"), Ev(16).str("Server restarts soon"), Ev(32).str("Fight")}; },
       [&] {
         EXPECT_TRUE(shows("hello all"));
         EXPECT_TRUE(shows("Server restarts soon"));
         EXPECT_TRUE(shows("FIGHT"));
       }},
      {"the water level", [&]() -> Events { return {Ev(63).f32(12.5f)}; },
       [&] { EXPECT_FLOAT_EQ(System_Water::getWaterLevel(), 12.5f); }},
      {"items given and taken",
       [&]() -> Events {
         return {Ev(13).u8(item(ItemType::Bandage)).u16(2), Ev(64).u8(item(ItemType::FirstAidKit))};
       },
       [&] {
         EXPECT_EQ(inventoryCount(ItemType::Bandage), 2);
         // Event 64 names a type and no number, and takes all of it: the kits picked up in an
         // earlier row have to be gone, while the 2 bandages given in the same state stay.
         EXPECT_EQ(inventoryCount(ItemType::FirstAidKit), 0);
       }},
      {"everything taken", [&]() -> Events { return {Ev(45)}; },
       [&] { EXPECT_EQ(inventoryCount(ItemType::Bandage), 0); }},
      {"a door opens and closes", [&]() -> Events { return {Ev(4).u16(960)}; },
       [&] { EXPECT_EQ(door->state, DoorState::Opening); }},
      {"the door closes", [&]() -> Events { return {Ev(5).u16(960)}; },
       [&] { EXPECT_EQ(door->state, DoorState::Closing); }},
      {"a server element placed", [&]() -> Events { return {Ev(68).u16(970).vec(at(1, 9).x, at(1, 9).y, at(1, 9).z)}; },
       [&] {
         // Unlike the vehicles and bodies, an element stays exactly where the server puts it,
         // hence the tolerance of 0.01. It is used again further down, where it gets a model,
         // angles and a scale.
         NetElement* e = NetElement::getNetElementByID(970);
         ASSERT_NE(e, nullptr);
         EXPECT_TRUE(near(e->object()->position(), at(1, 9), 0.01f));
       }},
      {"a physics object", [&]() -> Events { return {Ev(48).u16(980).u8(0).half(at(0, 3).x).half(at(0, 3).y).half(at(0, 3).z)}; },
       [&] { EXPECT_NE(game().findNetPhysObj(980), nullptr); }},
      {"a server model registered", [&]() -> Events { return {Ev(67).u16(990).str("file:///no.zip").u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0)}; },
       [&] {
         // The server's number becomes part of the object's name, so 990 gives ModelCache990. The
         // row that dresses element 970 uses the same number.
         EXPECT_NE(engine.find("ModelCache990"), nullptr);
         EXPECT_FLOAT_EQ(game().estimateDownloadProgress(), 1.0f) << "a refused model holds nothing back";
       }, 2},
      {"the server's message box", [&]() -> Events { return {Ev(72).str("Rules").str("Be kind")}; },
       [&] {
         ASSERT_NE(Dialog_SimplyDialog::singleton, nullptr);
         EXPECT_TRUE(Dialog_SimplyDialog::singleton->IsVisibile());
         EXPECT_TRUE(shows("Be kind"));
       }},
      {"the sea-survival set, the crafting button and the life bars",
       [&]() -> Events { return {Ev(77).u8(1), Ev(78).u8(1), Ev(79).u8(1)}; },
       [&] {
         EXPECT_TRUE(NetworkedGameSettings::bRaftItemsEnabled);
         EXPECT_GT(BuildSystem::Singleton->getAvailableBuildables(), 4) << "the raft pieces are offered";
         EXPECT_TRUE(UI_HUD::current()->bar_frac_food->object()->activeInHierarchy());
       }},
      {"the zone", [&]() -> Events { return {Ev(80).half(at(0, 0).x).half(0).half(at(0, 0).z), Ev(82).half(100).half(-2), Ev(81).u8(1)}; },
       [&] {
         EXPECT_TRUE(game().gameZoneEnabled);
         // Event 82 brings the radius, 100, and a change of -2. The 30 extra frames are half a
         // second, time enough for the radius to fall below 100.
         EXPECT_LT(game().net_gzRadius, 100.0f) << "shrinking";
       }, 30},
      {"a debug line", [&]() -> Events { return {Ev(66).vec(base.x, base.y, base.z).vec(base.x, base.y + 5, base.z).u8(255).u8(0).u8(0).f32(2)}; },
       [&] { EXPECT_NE(engine.find("ServerDebugLine"), nullptr); }},
      {"the stuff text said", [&]() -> Events { return {Ev(62).str("gg")}; },
       [&] { EXPECT_TRUE(game().eventsQueue.hasPendingEventOfType(net::CE_PlayerSay)); }},
      {"vehicles switched off: the jeep goes", [&]() -> Events { return {Ev(30)}; },
       [&] {
         // The jeep has been standing since its row near the top. The rows that need a vehicle in
         // the world come before this one, because switching vehicles off clears them away.
         EXPECT_FALSE(NetGame::bVehiclesEnabled);
         EXPECT_EQ(vehiclesWithId(600), 0);
       }, 2},
      {"vehicles switched on", [&]() -> Events { return {Ev(31)}; },
       [&] { EXPECT_TRUE(NetGame::bVehiclesEnabled); }},
      {"a supply drop", [&]() -> Events { return {Ev(7).u16(31).i32(0).vec(at(0, 30).x, at(0, 30).y, at(0, 30).z)}; },
       [&] { EXPECT_TRUE(log.contains("airdrop: plane from")); }},
      {"damage from a named player", [&]() -> Events { return {Ev(9).u16(3).str("Ann").vec(at(-10, 0).x, at(-10, 0).y, at(-10, 0).z)}; },
       [&] { EXPECT_GT(UI_HUD::current()->img_damageIndicator->fadeAlpha(), 0.0f); }},
      {"the counts of a deathmatch", [&]() -> Events { return {Ev(11).u8(3).u8(7)}; },
       [&] { EXPECT_TRUE(shows("ALIVE 3")); }},
      {"the counts of a zombie game", [&]() -> Events { return {Ev(28).u8(4).u8(6).u8(2).u8(3)}; },
       [&] { EXPECT_TRUE(shows("ZOMBIES 4/6")); }},
      {"green and coloured chat, a kill for idling",
       [&]() -> Events { return {Ev(21).str("green line"), Ev(29).str("red line").u8(255).u8(0).u8(0), Ev(24).str("Gus")}; },
       [&] {
         EXPECT_TRUE(shows("green line"));
         EXPECT_TRUE(shows("red line"));
         EXPECT_TRUE(shows("Player Gus has been killed by System for inactivity."));
       }},
      {"the element's model, angles and scale",
       [&]() -> Events { return {Ev(69).u16(970).u16(990), Ev(70).u16(970).vec(0, 90, 0), Ev(71).u16(970).vec(2, 2, 2)}; },
       [&] {
         // Three events in one state, each naming element 970, so all three have to reach the
         // object that event 68 made.
         eng::Object* o = NetElement::getNetElementByID(970)->object();
         EXPECT_NEAR(o->eulerAngles().y, 90, 0.01f);
         EXPECT_NEAR(o->localScale().x, 2, 0.001f);
         auto* setter = o->getComponent<net::NetElementModelSetter>();
         ASSERT_NE(setter, nullptr);
         // The setter remembers the number it was given even though the file of model 990 was
         // refused earlier; what is checked is the link, not a loaded model.
         EXPECT_EQ(setter->modelIndex, 990);
       }},
      {"a physics object turned", [&]() -> Events { return {Ev(50).u16(981).u8(1).half(at(2, 3).x).half(at(2, 3).y).half(at(2, 3).z).half(0).half(45).half(0)}; },
       [&] {
         net::NetPhysObj* obj = game().findNetPhysObj(981);
         ASSERT_NE(obj, nullptr);
         // Event 50 carries three angles after the position, which the first physics object's
         // event 48 did not: 0, 45, 0 has to come out as 45 degrees about y.
         EXPECT_NEAR(obj->object()->eulerAngles().y, 45, 0.1f);
       }},
      {"the server's question and choices",
       [&]() -> Events { return {Ev(73).str("Vote").str("Next map?"), Ev(74).str("Pick a side").str("").u8(2).str("Red").str("Blue")}; },
       [&] {
         // The question and the chooser come in the same state and both have to be on screen
         // together. The 2 in event 74 is the number of choices that follow.
         EXPECT_TRUE(shows("Next map?"));
         EXPECT_TRUE(shows("Pick a side"));
         EXPECT_TRUE(shows("Blue"));
       }},
      {"the cooker's food ready, then taken", [&]() -> Events { return {Ev(55).u16(901).u8(item(ItemType::Fish_Cooked))}; },
       [&] {
         Cooker* cooker = ConstructingSystem::Singleton->findConstructibleByNetID(901)->object()->getComponentInChildren<Cooker>();
         // Events 54, 55 and 56 take the same cooker 901 from Cooking to Ready to Empty, one row
         // each, so these three rows have to keep their order.
         EXPECT_EQ(cooker->state, CookerState::Ready);
       }},
      {"the cooked food taken", [&]() -> Events { return {Ev(56).u16(901)}; },
       [&] {
         Cooker* cooker = ConstructingSystem::Singleton->findConstructibleByNetID(901)->object()->getComponentInChildren<Cooker>();
         EXPECT_EQ(cooker->state, CookerState::Empty);
       }},
      {"zombified", [&]() -> Events { return {Ev(27)}; },
       [&] { EXPECT_EQ(local()->team, AITeam::Zombies); }},
      {"spectating", [&]() -> Events { return {Ev(17)}; },
       [&] { EXPECT_TRUE(PlayerCharacter::isSpectatorModeActive()); }},
      {"the end of the match", [&]() -> Events { return {Ev(14).u8(2).str("Ann").u8(3).str("Me").u8(5).u8(1)}; },
       [&] { EXPECT_TRUE(shows("GAME FINISHED")); }},
  };
  // The zombie, spectator and end-of-match rows stand last in the table because they change the
  // player or the match as a whole, and the rows before them need an ordinary living player.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read before sending, because serverSends() already runs the frame in which the client
    // applies the events.
    const int before = game().lastAckedServerEvent;
    const Events events = c.events();
    serverSends(events);
    for (int i = 0; i < c.frames; ++i) frame();
    // The number has to rise by exactly the events sent: the chest row sends two, so 20 would
    // become 22. A smaller rise means that the client did not get through the whole list.
    EXPECT_EQ(game().lastAckedServerEvent, before + static_cast<int>(events.size())) << "every event applied";
    c.check();
    // An ASSERT inside a check or inside serverSends() returns only from that function, so the
    // loop has to ask for itself whether to stop. A failed EXPECT lets the next rows run.
    if (HasFatalFailure()) return;  // the rows after it build on it
  }
  // After the whole table the client must still be in the match, not dropped or sent back by one
  // of the events.
  EXPECT_EQ(NetGame::state(), net::NetGameState::Playing);
}

// In a deathmatch the looks the server sends stay on the bodies (a team game
// dresses them in its colours afterwards). The bodies are random playable
// characters; with this seed they wear each kind of look.
TEST_F(ServerEventsInTheWorld, TheServersLooksChangeTheBodies) {
  join("FirstIsland", MultiGameType::ENDLESS_DM);
  const glm::vec3 base = local()->object()->position();
  // The seed has to be set before the game state that brings in the three players, since their
  // characters are picked at random when the bodies are made.
  eng::random().seed(4);
  // Ids 9, 10 and 11 stand 3, 6 and 9 along x from the local player, so the bodies do not overlap.
  for (int id : {9, 10, 11}) players.push_back(net_test::Record{.id = id, .x = base.x + 3.0f * (id - 8), .y = base.y, .z = base.z});
  // A state without events, sent first so that the bodies exist before the looks arrive for them.
  serverSends({});
  Events looks;
  // Each body is sent all three kinds of look, since the random pick decides which kind it can
  // wear; the loop below then checks what the body really has.
  for (int id : {9, 10, 11}) {
    looks.push_back(Ev(19).u16(id).u8(1).u8(1).u8(1).u8(1).u8(2).u8(2).u8(2).u8(2).u8(0));
    // The last byte holds two colours of four bits each: 0x12 is 2 in the low half, for the shirt,
    // and 1 in the high half, for the legs.
    looks.push_back(Ev(15).u16(id).u8(1).u8(1).u8(1).u8(0x12));
    looks.push_back(Ev(47).u16(id).u8(1).u8(3));
  }
  serverSends(looks);
  // Without these counts the test could pass having checked nothing, as a body that lacks a kind
  // of look skips that block.
  int clothed = 0, blockies = 0, addOns = 0;
  for (int id : {9, 10, 11}) {
    SCOPED_TRACE(id);
    Character* body = netBody(id);
    ASSERT_NE(body, nullptr);
    // Index 1 needs at least two shirts to choose from, so a body with fewer is left out. The
    // skins and add-ons below are guarded in the same way.
    if (auto* clothes = body->object()->getComponentInChildren<CharacterClothes>(); clothes && clothes->shirts.size() > 1) {
      ++clothed;
      EXPECT_EQ(clothes->curShirt, 1);
      EXPECT_EQ(clothes->curLegs, 1);
      EXPECT_EQ(clothes->lastColor_shirt, System_Main::ClothColorIdToColor(2)) << "the low half of the colour byte";
      EXPECT_EQ(clothes->lastColor_legs, System_Main::ClothColorIdToColor(1)) << "the high half";
    }
    if (auto* blocky = body->object()->getComponentInChildren<BlockyCharacter>(); blocky && blocky->skins.size() > 1) {
      ++blockies;
      EXPECT_EQ(blocky->currentModel, 1);
      EXPECT_EQ(blocky->skinColor, System_Main::SkinColorIdToColor(3));
    }
    if (auto* addons = body->object()->getComponentInChildren<CharacterAddons>();
        addons && !addons->cats.empty() && addons->cats[0].list.size() > 1) {
      ++addOns;
      EXPECT_EQ(addons->getCurrentAd(0), 1);
    }
  }
  // These depend on seed 4 giving all three kinds among three bodies. If the playable characters
  // or the order of the random draws change, a failure here may only mean that another seed is
  // needed.
  EXPECT_GT(clothed, 0);
  EXPECT_GT(blockies, 0);
  EXPECT_GT(addOns, 0);
}

// The map's own vehicles (none driven through the network) are reported to
// the server by the 5-second tick, eleven at most a tick, each once.
TEST_F(ServerEventsInTheWorld, TheMapsVehiclesAreReportedElevenATick) {
  join();
  const glm::vec3 base = local()->object()->position();
  // Thirteen is two more than one tick reports, so a second tick is needed. The jeeps stand 6
  // apart in a row, from 0 to 72 along x.
  for (int i = 0; i < 13; ++i)
    ASSERT_NE(VehicleManager::Singleton->spawnVehicle(ItemType::Jeep, base + glm::vec3(6.0f * i, 1, 20), glm::vec3(0.0f)),
              nullptr);
  // Counts what is waiting in the queue at that moment. The reports stay there between ticks, so
  // the result is a running total: 11, then 13, and not 11, then 2.
  auto reports = [&] {
    int n = 0;
    for (size_t i = 0; i < game().eventsQueue.pendingCount(); ++i)
      if (game().eventsQueue.pendingAt(i).type == net::CE_MakeSureThatServerIsAwareAboutMapVehicle) ++n;
    return n;
  };
  // The server keeps talking, or the client would give it up as silent.
  auto play = [&](int frames) {
    // Both branches run exactly one frame, as serverSends() steps the engine itself, so the
    // argument is the true number of frames. A state goes out on the first and then after every
    // 120, which is 2 seconds.
    for (int i = 0; i < frames; ++i) {
      if (i % 120 == 0) serverSends({});
      else frame();
    }
  };
  // Sets the countdown afresh, so that the ticks fall at a known time whatever the join has used
  // up. At 60 frames a second 5 seconds are 300 frames; the 305 below ends just after the first
  // tick, and each further 300 takes in one more.
  game().delayUntilNext_every5seconds = 5;
  play(305);
  EXPECT_EQ(reports(), 11);
  play(300);
  // The second tick brings the two vehicles the first had no room for.
  EXPECT_EQ(reports(), 13);
  play(300);
  EXPECT_EQ(reports(), 13) << "each vehicle once";
}

}  // namespace
