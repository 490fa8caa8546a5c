// The server's switches of life functions, the crafting button and the
// sea-survival items: the flags the game reads and what changes at once.
#include "net/networked_game_settings.h"

#include "net/net_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Settings = net::NetworkedGameSettings;

// The flags and the hooks are static. The destructor also drops the hooks, because a test fills
// them with lambdas that refer to its local variables, which are gone by then.
class ServerSettings : public ::testing::Test {
 protected:
  ServerSettings() { Settings::reset(); }
  ~ServerSettings() override {
    Settings::reset();
    net::NetHooks::resetAll();
  }
};

// The argument is what the offline rules say, and without a server value it comes back unchanged.
// Raft items are the exception: even when the rules ask for removal, the scene RandomIsland-4
// keeps them.
TEST_F(ServerSettings, OfflineRulesHoldUntilTheServerSetsAValue) {
  EXPECT_TRUE(Settings::lifeFunctionsActive(true));
  EXPECT_FALSE(Settings::lifeFunctionsActive(false));
  EXPECT_TRUE(Settings::craftingButtonShown(true));
  EXPECT_FALSE(Settings::craftingButtonShown(false));
  EXPECT_TRUE(Settings::removeRaftItems(true, "Forest"));
  EXPECT_FALSE(Settings::removeRaftItems(true, "RandomIsland-4"));
  EXPECT_FALSE(Settings::removeRaftItems(false, "Forest"));
}

TEST_F(ServerSettings, EachSwitchIsStoredAndAppliedAtOnce) {
  std::vector<std::string> applied;
  net::NetHooks::setLifeFunctionsVisible = [&](bool b) { applied.push_back(b ? "bars on" : "bars off"); };
  net::NetHooks::setCraftingButtonActive = [&](bool b) { applied.push_back(b ? "button on" : "button off"); };
  net::NetHooks::addRaftBuildables = [&] { applied.push_back("raft buildables"); };
  net::NetHooks::addRaftItems = [&] { applied.push_back("raft items"); };

  // From here each getter is asked with an argument that offline would give the opposite answer,
  // which proves that the server's value wins. For raft items the sense is inverted: a packet of
  // true means that nothing is removed.
  Settings::onNetworkPacketLifeFunctions(false);
  EXPECT_FALSE(Settings::lifeFunctionsActive(true)) << "off even in a sea-survival style";
  Settings::onNetworkPacketCraftingButton(true);
  EXPECT_TRUE(Settings::craftingButtonShown(false));
  Settings::onNetworkPacketRaftItems(true);
  EXPECT_FALSE(Settings::removeRaftItems(true, "Forest")) << "the server keeps them";
  Settings::onNetworkPacketRaftItems(false);
  EXPECT_TRUE(Settings::removeRaftItems(false, "RandomIsland-1"));
  EXPECT_EQ(applied, (std::vector<std::string>{"bars off", "button on", "raft buildables", "raft items"}))
      << "switching the items off removes nothing at once";
  EXPECT_TRUE(::NetworkedGameSettings::bLifeFunctionsOverrideSet) << "the core's flags, which every layer reads";
}

}  // namespace
