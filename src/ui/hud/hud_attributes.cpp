/*
 * Ties names used in scene files to fields of the HUD's and windows' components, so that loading a
 * scene can fill them in. Four small helpers each add an attribute of one kind: an object, a list
 * of objects, a component or a picture; the touch widgets add enum attributes directly.
 * registerHudAttributes runs the four groups once. The compiler checks a field's type against its
 * helper, but not the name string, which has to match the scene files.
 */
#include "ui/hud/hud_attributes.h"

#include "ui/hud/compass.h"
#include "ui/hud/feeds.h"
#include "ui/hud/gold_bar.h"
#include "ui/hud/toast.h"
#include "ui/hud/ui_hud.h"
#include "ui/hud/ui_interaction.h"
#include "ui/input/array_controller.h"
#include "ui/input/raft_joystick.h"
#include "ui/input/simply_touch_button.h"
#include "ui/input/touch_button.h"
#include "ui/windows/action_chooser.h"
#include "ui/windows/anims_window.h"
#include "ui/windows/item_shop.h"
#include "ui/windows/sleep_window.h"

#include "engine/scene_data/texture.h"
#include "engine/scene_file/attributes.h"
#include "engine/ui/ui.h"

namespace sf = eng::scene_file;

namespace {

// T is deduced from the member pointer, so the attribute lands on the class that declares the
// field; a field inherited from a base is added to the base.
template <class T>
void object(const char* name, eng::Handle<eng::Object> T::*m) {
  sf::addObjectAttribute(name, m);
}
// For fields that hold several elements, such as hidables; a single handle does not fit here and
// goes through object.
template <class T>
void objects(const char* name, std::vector<eng::Handle<eng::Object>> T::*m) {
  sf::addObjectListAttribute(name, m);
}
// C, the component class, comes from the handle's own type, so a changed field type needs no edit
// at the call.
template <class T, class C>
void component(const char* name, eng::Handle<C> T::*m) {
  sf::addComponentAttribute(name, m);
}
// The picture is an asset held by shared_ptr, so the component shares its ownership, whereas the
// other helpers fill handles to things in the scene.
template <class T>
void sprite(const char* name, std::shared_ptr<eng::Sprite> T::*m) {
  sf::addAttribute(eng::typeOf<T>(), sf::assetAttribute<T, eng::Sprite>(name, m));
}

// The touch widgets name the slots they write.
void touchWidgets() {
  // One name table serves all six attributes. A button writes one slot; a joystick or array
  // controller has one for each axis and so needs two codes.
  const eng::EnumTable& codes = EnumNameTable<CustomInputCode>::get();
  sf::addAttribute(eng::typeOf<SimplyTouchButton>(), sf::enumAttribute("keyInputCode", &SimplyTouchButton::keyInputCode, codes));
  sf::addAttribute(eng::typeOf<TouchButton>(), sf::enumAttribute("keyInputCode", &TouchButton::keyInputCode, codes));
  sf::addAttribute(eng::typeOf<RaftJoystick>(), sf::enumAttribute("AxisXCode", &RaftJoystick::AxisXCode, codes));
  sf::addAttribute(eng::typeOf<RaftJoystick>(), sf::enumAttribute("AxisYCode", &RaftJoystick::AxisYCode, codes));
  sf::addAttribute(eng::typeOf<ArrayController>(), sf::enumAttribute("AxisXCode", &ArrayController::AxisXCode, codes));
  sf::addAttribute(eng::typeOf<ArrayController>(), sf::enumAttribute("AxisYCode", &ArrayController::AxisYCode, codes));
}

void hudPanel() {
  using H = UI_HUD;
  // The string is the key and the member pointer the target: renaming the C++ field leaves scenes
  // working, while changing the string cuts them off from it.
  object("window", &H::window);
  object("window_spec", &H::window_spec);
  objects("specmode_hidables", &H::specmode_hidables);
  objects("buttonsForWeaponMode", &H::buttonsForWeaponMode);
  objects("buttonsForBuildMode", &H::buttonsForBuildMode);
  component("txt_ammo", &H::txt_ammo);
  component("weaponName", &H::weaponName);
  component("hp", &H::hp);
  component("hpFracBar", &H::hpFracBar);
  component("stamina", &H::stamina);
  component("staminaFracBar", &H::staminaFracBar);
  object("bar_food", &H::bar_food);
  object("bar_water", &H::bar_water);
  object("bar_air", &H::bar_air);
  component("bar_frac_food", &H::bar_frac_food);
  component("bar_frac_water", &H::bar_frac_water);
  component("bar_frac_air", &H::bar_frac_air);
  object("el_chat", &H::el_chat);
  component("leftScreenLabels", &H::leftScreenLabels);
  // The chat feed does not register with System_HUD, so the panel reaches it through this
  // reference.
  component("fastChatNotifications", &H::fastChatNotifications);
  object("joystickPadLeft", &H::joystickPadLeft);
  object("joystickArrowsLeft", &H::joystickArrowsLeft);
  object("joystickPadRight", &H::joystickPadRight);
  component("img_blood", &H::img_blood);
  // An object although its name starts with img_: the helper follows the field's declared type,
  // not its prefix.
  object("img_crosshair", &H::img_crosshair);
  component("button_use", &H::button_use);
  component("button_grapple", &H::button_grapple);
  component("img_ico_use", &H::img_ico_use);
  component("img_damageIndicator", &H::img_damageIndicator);
  component("txt_playerCountTitle", &H::txt_playerCountTitle);
  objects("hidables", &H::hidables);
  object("alterBigTouchJumpButton", &H::alterBigTouchJumpButton);
  object("exitVehButton", &H::exitVehButton);
  object("keyValueBar", &H::keyValueBar);
  component("keyValueBar_key", &H::keyValueBar_key);
  component("keyValueBar_value", &H::keyValueBar_value);
  object("scope_background", &H::scope_background);
  object("scope_cross", &H::scope_cross);
  object("scope_zoom_slider", &H::scope_zoom_slider);
  component("field", &H::field);
  object("buildableWindow", &H::buildableWindow);
  object("buildableWindowContent", &H::buildableWindowContent);
  object("buildableItemTemplate", &H::buildableItemTemplate);
  component("buildableWindowTitle", &H::buildableWindowTitle);
  object("dialog_freeGun", &H::dialog_freeGun);
}

void feedsAndWidgets() {
  component("txt_text", &UI_Notification::txt_text);
  component("img_bg", &UI_Notification::img_bg);
  object("window", &UI_Notification::window);
  component("leftText", &UI_FastNotif::leftText);
  component("rightText", &UI_FastNotif::rightText);
  component("cnvsGroup", &UI_FastNotif::cnvsGroup);
  // Added once, on the base class that declares the field, not on the two feed classes.
  object("lineTemplate", &FastNotificationFeed::lineTemplate);
  component("compass", &UICompass::compass);
  component("blip", &UICompass::blip);
  component("blipTxt", &UICompass::blipTxt);
  component("text", &GoldBar::text);
  object("hintBox", &UI_Interaction::hintBox);
  component("txt_hint", &UI_Interaction::txt_hint);
  component("txt_hintLft", &UI_Interaction::txt_hintLft);
  component("img_ico", &UI_Interaction::img_ico);
  sprite("img_ico_pickup", &UI_Interaction::img_ico_pickup);
  sprite("img_ico_door", &UI_Interaction::img_ico_door);
  sprite("img_ico_airDrop", &UI_Interaction::img_ico_airDrop);
  sprite("img_ico_chest", &UI_Interaction::img_ico_chest);
}

void windows() {
  component("labelTitle", &UI_ActionChooserItem::labelTitle);
  object("actionButtonPrfb", &UI_ActionChooser::actionButtonPrfb);
  object("actionsParent", &UI_ActionChooser::actionsParent);
  // The name window is also used for three other classes; attributes belong to a type, so equal
  // names on different classes do not clash.
  object("window", &UI_ActionChooser::window);
  component("title", &UI_ActionChooser::title);
  component("txt_title", &UI_AnimItem::txt_title);
  object("window", &UI_AnimsWin::window);
  object("entryTemplate", &UI_AnimsWin::entryTemplate);
  object("entryContainer", &UI_AnimsWin::entryContainer);
  object("itemBoxTemplate", &UI_BuyItems::itemBoxTemplate);
  object("BuyableWindowContent", &UI_BuyItems::BuyableWindowContent);
  object("WindowItemShop", &UI_BuyItems::WindowItemShop);
  object("WindowItemShopInfo", &UI_BuyItems::WindowItemShopInfo);
  component("ItemShop_ItemName", &UI_BuyItems::ItemShop_ItemName);
  component("ItemShop_ItemDesc", &UI_BuyItems::ItemShop_ItemDesc);
  component("ItemShop_Amount", &UI_BuyItems::ItemShop_Amount);
  component("ItemShop_GoldTxt", &UI_BuyItems::ItemShop_GoldTxt);
  object("SleepingWindow", &UI_Sleep::SleepingWindow);
  component("SleepingTimeSlider", &UI_Sleep::SleepingTimeSlider);
  component("SleepingTxtTime", &UI_Sleep::SleepingTxtTime);
  component("SleepingTxtPriceGold", &UI_Sleep::SleepingTxtPriceGold);
}

}  // namespace

void registerHudAttributes() {
  // A function's static is initialised once, even with several threads calling, so later calls
  // return without adding an attribute a second time. A new group must be called inside this
  // lambda.
  static const bool done = [] {
    touchWidgets();
    hudPanel();
    feedsAndWidgets();
    windows();
    return true;
  }();
  (void)done;
}
