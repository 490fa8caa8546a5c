/*
 * Runs two overlays, a debug text panel and a log console, each in an additive scene that its
 * service loads and unloads, plus label components that turn with the main camera.
 * registerDebugOverlayScenes supplies the builders for those scenes, which create the components
 * and wire their handles. Text passes from AddDbgTxt through the service's singleton to the panel,
 * which shows it at intervals. Log messages reach HandleLog through the engine's log handler and
 * become items in one of two windows; errors are also kept in a size-limited text that may go to a
 * file.
 */
#include "core/debug_overlays.h"

#include "core/core.h"
#include "core/dev_tools.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/remap.h"
#include "engine/ui/ui.h"

#include <fmt/format.h>

namespace {

const std::string kDbgTxtScene = "Additive_DbgTxt";
const std::string kConsoleScene = "Additive_VirtualDebugConsole";

double gameTime(const eng::Component& c) { return c.object()->engine().time().time; }

void setActive(const eng::Handle<eng::Object>& o, bool active) {
  if (eng::Object* obj = o.get()) obj->setActive(active);
}

const char* logTypeName(eng::LogLevel level) {
  switch (level) {
    case eng::LogLevel::Info: return "Log";
    case eng::LogLevel::Warning: return "Warning";
    case eng::LogLevel::Error: return "Error";
  }
  return "Error";
}

}  // namespace

// --- debug text overlay ---------------------------------------------------------

void System_DbgTxt::Load() {
  ISystem::Load();
  // Set before the scene is requested, because UI_DbgTxt::onCreate registers itself through this
  // pointer.
  singleton = this;
  Core::LoadScene(kDbgTxtScene, eng::LoadMode::Additive);
}

void System_DbgTxt::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kDbgTxtScene);
  // Cleared last, so a panel destroyed during UnloadScene can still take itself off the service.
  singleton = nullptr;
}

void System_DbgTxt::AddDbgTxt(const std::string& text) {
  if (singleton && singleton->ui_dbgTxt) singleton->ui_dbgTxt->AddDbgTxt(text);
}

bool UI_DbgTxt::waiting() const { return gameTime(*this) - timeSinceLastDbgTxt < kRefreshInterval; }

void UI_DbgTxt::AddDbgTxt(const std::string& txt) {
  // Lines arriving during the wait are dropped, not queued. If the interval were 0.5 s and the
  // last refresh at 10.0, lines from 10.5 until the next lateUpdate would be the ones shown.
  if (!waiting()) lines.push_back(txt);
}

void UI_DbgTxt::onCreate() {
  if (System_DbgTxt::singleton) System_DbgTxt::singleton->ui_dbgTxt = this;
}

void UI_DbgTxt::onDestroy() {
  // Leaves the pointer alone when a newer panel has already registered.
  if (System_DbgTxt::singleton && System_DbgTxt::singleton->ui_dbgTxt == this)
    System_DbgTxt::singleton->ui_dbgTxt = nullptr;
}

void UI_DbgTxt::lateUpdate() {
  if (waiting()) return;
  std::string shown;
  for (const std::string& line : lines) shown += line + "\n";
  // With no lines gathered this blanks the panel.
  if (eng::ui::Text* t = txt_dbg.get()) t->setText(std::move(shown));
  lines.clear();
  timeSinceLastDbgTxt = gameTime(*this);
}

// --- log console ------------------------------------------------------------------

void System_VirtualDebugConsole::Load() {
  ISystem::Load();
  Core::LoadScene(kConsoleScene, eng::LoadMode::Additive);
}

void System_VirtualDebugConsole::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kConsoleScene);
}

void VirtualDebugConsoleItem::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  // Points a copied item at its own text child; without it addItem would write into the template's
  // text.
  eng::remapHandle(txt, map);
}

void VirtualDebugConsole::Show() {
  setActive(window, true);
  showing = true;
}
void VirtualDebugConsole::Hide() {
  setActive(window, false);
  showing = false;
}
void VirtualDebugConsole::togle(bool st) { st ? Show() : Hide(); }
void VirtualDebugConsole::togleshow() { togle(!showing); }
void VirtualDebugConsole::Show2() {
  setActive(window2, true);
  showing2 = true;
}
void VirtualDebugConsole::Hide2() {
  setActive(window2, false);
  showing2 = false;
}
void VirtualDebugConsole::togle2(bool st) { st ? Show2() : Hide2(); }
void VirtualDebugConsole::togleshow2() { togle2(!showing2); }

void VirtualDebugConsole::onCreate() {
  Hide();
  Hide2();
  const eng::Handle<VirtualDebugConsole> self(this);
  handlerId_ = eng::addLogHandler([self](eng::LogLevel level, std::string_view message, std::string_view stack) {
    if (VirtualDebugConsole* console = self.get()) console->HandleLog(level, message, stack);
  });
}

void VirtualDebugConsole::onDestroy() {
  if (handlerId_) eng::removeLogHandler(handlerId_);
  handlerId_ = 0;
}

void VirtualDebugConsole::addItem(const eng::Handle<eng::Object>& parent, const std::string& text) {
  eng::Object* copy = object()->engine().instantiate(itemTemplate.get(), parent.get());
  copy->setActive(true);
  copy->setLocalScale(glm::vec3(1.0f));
  if (auto* item = copy->getComponent<VirtualDebugConsoleItem>())
    if (eng::ui::Text* t = item->txt.get()) t->setText(text);
}

void VirtualDebugConsole::HandleLog(eng::LogLevel type, std::string_view logString, std::string_view stackTrace) {
  // Warnings are ignored. handling_ drops messages logged while an item is being made or the file
  // written, which would otherwise re-enter here and could recurse without end.
  if (!itemTemplate || type == eng::LogLevel::Warning || handling_) return;
  handling_ = true;
  if (type == eng::LogLevel::Info) {
    addItem(content2, std::string(logString));
  } else {
    // Errors open the first window by themselves; Info items above go to the second without
    // showing it.
    Show();
    const char* name = logTypeName(type);
    keepEntry(fmt::format("Type:{}\nStack={}\nlogString={}\n\n", name, stackTrace, logString));
    writeLogFile();
    addItem(content, fmt::format("{}: {}\nStack={}", name, logString, stackTrace));
  }
  handling_ = false;
}

void VirtualDebugConsole::keepEntry(std::string entry) {
  // The cut leaves room for the two line breaks, so an oversized entry ends up exactly at the
  // limit.
  if (entry.size() > kMaxLogFileBytes) {
    entry.resize(kMaxLogFileBytes - 2);
    entry += "\n\n";
  }
  entries_.push_back(std::move(entry));
  size_t total = 0;
  for (const std::string& e : entries_) total += e.size();
  // With a limit of 1000 and entries of 600, 300 and 400, the total of 1300 loses the 600 and
  // stops at 700. As no entry exceeds the limit, the newest one always stays.
  while (total > kMaxLogFileBytes) {
    total -= entries_.front().size();
    entries_.pop_front();
  }
  dfileText.clear();
  for (const std::string& e : entries_) dfileText += e;
}

void VirtualDebugConsole::writeLogFile() {
  // With dev tools off the text is still kept in dfileText, just not written.
  if (!DevTools::enabled()) return;
  eng::files::writeText(eng::files::dataFolder() / kLogFileName, dfileText);
}

// --- character labels -------------------------------------------------------------

namespace {

// No main camera gives no value, and the labels then keep their last rotation.
std::optional<float> mainCameraYaw(eng::Engine& engine) {
  if (eng::Camera* cam = eng::Camera::main(engine)) return cam->object()->eulerAngles().y;
  return std::nullopt;
}

// Up to seven significant digits without trailing zeros: 12.5 gives "12.5", a third gives
// "0.3333333".
std::string number(float v) { return fmt::format("{:.7g}", v); }

}  // namespace

void CharacterDebugText::onStart() {
  tm = object()->getComponent<eng::ui::TextMesh>();
  if (eng::ui::TextMesh* t = tm.get()) {
    t->alignment = eng::ui::TextAlignment::Center;
    t->characterSize = 0.25f;
    t->fontSize = 50;
    t->fontStyle = eng::ui::FontStyle::Bold;
    t->anchor = eng::ui::TextAnchor::MiddleCenter;
    t->color = eng::Color{0, 1, 0, 1};
  }
}

void CharacterDebugText::update() {
  eng::Object* character = ch.get();
  eng::ui::TextMesh* t = tm.get();
  if (!character || !t) return;
  t->text.clear();
  // The text was cleared above, so without a botInfo function or an answer from it the label is
  // empty.
  if (auto info = botInfo ? botInfo(character) : std::nullopt) {
    t->text += "currentTask: " + info->currentTask + "\n";
    t->text += info->enemy ? "Enemy: " + *info->enemy + "\n" : std::string("Enemy: null\n");
    t->text += "timeSinceSeenEnemy: " + number(info->timeSinceSeenEnemy) + "\n";
    t->text += "fov: " + number(info->fov) + "\n";
  }
  if (auto yaw = mainCameraYaw(object()->engine())) object()->setEulerAngles({0, *yaw, 0});
}

void TextRotation::update() {
  if (auto yaw = mainCameraYaw(object()->engine())) {
    // Replaces the yaw alone; pitch and roll in eu survive, where CharacterDebugText sets both to
    // zero.
    eu.y = *yaw;
    object()->setEulerAngles(eu);
  }
}

void DebugText::onStart() {
  txt = object()->getComponent<eng::ui::Text>();
  // The last one started takes over; onDestroy clears the pointer only if it is still its own.
  Singleton = this;
}

void DebugText::onDestroy() {
  if (Singleton == this) Singleton = nullptr;
}

// --- scenes --------------------------------------------------------------------------

namespace {

eng::Object* uiElement(eng::Engine& e, const std::string& name, eng::Object* parent) {
  eng::Object* o = e.createObject(name, parent);
  o->addComponent<eng::ui::RectTransform>()->setInsets(0, 0, 0, 0);
  return o;
}

eng::Object* canvas(eng::Engine& e, const std::string& name) {
  eng::Object* root = e.createObject(name);
  root->addComponent<eng::ui::Canvas>();
  root->addComponent<eng::ui::CanvasScaler>();
  return root;
}

}  // namespace

void registerDebugOverlayScenes(eng::Engine& engine) {
  engine.registerScene(kDbgTxtScene, [](eng::Engine& e, eng::Scene&) {
    eng::Object* root = canvas(e, "UI_DbgTxt");
    root->setActive(false);
    auto* panel = root->addComponent<UI_DbgTxt>();
    panel->txt_dbg = uiElement(e, "txt_dbg", root)->addComponent<eng::ui::Text>();
    root->setActive(true);
  });
  engine.registerScene(kConsoleScene, [](eng::Engine& e, eng::Scene&) {
    eng::Object* root = canvas(e, "VirtualDebugConsole");
    // Off while it is being wired: the console's onCreate hides both windows through handles set
    // below, so they must be filled before it runs.
    root->setActive(false);
    // The item template: an inactive child copied for every item.
    eng::Object* item = uiElement(e, "Item", root);
    item->setActive(false);
    auto* itemComponent = item->addComponent<VirtualDebugConsoleItem>();
    itemComponent->txt = uiElement(e, "txt", item)->addComponent<eng::ui::Text>();
    auto* console = root->addComponent<VirtualDebugConsole>();
    console->itemTemplate = item;
    console->window = uiElement(e, "window", root);
    console->content = uiElement(e, "content", console->window.get());
    console->content->addComponent<eng::ui::VerticalLayoutGroup>();
    console->window2 = uiElement(e, "window2", root);
    console->content2 = uiElement(e, "content2", console->window2.get());
    console->content2->addComponent<eng::ui::VerticalLayoutGroup>();
    root->setActive(true);
  });
}
