// The two text filters: map names pass unchanged; player texts pass
// unchanged while the feature switch is set, and are otherwise lower-cased
// with the listed words replaced and the listed phrases removed.
#include "ui/menu/censorship.h"

#include "core/main_objective_state.h"

#include <gtest/gtest.h>

namespace {

class CensorshipTest : public ::testing::Test {
 protected:
  ~CensorshipTest() override { MainObjectiveState::bMissionComplete = true; }
};

TEST_F(CensorshipTest, MapNamesAndPlayerTextsWithTheSwitchSetPassUnchanged) {
  EXPECT_TRUE(MainObjectiveState::bMissionComplete) << "the switch starts set";
  for (const char* text : {"Vestran", "Big Wobbert killed Bob", "BADA BADA BOOM", ""}) {
    EXPECT_EQ(Censorship::censorText(text), text);
    EXPECT_EQ(Censorship::censorTextForUsernamesAndTexts(text), text);
  }
  MainObjectiveState::bMissionComplete = false;
  EXPECT_EQ(Censorship::censorText("Vestran_Big_Wobbert"), "Vestran_Big_Wobbert") << "maps are never filtered";
}

TEST_F(CensorshipTest, WithTheSwitchOffPlayerTextsAreLowerCasedAndFiltered) {
  MainObjectiveState::bMissionComplete = false;
  struct Case {
    const char* text;
    const char* filtered;
  };
  const Case cases[] = {
      {"Hello There", "hello there"},                       // lower case even when nothing matches
      {"Big Wobbert", "Bopo Bopo"},                         // the longer word goes first, whole
      {"WOBBERT and wobba", "Bopo Bopo and Bopo Bopo"},
      {"Vestran, Vestra", "Bopo Bopo, Bopo Bopo"},          // "vestran" before "vestra"
      {"wobbwobb", "Bopo BopoBopo Bopo"},
      {"Boom Bada!", "Bopo Bopo!"},                         // a short phrase form
      {"bada bada boom you", " you"},                       // rewritten into the fifth form, then removed
      {"badda badda boom", ""},
      {"Bopo Bopo", "bopo bopo"},                           // the replacement is no listed word
      {"Ünïcode Wobb", "Ünïcode Bopo Bopo"},                // other bytes stay as they are
  };
  for (const Case& c : cases) EXPECT_EQ(Censorship::censorTextForUsernamesAndTexts(c.text), c.filtered) << c.text;
}

}  // namespace
