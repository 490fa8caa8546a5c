/*
 * Lets the player set up a single-player game and writes the choices into the Scene_Play statics.
 * onCreate builds one button per offered mode; a press runs chooseMode, which rebuilds the map
 * list and then the team controls, both read from chosenMode. Choosing a map refreshes the team
 * controls again, since their limits can depend on it. The two team sliders share one total, so
 * moving one can lower the other. Play turns the visible controls into bot counts, checks that the
 * map can be used and loads the play scene.
 */
#include "ui/menu/content_play.h"

#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "core/main_objective_state.h"
#include "core/maps_queries.h"
#include "core/core.h"
#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {

const eng::Color kHighlighted{0, 1, 0, 1};
const eng::Color kPlain{1, 1, 1, 1};

// Accepts null, which is what the last-selected handles give before a first choice or after their
// button was destroyed.
void tint(eng::Object* button, const eng::Color& c) {
  if (!button) return;
  if (auto* image = button->getComponent<eng::ui::Image>()) image->setColor(c);
}

void setText(const eng::Handle<eng::ui::Text>& h, const std::string& text) {
  if (eng::ui::Text* t = h.get()) t->setText(text);
}

// Switches the component's whole object, not just the component.
template <class C>
void show(const eng::Handle<C>& h, bool visible) {
  if (C* c = h.get()) c->object()->setActive(visible);
}

// Looks at the object's own flag, so a hidden parent page does not count. A missing control counts
// as hidden.
template <class C>
bool shown(const eng::Handle<C>& h) {
  const C* c = h.get();
  return c && c->object()->activeSelf();
}

void setValue(const eng::Handle<eng::ui::Dropdown>& h, int v) {
  if (eng::ui::Dropdown* d = h.get()) d->setValue(v);
}

// A missing dropdown reads as 0, the same as its first option.
int valueOf(const eng::Handle<eng::ui::Dropdown>& h) {
  const eng::ui::Dropdown* d = h.get();
  return d ? d->value() : 0;
}

// The cast drops the fraction: 12.7 counts as 12.
int countOf(const eng::Handle<eng::ui::Slider>& h) {
  const eng::ui::Slider* s = h.get();
  return s ? static_cast<int>(s->value()) : 0;
}

void setSlider(const eng::Handle<eng::ui::Slider>& h, float v) {
  if (eng::ui::Slider* s = h.get()) s->setValue(v);
}

std::vector<std::string> upperAll(std::vector<std::string> texts) {
  for (std::string& t : texts) t = eng::toUpper(t);
  return texts;
}

}  // namespace

void Content_Play::describe(eng::TypeBuilder<Content_Play>& b) {
  using T = Content_Play;
  eng::handleField(b, "dropdownGamemode", &T::dropdownGamemode);
  eng::handleField(b, "dropdownMap", &T::dropdownMap);
  eng::handleField(b, "dropdownTeam", &T::dropdownTeam);
  eng::handleField(b, "dropdownBazookas", &T::dropdownBazookas);
  eng::handleField(b, "dropdownFlamers", &T::dropdownFlamers);
  eng::handleField(b, "dropdownDiffLvl", &T::dropdownDiffLvl);
  eng::handleField(b, "sliderTeamACount", &T::sliderTeamACount);
  eng::handleField(b, "sliderTeamBCount", &T::sliderTeamBCount);
  eng::handleField(b, "txtTeamACount", &T::txtTeamACount);
  eng::handleField(b, "txtTeamBCount", &T::txtTeamBCount);
  eng::handleField(b, "txtTeamAName", &T::txtTeamAName);
  eng::handleField(b, "txtTeamBName", &T::txtTeamBName);
  eng::handleField(b, "txtBazookas", &T::txtBazookas);
  eng::handleField(b, "txtTeam", &T::txtTeam);
  eng::handleField(b, "txtFlamers", &T::txtFlamers);
  eng::handleField(b, "pfb_buttonForList", &T::pfb_buttonForList);
  eng::handleField(b, "listGamemodes", &T::listGamemodes);
  eng::handleField(b, "listMaps", &T::listMaps);
  b.method("Play", &T::Play)
      .method("RefreshMap", &T::RefreshMap)
      .method("RefreshTeams", &T::RefreshTeams)
      .method("OnSliderTeamAChanged", &T::OnSliderTeamAChanged)
      .method("OnSliderTeamBChanged", &T::OnSliderTeamBChanged)
      .method("Hide", &T::Hide);
  b.method("OnDropdownBazookasChanged", 1, [](T& p, std::span<const eng::Variant> a) -> eng::Variant {
    p.OnDropdownBazookasChanged(eng::fromVariant<int>(a[0]).value_or(0));
    return {};
  });
  b.method("OnDropdownFlamersChanged", 1, [](T& p, std::span<const eng::Variant> a) -> eng::Variant {
    p.OnDropdownFlamersChanged(eng::fromVariant<int>(a[0]).value_or(0));
    return {};
  });
}

// --- creation: the mode column -----------------------------------------------------------------

std::vector<AIGameMode> Content_Play::offeredModes() {
  std::vector<AIGameMode> out;
  for (int m = 0; m <= static_cast<int>(AIGameMode::MaxGameModes); ++m) {
    const auto mode = static_cast<AIGameMode>(m);
    switch (mode) {
      case AIGameMode::BaseBuilding:
      case AIGameMode::OceanSurvival:
      case AIGameMode::CoopZombies:
      case AIGameMode::CoopZombiesSurvival:
      case AIGameMode::SurvivalPeaceNoEnemies:
      case AIGameMode::MaxGameModes: continue;
      default: break;
    }
    if (eng::toUpper(maps_queries::gameModeLabel(mode)) != "TODO") out.push_back(mode);
  }
  return out;
}

void Content_Play::onCreate() {
  // The template itself stays hidden; makeListButton activates each copy.
  show(pfb_buttonForList, false);
  for (AIGameMode mode : offeredModes()) dropDownValues.push_back({mode, eng::toUpper(maps_queries::gameModeLabel(mode))});
  // The later move ends up on top, so the list begins with TeamDeathMatch, then Deathmatch. Both
  // moves must come before the buttons are made, because each button remembers its index in
  // dropDownValues.
  MoveGameModeToTop(AIGameMode::Deathmatch);
  MoveGameModeToTop(AIGameMode::TeamDeathMatch);
  for (size_t i = 0; i < dropDownValues.size(); ++i) {
    eng::ui::Button* button = makeListButton(listGamemodes.get(), dropDownValues[i].name);
    // Stopping at the first failure keeps generatedButtons in step with dropDownValues: the same
    // index means the same mode in both.
    if (!button) break;
    button->object()->setName("Btn_" + dropDownValues[i].name);
    const eng::Handle<Content_Play> self(this);
    button->onClick.addListener([self, i] {
      if (Content_Play* p = self.get()) p->chooseMode(i);
    });
    generatedButtons.emplace_back(button);
  }
  // Gives the sliders a valid range before any mode is chosen.
  UpdateTotalPlayers(1, 64);
  // Play stores the option's index plus one, so EASY is 1, NORMAL 2 and SURVIVAL 3; a change of
  // this order changes the stored difficulty.
  if (eng::ui::Dropdown* d = dropdownDiffLvl.get()) d->addOptions(std::vector<std::string>{"EASY", "NORMAL", "SURVIVAL"});
  singleton = this;
}

void Content_Play::onDestroy() {
  // A page created later may have taken over the entry, which must then stay.
  if (singleton == this) singleton = nullptr;
}

// Returns null after logging when the template or the parent is missing; both callers stop
// building their list then.
eng::ui::Button* Content_Play::makeListButton(eng::Object* parent, const std::string& label) {
  eng::ui::Button* templ = pfb_buttonForList.get();
  if (!templ || !parent) {
    eng::logError("play page: the list button template or its list is missing");
    return nullptr;
  }
  eng::Object* o = object()->engine().instantiate(templ->object(), parent);
  o->setActive(true);
  // The page may be in the middle of its own activation: look at inactive children too.
  if (eng::ui::Text* text = o->getComponentInChildren<eng::ui::Text>(true)) text->setText(label);
  o->setLocalScale(eng::Vec3(1.0f));
  return o->getComponent<eng::ui::Button>();
}

void Content_Play::MoveGameModeToTop(AIGameMode selectedMode) {
  for (size_t i = 0; i < dropDownValues.size(); ++i) {
    if (dropDownValues[i].mode != selectedMode) continue;
    // Copied first, because erase destroys the element. The other modes keep their order, and a
    // mode that is not in the list changes nothing.
    const ModeAndName entry = dropDownValues[i];
    dropDownValues.erase(dropDownValues.begin() + static_cast<std::ptrdiff_t>(i));
    dropDownValues.insert(dropDownValues.begin(), entry);
    return;
  }
}

void Content_Play::chooseMode(size_t index) {
  if (index >= dropDownValues.size()) return;
  // Must be set before the two refreshes, which read the mode from it.
  chosenMode = dropDownValues[index];
  RefreshMap();
  RefreshTeams();
  // The old button is cleared before the new one is lit, so pressing the same button twice leaves
  // it lit.
  tint(lastSelected.get(), kPlain);
  // There can be fewer buttons than modes if building the list stopped early; null then means
  // nothing to light.
  eng::Object* button = index < generatedButtons.size() && generatedButtons[index] ? generatedButtons[index]->object() : nullptr;
  tint(button, kHighlighted);
  lastSelected = button;
}

// --- show -----------------------------------------------------------------------------------------

void Content_Play::OnShow() {
  object()->setActive(true);
  // Run by hand so that the two count texts agree with the sliders from the start.
  OnSliderTeamAChanged();
  OnSliderTeamBChanged();
  setValue(dropdownGamemode, 0);
  setValue(dropdownMap, 0);
  setValue(dropdownTeam, 0);
  setValue(dropdownDiffLvl, 1);
  setValue(dropdownBazookas, 0);
  showSides(false, false);
  // The page opens with a random mode, chosen by pressing its button so that the button's own
  // listener does the work.
  if (!generatedButtons.empty()) {
    const int pick = eng::random().rangeInt(0, static_cast<int>(generatedButtons.size()));
    if (eng::ui::Button* b = generatedButtons[static_cast<size_t>(pick)].get()) b->press();
  }
  // Both return at once while no mode is chosen, as when the mode list has no buttons.
  RefreshTeams();
  RefreshMap();
}

void Content_Play::Hide() { object()->setActive(false); }

// --- maps ---------------------------------------------------------------------------------------------

void Content_Play::RefreshMap() {
  eng::Object* list = listMaps.get();
  // Without a chosen mode there is nothing to list, and the old list stays as it is.
  if (!chosenMode || !list) return;
  eng::Engine& engine = object()->engine();
  for (eng::Object* child : list->children()) engine.destroy(child);
  // Map names pass the name censor unchanged.
  const std::vector<std::string> options = upperAll(maps_queries::mapLabelNamesForGameMode(chosenMode->mode));
  eng::ui::Dropdown* dropdown = dropdownMap.get();
  // Cleared before the test for an empty list, so a mode without maps does not keep the previous
  // mode's options.
  if (dropdown) dropdown->clearOptions();
  if (options.empty()) return;
  if (dropdown) {
    dropdown->setValue(0);
    dropdown->addOptions(options);
  }
  // One map is chosen at random, so Play has a valid index without a click on the list.
  const int preselected = eng::random().rangeInt(0, static_cast<int>(options.size()));
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    eng::ui::Button* button = makeListButton(list, options[static_cast<size_t>(i)]);
    if (!button) return;
    if (i == preselected) {
      // An index into the labels of this mode. Play passes it to mapSceneNameForGameModeByIndex,
      // so both queries must list the maps in the same order.
      choosedMap = preselected;
      tint(button->object(), kHighlighted);
      selectedMapBtn = button->object();
    }
    const eng::Handle<Content_Play> self(this);
    // The button travels as a handle because the next RefreshMap destroys it while the page lives
    // on.
    const eng::Handle<eng::Object> own(button->object());
    button->onClick.addListener([self, i, own] {
      if (Content_Play* p = self.get()) p->chooseMap(i, own.get());
    });
  }
  // Repeated after the map is chosen, since TankAttack's limits depend on the map's index.
  RefreshTeams();
}

void Content_Play::chooseMap(int index, eng::Object* button) {
  choosedMap = index;
  // Comes after choosedMap is set, which it reads. It also puts the sliders back to their
  // defaults, so counts set for another map are lost.
  RefreshTeams();
  tint(selectedMapBtn.get(), kPlain);
  tint(button, kHighlighted);
  selectedMapBtn = button;
}

// --- teams and bots ---------------------------------------------------------------------------------------

void Content_Play::RefreshTeams() {
  // Rebuilds the team controls from nothing: they are hidden first and then shown as far as the
  // mode and map need them. Play later takes a hidden slider as no bots, so what is shown here
  // decides the counts.
  if (!chosenMode) return;
  const AIGameMode m = chosenMode->mode;
  const bool bazookas = maps_queries::canChangeSettingBazookasFor(m);
  const bool flamers = maps_queries::canChangeSettingFlamersFor(m);
  show(dropdownBazookas, bazookas);
  show(txtBazookas, bazookas);
  show(dropdownFlamers, flamers);
  show(txtFlamers, flamers);

  const std::vector<std::string> teams = maps_queries::playerTeamsForGameMode(m);
  show(dropdownTeam, false);
  show(txtTeam, false);
  const bool tank = m == AIGameMode::TankAttack;
  // TankAttack's first map allows 32 players in total, the others 64. Must run before the sliders
  // are set below, which use the new limit.
  UpdateTotalPlayers(1, tank && choosedMap == 0 ? 32 : 64);
  // On its second map TankAttack offers neither a team choice nor side counts.
  const bool tankSecondMap = tank && choosedMap == 1;
  if (!teams.empty() && !tankSecondMap) {
    show(dropdownTeam, true);
    show(txtTeam, true);
    if (eng::ui::Dropdown* d = dropdownTeam.get()) {
      d->setValue(0);
      d->clearOptions();
      d->addOptions(upperAll(teams));
    }
    setText(txtTeamAName, teams[0]);
    // With one team, or more than two, the second name is left as it was.
    if (teams.size() == 2) setText(txtTeamBName, teams[1]);
  }

  const std::vector<std::string> sides = maps_queries::countTeamsForGameMode(m);
  showSides(false, false);
  // A quarter of the total by whole division: 16 of 64, or 8 of 32. It stays only when the mode
  // has no count of its own below.
  setSlider(sliderTeamACount, static_cast<float>(curMaxPlayersInTeam / 4));
  setSlider(sliderTeamBCount, static_cast<float>(curMaxPlayersInTeam / 4));
  if (sides.empty() || tankSecondMap) return;
  // One side starts with 24 and two sides with 12 each, so both layouts begin with the same number
  // in total.
  if (sides.size() == 1) {
    showSides(true, false);
    setText(txtTeamAName, eng::toUpper(sides[0]));
    setSlider(sliderTeamACount, 24);
  } else if (sides.size() == 2) {
    showSides(true, true);
    setText(txtTeamAName, eng::toUpper(sides[0]));
    setText(txtTeamBName, eng::toUpper(sides[1]));
    setSlider(sliderTeamACount, 12);
    setSlider(sliderTeamBCount, 12);
  }
}

// A side's row is its name, its slider and its count: hidden together, so a
// one-sided mode shows no stale count of the other side.
void Content_Play::showSides(bool a, bool b) {
  show(sliderTeamACount, a);
  show(txtTeamAName, a);
  show(txtTeamACount, a);
  show(sliderTeamBCount, b);
  show(txtTeamBName, b);
  show(txtTeamBCount, b);
}

// The maximum is the total for both sides. Each slider ends at max - min, which leaves the other
// side its minimum: 1 and 64 give a range of 1 to 63.
void Content_Play::UpdateTotalPlayers(int min, int max) {
  for (const auto& h : {sliderTeamACount, sliderTeamBCount}) {
    if (eng::ui::Slider* s = h.get()) {
      s->setMinValue(static_cast<float>(min));
      s->setMaxValue(static_cast<float>(max - min));
    }
  }
  // Kept for the slider handlers, which share out the total by these two numbers.
  curMinPlayersInTeam = min;
  curMaxPlayersInTeam = max;
}

// Side A keeps its value and B gives way: with a total of 64, A at 40 and B at 30, B drops to 24.
// A pair that already fits is not changed.
void Content_Play::OnSliderTeamAChanged() {
  const int a = countOf(sliderTeamACount);
  int b = countOf(sliderTeamBCount);
  b = std::min(curMaxPlayersInTeam - a, b);
  // The minimum is applied last, so it wins over the total.
  b = std::max(b, curMinPlayersInTeam);
  setSlider(sliderTeamBCount, static_cast<float>(b));
  setText(txtTeamACount, std::to_string(a));
  setText(txtTeamBCount, std::to_string(b));
}

// The mirror image: B keeps its value and A gives way, so B at 50 and A at 20 makes A 14.
void Content_Play::OnSliderTeamBChanged() {
  int a = countOf(sliderTeamACount);
  const int b = countOf(sliderTeamBCount);
  a = std::min(a, curMaxPlayersInTeam - b);
  a = std::max(a, curMinPlayersInTeam);
  setSlider(sliderTeamACount, static_cast<float>(a));
  setText(txtTeamACount, std::to_string(a));
  setText(txtTeamBCount, std::to_string(b));
}

// --- weapons ---------------------------------------------------------------------------------------------------

void Content_Play::OnDropdownBazookasChanged(int /*to*/) { UpdateWeaponDDs(dropdownBazookas.get(), dropdownFlamers.get()); }

void Content_Play::OnDropdownFlamersChanged(int /*to*/) { UpdateWeaponDDs(dropdownFlamers.get(), dropdownBazookas.get()); }

// The dropdown just changed wins and the other adapts: a 2 sets the other to 0, a 1 lowers a 2 in
// the other to 1, and a 0 changes nothing. After a change a 2 therefore never stands beside a 1 or
// another 2.
void Content_Play::UpdateWeaponDDs(eng::ui::Dropdown* that, eng::ui::Dropdown* other) {
  if (!that || !other) return;
  if (that->value() == 2) other->setValue(0);
  if (that->value() == 1 && other->value() == 2) other->setValue(1);
}

// --- play ------------------------------------------------------------------------------------------------------------

void Content_Play::Play() {
  if (!chosenMode) {
    eng::logWarning("play page: no mode is chosen");
    return;
  }
  // All settings are written before the map is checked, because a map under update starts its game
  // later from the download window. They stay written even when this call ends without a game.
  const AIGameMode mode = chosenMode->mode;
  Scene_Play::prefs_singleplayer_gamemode_id = mode;
  Scene_Play::requestedSubMapname.clear();
  Scene_Play::requestedMapName = maps_queries::mapSceneNameForGameModeByIndex(mode, choosedMap);
  // A hidden slider still holds a value, such as the default 16, so its visibility is tested
  // first.
  int a = shown(sliderTeamACount) ? countOf(sliderTeamACount) : 0;
  int b = shown(sliderTeamBCount) ? countOf(sliderTeamBCount) : 0;
  const int team = valueOf(dropdownTeam);
  if (shown(dropdownTeam)) {
    // The player takes one place of his own side.
    if (mode == AIGameMode::ZombieTDM) {
      // In ZombieTDM the teams and the counts are crossed: team 0 takes its place from side B.
      // With 12 and 12 the result is 12 and 11, where other modes give 11 and 12.
      if (team == 0) --b;
      else if (team == 1) --a;
    } else if (mode != AIGameMode::Zombie1vsAll) {
      // Zombie1vsAll is left out, so its counts pass through as set.
      if (team == 0) --a;
      else if (team == 1) --b;
    }
  } else if (shown(sliderTeamACount) && shown(sliderTeamBCount)) {
    // With two sides but no team choice, the player's place comes out of side A.
    --a;
  }
  Scene_Play::prefs_singleplayer_opponents_team_a = a;
  Scene_Play::prefs_singleplayer_opponents_team_b = b;
  const eng::ui::Dropdown* teams = dropdownTeam.get();
  // A dropdown never filled has no meaningful value, so the team falls back to 0.
  Scene_Play::prefs_singleplayer_gamemode_team_id = teams && !teams->options().empty() ? team : 0;
  Scene_Play::prefs_singleplayer_gamemode_allow_bazookas = valueOf(dropdownBazookas);
  Scene_Play::prefs_singleplayer_gamemode_allow_flamers = valueOf(dropdownFlamers);
  Scene_Play::prefs_singleplayer_bRandomGame = false;
  Scene_Play::prefs_singleplayer_difficulity = valueOf(dropdownDiffLvl) + 1;

  const std::string& map = Scene_Play::requestedMapName;
  // Asked before the known-map test, so a map being updated goes to its download window and not to
  // the notice below.
  if (gameHooks.startMapUpdateIfRequired && gameHooks.startMapUpdateIfRequired(map)) {
    eng::logInfo("play page: map {} is being updated; the game starts from its download window", map);
    return;
  }
  if (!maps_queries::isMapKnown(map)) {
    System_UINotification::SafeShow(
        "This mode is not available yet, wait for the update or try unlocking new map at mapstore");
    return;
  }
  // From here on the order matches Content_MapStore::beginPlayingMap: log, load screen, precache,
  // and the scene load last.
  logMenuGame();
  if (gameHooks.showLoadScreen) gameHooks.showLoadScreen();
  if (gameHooks.precacheMap) gameHooks.precacheMap(map);
  Core::LoadScene("Play", eng::LoadMode::Single);
}

// Reads the Scene_Play statics, so it must be called after they are filled. The map store uses it
// for its games too.
void logMenuGame() {
  eng::logInfo("menu game: mode {} on map {}, {} and {} bots, team {}, bazookas {}, flamers {}, difficulty {}",
               gameModeName(Scene_Play::prefs_singleplayer_gamemode_id), Scene_Play::requestedMapName,
               Scene_Play::prefs_singleplayer_opponents_team_a, Scene_Play::prefs_singleplayer_opponents_team_b,
               Scene_Play::prefs_singleplayer_gamemode_team_id, Scene_Play::prefs_singleplayer_gamemode_allow_bazookas,
               Scene_Play::prefs_singleplayer_gamemode_allow_flamers, Scene_Play::prefs_singleplayer_difficulity);
}

// --- title -----------------------------------------------------------------------------------------------------------

void ContentPlayUpdater::describe(eng::TypeBuilder<ContentPlayUpdater>& b) {
  eng::handleField(b, "gamemodeTitle", &ContentPlayUpdater::gamemodeTitle);
}

void ContentPlayUpdater::onCreate() {
  // The title is chosen once, at creation; a later change of the flag does not alter it here.
  if (eng::ui::Text* t = gamemodeTitle.get()) t->setText(MainObjectiveState::bMissionComplete ? "GAMEMODE" : "LEVEL");
}
