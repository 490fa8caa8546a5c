/*
 * Shows help texts chosen from two dropdown lists that act as one choice. Show fills both lists
 * with upper-case titles; picking a title in one sets the other back to its prompt and puts the
 * matching text in the description. A topic is found again by its title and not by its option
 * number, because some topics can be left out of a list. Titles and texts are fixed in two switch
 * statements, so a new topic needs a case in each.
 */
#include "ui/dialogs/help_window.h"

#include "core/main_objective_state.h"
#include "ui/menu/ui_main_menu.h"

#include "engine/handle_fields.h"
#include "engine/text.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/text.h"

#include <vector>

namespace {

// Used both when the lists are filled and when a title is looked up. The two sides have to change
// case in the same way, or no title would be found again.
std::string upper(const std::string& s) { return eng::toUpper(s); }

// The topics of one list: the prompt, then first..last, leaving out the
// online topics while the remote feature switch is off.
std::vector<std::string> topicList(int first, int last) {
  // The prompt is option 0 of each list, which is why topicChosen can clear the other list by
  // setting it to 0.
  std::vector<std::string> out{upper(UI_Help::GetHelpTopicTitle(HelpTopics::None))};
  for (int t = first; t <= last; ++t) {
    const bool online = t == 1 || t == 3 || t == 28;
    // Skipping a topic moves the later ones up, so an option's number is not its topic number.
    // With the switch off, the first list holds the prompt, then topics 2, 4, 5 and so on: option
    // 2 is topic 4. The first list then has 12 entries instead of 14, and the second 15 instead of
    // 16.
    if (online && !MainObjectiveState::bMissionComplete) continue;
    out.push_back(upper(UI_Help::GetHelpTopicTitle(static_cast<HelpTopics>(t))));
  }
  return out;
}

void refill(eng::ui::Dropdown* d, const std::vector<std::string>& options) {
  // A list that is not linked in the scene is left out, and the other one still works.
  if (!d) return;
  d->clearOptions();
  d->addOptions(options);
}

}  // namespace

void UI_Help::describe(eng::TypeBuilder<UI_Help>& b) {
  // The quoted names are plain strings, separate from the C++ members. Renaming a member does not
  // change them, and the compiler cannot notice a mismatch.
  eng::handleField(b, "dropdown_topics", &UI_Help::dropdown_topics);
  eng::handleField(b, "dropdown_topics2", &UI_Help::dropdown_topics2);
  eng::handleField(b, "window", &UI_Help::window);
  eng::handleField(b, "txt_helpTopicDesc", &UI_Help::txt_helpTopicDesc);
  b.method("Show", &UI_Help::Show).method("Hide", &UI_Help::Hide).method("ReqClose", &UI_Help::ReqClose);
  // The change event brings one argument, the new option number. A value that does not convert to
  // int becomes 0, which has no effect on the outcome, since the handlers ignore the number.
  b.method("OnHelpTopicChanged1", 1, [](UI_Help& h, std::span<const eng::Variant> a) -> eng::Variant {
    h.OnHelpTopicChanged1(eng::fromVariant<int>(a[0]).value_or(0));
    return {};
  });
  b.method("OnHelpTopicChanged2", 1, [](UI_Help& h, std::span<const eng::Variant> a) -> eng::Variant {
    h.OnHelpTopicChanged2(eng::fromVariant<int>(a[0]).value_or(0));
    return {};
  });
}

void UI_Help::onCreate() { singleton = this; }

void UI_Help::onDestroy() {
  // If another instance has registered since, its pointer is left alone.
  if (singleton == this) singleton = nullptr;
}

void UI_Help::Show() {
  // The two ranges meet without a gap or an overlap, so each topic from 1 to 28 belongs to one
  // list. A topic added after 28 needs the second range extended. Both lists are rebuilt at each
  // opening, so a change of the online switch shows the next time the window opens.
  refill(dropdown_topics.get(), topicList(1, 13));
  refill(dropdown_topics2.get(), topicList(14, 28));
  if (eng::Object* w = window.get()) w->setActive(true);
}

void UI_Help::Hide() {
  if (eng::Object* w = window.get()) w->setActive(false);
}

void UI_Help::ReqClose() {
  Hide();
  // Closing by the button also returns the main menu to its default content, which Hide alone does
  // not do. Without a main menu the window just closes.
  if (UI_MainMenu* menu = UI_MainMenu::singleton) menu->ChangeActiveContent(menu->defaultContent.get());
}

// Both handlers share one routine with the roles of the lists swapped. The number passed in is not
// needed, because the routine reads the current option from the list itself.
void UI_Help::OnHelpTopicChanged1(int /*id*/) { topicChosen(dropdown_topics.get(), dropdown_topics2.get()); }

void UI_Help::OnHelpTopicChanged2(int /*id*/) { topicChosen(dropdown_topics2.get(), dropdown_topics.get()); }

void UI_Help::topicChosen(eng::ui::Dropdown* chosen, eng::ui::Dropdown* other) {
  // Setting the other list from code can fire that list's change handler, which would come back
  // here with the roles swapped and clear the player's own choice. The flag marks such a call.
  // Example: the player picks in list 1, list 2 is set to 0, its handler enters with byCode true,
  // skips this block and returns, and the first call goes on to show the text.
  if (!byCode) {
    byCode = true;
    if (other) other->setValue(0);  // its own handler sees byCode and does nothing
    // The title is read from the list and turned back into a topic. Without a list it is empty,
    // matches no title, and so gives None, whose text is empty. Choosing the prompt clears the
    // description in the same way.
    const std::string title = chosen ? chosen->optionText(chosen->value()) : std::string();
    if (eng::ui::Text* t = txt_helpTopicDesc.get()) t->setText(GetTextForHelpTopics(TopicTitleToHelpTopic(title)));
  }
  // The nested call runs this line too, so the flag is already false when the outer call goes on
  // after setValue. Any further setValue added after that one would therefore need the flag set
  // again. If setValue fired no handler, the outer call resets the flag here itself, ready for the
  // next choice.
  byCode = false;
}

HelpTopics UI_Help::TopicTitleToHelpTopic(const std::string& wantedTitle) {
  // Tries each topic number up to and including MaxTopic and returns the first whose title
  // matches. Two topics with titles equal in upper case would both open the earlier one, so titles
  // have to stay distinct. The wanted title must already be in upper case; "Gold" finds nothing,
  // "GOLD" does.
  for (int t = 0; t <= static_cast<int>(HelpTopics::MaxTopic); ++t)
    if (upper(GetHelpTopicTitle(static_cast<HelpTopics>(t))) == wantedTitle) return static_cast<HelpTopics>(t);
  return HelpTopics::None;
}

std::string UI_Help::GetHelpTopicTitle(HelpTopics topic) {
  // A title is both what the player sees and the key for finding the topic. It can be reworded
  // freely, since the lists and the lookup both take it from here, as long as no other topic has
  // the same one.
  switch (topic) {
    case HelpTopics::None: return "Choose a help topic...";
    case HelpTopics::GettingStarted: return "Getting Started";
    case HelpTopics::Gamemodes: return "Custom Matches";
    case HelpTopics::OnlineGamemodes: return "Online Matches";
    case HelpTopics::AboutBuilding: return "Building / Using Hammer";
    case HelpTopics::AboutConstructing: return "Constructing / Using Wrench";
    case HelpTopics::AboutItems: return "About Items";
    case HelpTopics::AboutInventory: return "Inventory - Backpack & Equipment";
    case HelpTopics::AboutConsumables: return "Consumable Items";
    case HelpTopics::ItemShop: return "Buying Items / Item Shop";
    case HelpTopics::Crafting: return "Crafting";
    case HelpTopics::Teammates: return "Teammates";
    case HelpTopics::GoddessSupport: return "Goddess Support";
    case HelpTopics::Gold: return "Gold";
    case HelpTopics::BaseBuilding: return "Base Building";
    case HelpTopics::BaseBuildingEnemies: return "Enemies attacking the Base";
    case HelpTopics::BaseBuildingSurvival: return "Survival Gamemode";
    case HelpTopics::AboutHook: return "How to use Grappling Hook?";
    case HelpTopics::Fishing: return "Fishing";
    case HelpTopics::AboutHealing: return "Healing yourself";
    case HelpTopics::AboutFood: return "Getting Food";
    case HelpTopics::AboutWater: return "Getting Water";
    case HelpTopics::Distiller: return "Water Distiller";
    case HelpTopics::AboutCatchingNet: return "Items Catcher";
    case HelpTopics::AboutPotatoes: return "Farming - Potatoes";
    case HelpTopics::AboutPalms: return "Farming - Palms";
    case HelpTopics::SupplyDrops: return "Supply Drops";
    case HelpTopics::OnlineBaseBuilding: return "Base Building - Multiplayer";
    case HelpTopics::Cooker: return "Cooker";
    // Covers MaxTopic and any number without a case. A topic added without a title would appear
    // under this word, and the lookup would then stop at the first number that lacks a title.
    default: return "MaxTopic";
  }
}

std::string UI_Help::GetTextForHelpTopics(HelpTopics topic) {
  // The texts are shown exactly as written, without the upper-casing the titles get. Neighbouring
  // string literals are joined by the compiler with nothing between them, so each line has to
  // carry its own line break.
  switch (topic) {
    case HelpTopics::None:
      // Empties the description when the player goes back to the prompt.
      return "";
    case HelpTopics::GettingStarted:
      // The 325 combinations are 13 gamemodes times 25 maps. All three figures are plain text and
      // appear again in the Gamemodes text, so a new map or mode means changing both texts and
      // working out the product again.
      return "Create, Build & Extend your own BASE!\n"
             "Build structures & Construct objects!\n"
             "Play ONLINE MATCHES with other players around the world or with your friends!\n"
             "Play CUSTOM MATCHES with Bots!\n"
             "In MATCHES you can Build stuctures and Construct objects for the duration of the match!\n"
             "+13 Epic Gamemodes!\n"
             "+25 Amazing Maps!\n"
             "It gives +325 Combination of Different Matches!";
    case HelpTopics::Gamemodes:
      return "Adjust and create your own matches!\n"
             "In Matches Gamemodes you can Build stuctures and Construct objects for the duration of the match!\n"
             "+13 Epic Gamemodes!\n"
             "+25 Amazing Maps!\n"
             "It gives +325 Combination of Different Matches!\n"
             "Earn Gold playing Matches!\n"
             "(In Custom Matches you compete with Bots)";
    case HelpTopics::OnlineGamemodes:
      return "Use [MULTIPLAYER] or find Match yourself!\n"
             "Compete with other players around the world or with your friends!\n"
             "In Online Matches you can Build stuctures with other players for the duration of the match!";
    case HelpTopics::AboutBuilding:
      // Words in square brackets in these texts, and button names such as the arrow button, are
      // ordinary characters. They do not follow a renamed button and have to be changed by hand.
      return "Use Hammer to create structures. \n"
             "Equip hammer and use the control buttons to switch between buildables. \n"
             "Arrow button allows you to browse through the available Buildables and the rotation button allows you to change the orientation of the object. \n"
             "The new object is shown in green colour if you have enough items to build it, otherwise it will be shown red.\n"
             "Remember that you can always destroy buildables with Axe or Guns.";
    case HelpTopics::AboutConstructing:
      return "Use Wrench for Constructing, placing items, furniture, turrets etc.\n"
             "Arrow button allows you to browse through the available objects and the rotation button allows you to change the orientation of the object.\n"
             "The new object is shown in green colour if you have enough items to build it, otherwise it will be shown red.";
    case HelpTopics::AboutItems:
      return "There are many items in our game. Items can be looted from maps, killed enemies or crafted.\n"
             "You can also buy anything you want in Item Shop!\n"
             "Some items have special functions, for example fishing rod can be used to catch fish.\n"
             "You can find out more about items by reading their in-game descriptions (Inventory window -> Tap on Item -> [Info]).";
    case HelpTopics::AboutInventory:
      // The empty literal at the end adds nothing, so this text ends with a line break. The
      // AboutHook and OnlineBaseBuilding texts end in the same way.
      return "In the inventory you can find items that you currently have.\n"
             "You can drag items between Backpack and Equipment.\n"
             "You can tap on Item to open Item Menu.\n"
             "Some items you must equip before using it.\n"
             "";
    case HelpTopics::AboutConsumables:
      // The escape at the end is U+2028, the Unicode line separator. It is invisible in most
      // editors, which makes the escaped form easier to notice. The Gold and Distiller texts end
      // with it as well.
      return "Consumables are items that restore health, boost player abilities, reduce (Only in Base Building), reduce (Only in Base Building).\n"
             "Equip consumable item (in Inventory window) and find [Use Consumable] button on HUD\n"
             "or [Use] it directly from your Inventory window.\u2028";
    case HelpTopics::ItemShop:
      return "Do you need some more items? Would you like to get them fast?\n"
             "It's possible in Item Shop!\n"
             "You can buy anything you want there!";
    case HelpTopics::Crafting:
      return "Crafting is a process of making items from other items. For example, you can make rope from leaves, or the fishing rod from rope and wood. You can only craft new items if you have sufficient funds. Crafting is located in the Crafting window.";
    case HelpTopics::Teammates:
      return "Spawn Teammates (from Extras window) for company!\n"
             "You can play together with your teammates!\n"
             "They will help you to fight or defend! \n"
             "You can give them orders!";
    case HelpTopics::GoddessSupport:
      // The 500 HP is part of the sentence and is not read from the game's settings, so a change
      // to the teammate's health has to be repeated here.
      return "In Matches you can call for Teammate support!\n"
             "He has 500 HP!\n"
             "He has very good accuracy!\n"
             "You can play together with him!\n"
             "He will help you to fight or defend! \n"
             "You can give him orders!";
    case HelpTopics::Gold:
      return "Gold is the only currency in our game. \n"
             "You can get Gold in Gold window or sometimes look it from boxes, barrels, supply drops, killed enemies.\n"
             "Gold is very precious because you can exchange it for any other item in Item Shop! \u2028";
    case HelpTopics::BaseBuilding:
      return "Build & Extend your Bases to compete in various Gamemodes!\n"
             "[Create Base] to create your new Base. You can choose map for your Base.\n"
             "[Load Base] to load your Bases. You can choose various Gamemodes you want to play in your Base.\n"
             "Survival Gamemode - standard survival adventure game!\n"
             "Sandbox Gamemode - for fun and spawning enemies, zombies (from Extras window) and many more!\n"
             "Coming Soon - much more Gamemodes!";
    case HelpTopics::BaseBuildingEnemies:
      return "In Base Building Gamemodes you can meet various Enemies.\n"
             "Defend yourself and your base using Melee Weapons, Guns, Turrets, Teammates and much more!";
    case HelpTopics::BaseBuildingSurvival:
      return "Use Grappling Hook to catch other items. You should focus on collecting items, so you can craft things. Start with crafting Empty Mug and Distiller in order to get drinkable water. Then craft fishing rod and Cooker so you can get some better food. After that you can try planting potatoes and palms.\n"
             "Use Hammer and Wrench to extend your Base!\n"
             "Don't forget to always carry a weapon to defend yourself and your Base against enemies!";
    case HelpTopics::AboutHook:
      return "Grappling Hook is very useful for catching items.\n"
             "Hold [Shoot] button to control power of the throw.\n"
             "Hold [Shoot] to pull back grappling hook.\n"
             "";
    case HelpTopics::Fishing:
      // The advice that cooked food gives more health also stands in the AboutHealing and Cooker
      // texts. A change to that rule touches all three.
      return "You can catch fishes from ocean. Get Fishing Rod in order to catch fishes.\n"
             "Also remember that it's better to cook your food before eating, because cooked food will give you more health. You can cook your food with the Cooker.";
    case HelpTopics::AboutHealing:
      return "You can heal yourself by eating food, drinking or using First Aid Kit, Adrenaline, Pills, Bandage etc. You can't drink the salt water taken directly from ocean. Also remember that it's better to cook your food before eating, because cooked food will give you more health.";
    case HelpTopics::AboutFood:
      return "Food is very important for your survival.\n"
             "You will die if you don't eat.";
    case HelpTopics::AboutWater:
      return "Water is very important for your survival.\n"
             "You will die if you don't drink.";
    case HelpTopics::Distiller:
      return "Get Empty Mug. Then you should fill it with salt water near water. Salt water must be distilled before drinking, so it can become drinkable. Create Distiller using Wrench. After the Distiller is build, use it to distill water. The Distiller will start distilling the salt water, what you can easily observe because the fire will be visible. Wait until it's finished to collect the Drinkable Water Mug. \u2028";
    // The order of the cases has no effect on the lists. There a topic's place comes from its
    // number in HelpTopics, so this case can stand beside Distiller.
    case HelpTopics::Cooker:
      // The first apostrophe is the curly one, U+2019, unlike the straight ones later in the text.
      // A search for "It's better" typed with a straight apostrophe does not find this sentence.
      return "It\u2019s better to cook your food before eating, because cooked food will give you more health. You can cook your food with the Cooker. Build Cooker using Wrench. Use Cooker to start cooking food. Wait until it's finished to collect cooked food.";
    case HelpTopics::AboutCatchingNet:
      return "First you should equip the hammer.\n"
             "Then you can cycle between buildables, one of them is the Items Catcher.\n"
             "Item catching net is automatically catching every item that passes through, so you can collect them easily later.\n"
             "This is very useful especially at the later stages of game, so you can expand your structures really fast.";
    case HelpTopics::AboutPotatoes:
      // The limit of 3 potatoes is wording only; nothing links it to the seedbox's real capacity.
      return "Potatoes are sometimes found in boxes and barrels, but you can also harvest them yourself.\n"
             "First you need to craft the seedbox and then place it on your base using Wrench.\n"
             "You can plant up to 3 potatoes in the single seedbox.\n"
             "Now wait patiently, they will grow over time and you'll be able to harvest them when they're ready.";
    case HelpTopics::AboutPalms:
      return "Palms, like the potateos, can be also planted and harvested.\n"
             "You need to find palm seeds in the boxes or barrels, and then craft the palm box.\n"
             "Use Wrench to place palm box. Wait patiently while the tree is growing.\n"
             "Then you should use an axe and use it to harvest the tree.\n"
             "You will get a lot of wood that way.";
    case HelpTopics::SupplyDrops:
      return "Call for Supply Drop (from Extras window) to receive better equipment and items.";
    case HelpTopics::OnlineBaseBuilding:
      return "Build Bases & Structures with other players around the world or with your friends!\n"
             "Various Base Building Gamemodes!\n"
             "";
    // A topic without a text gets a single space, while None gets an empty string. MaxTopic ends
    // here too.
    default: return " ";
  }
}
