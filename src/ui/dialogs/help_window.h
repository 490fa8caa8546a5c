#pragma once
// UI_Help: the help window of the pause menu and of the main menu's help
// page. Two drop-down lists offer the topics (1 to 13 and 14 to 28; the
// online topics only while the remote feature switch is on); choosing one in
// either list shows its text and puts the other list back on its prompt.

#include "engine/object.h"

#include <string>

namespace eng::ui {
class Dropdown;
class Text;
}  // namespace eng::ui

enum class HelpTopics {
  None = 0,
  GettingStarted = 1,
  Gamemodes = 2,
  OnlineGamemodes = 3,
  AboutBuilding = 4,
  AboutConstructing = 5,
  AboutItems = 6,
  AboutInventory = 7,
  AboutConsumables = 8,
  ItemShop = 9,
  Crafting = 10,
  Teammates = 11,
  GoddessSupport = 12,
  Gold = 13,
  BaseBuilding = 14,
  BaseBuildingEnemies = 15,
  BaseBuildingSurvival = 16,
  AboutHook = 17,
  Fishing = 18,
  AboutHealing = 19,
  AboutFood = 20,
  AboutWater = 21,
  Distiller = 22,
  Cooker = 23,
  AboutCatchingNet = 24,
  AboutPotatoes = 25,
  AboutPalms = 26,
  SupplyDrops = 27,
  OnlineBaseBuilding = 28,
  MaxTopic = 29
};

class UI_Help : public eng::Component {
  ENG_TYPE(UI_Help, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UI_Help>& b);
  static inline UI_Help* singleton = nullptr;

  eng::Handle<eng::ui::Dropdown> dropdown_topics;
  eng::Handle<eng::ui::Dropdown> dropdown_topics2;
  eng::Handle<eng::Object> window;
  eng::Handle<eng::ui::Text> txt_helpTopicDesc;
  // A list's selection is being changed by the window itself.
  bool byCode = false;

  // Refills both lists and opens the window.
  void Show();
  void Hide();
  // The window's own close button: in the main menu the menu goes back to its default page.
  void ReqClose();
  void OnHelpTopicChanged1(int id);
  void OnHelpTopicChanged2(int id);

  // The topic's title; the enumeration's own name for Cooker and values outside the table.
  static std::string GetHelpTopicTitle(HelpTopics topic);
  // The first topic whose upper-cased title is wantedTitle; None when no topic has it.
  static HelpTopics TopicTitleToHelpTopic(const std::string& wantedTitle);
  // The topic's text; " " above the last topic.
  static std::string GetTextForHelpTopics(HelpTopics topic);

  void onCreate() override;
  void onDestroy() override;

 private:
  void topicChosen(eng::ui::Dropdown* chosen, eng::ui::Dropdown* other);
};
