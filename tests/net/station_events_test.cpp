// The server's station events reach the station on the construction with
// the event's id; an id no construction has, a food type outside the item
// table and a seed-box slot outside 0..2 are refused with a log line.
#include "survival/stations_fixture.h"

#include "net/game_client_hooks.h"
#include "net/game_client_install.h"
#include "net/master_replies.h"
#include "survival/cooker.h"
#include "survival/seed_box.h"

namespace {

using net::StationEvent;
using T = ItemType;

class StationEventsFromTheServer : public survival_test::StationsTest {
 protected:
  StationEventsFromTheServer() {
    net_test::resetNetworkClient();
    net::installGameClient();
  }
  ~StationEventsFromTheServer() override { net_test::resetNetworkClient(); }
  // What `arg` means depends on the kind: the food's item type for a cooker, the slot's index for
  // a seed box. `time` is used here only when a slot starts.
  void event(StationEvent kind, int id, int arg = 0, float time = 0) { net::gameClientHooks.stationEvent(kind, id, arg, time); }
};

TEST_F(StationEventsFromTheServer, EachEventReachesItsStationAndBadOnesAreRefused) {
  Cooker& cooker = station<Cooker>(T::Cn_Cooker);
  // Events carry the id of the construction, not of the station, so the id is set on the
  // Constructable beside the cooker.
  cooker.object()->getComponent<Constructable>()->netTurrID = 7;
  SeedBox& box = station<SeedBox>(T::Cn_SeedBox, {3, 0, 0});
  box.object()->getComponent<Constructable>()->netTurrID = 8;

  event(StationEvent::StartCooker, 7, static_cast<int>(T::Fish2));
  EXPECT_EQ(cooker.state, CookerState::Cooking);
  EXPECT_EQ(cooker.cookingType, T::Fish2);
  // Sent while the cooker is cooking, so a refusal that still changed the state would show as
  // Ready.
  event(StationEvent::CookerReady, 7, 200);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "refused: unknown item type 200"));
  EXPECT_EQ(cooker.state, CookerState::Cooking);
  event(StationEvent::CookerReady, 7, static_cast<int>(T::Fish2));
  EXPECT_EQ(cooker.state, CookerState::Ready);
  // No construction here has id 99. The only cooker staying Ready shows that the event did not
  // fall through to it.
  event(StationEvent::FoodTakenFromCooker, 99);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "for construction 99 refused: no such construction"));
  EXPECT_EQ(cooker.state, CookerState::Ready);

  // Slot 2 is the highest valid index; its time left is taken straight from the event.
  event(StationEvent::SeedboxSlotStarted, 8, 2, 30);
  EXPECT_EQ(box.slots[2].timeLeft, 30.0f);
  event(StationEvent::SeedboxSlotFinished, 8, 9);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "SeedBox: slot finished for slot 9 refused"));
  // Slot 2 never had a finish event accepted, as the one above named slot 9. Taking it frees it
  // even so.
  event(StationEvent::SeedboxSlotTaken, 8, 2);
  EXPECT_TRUE(box.slots[2].isFree());
}

}  // namespace
