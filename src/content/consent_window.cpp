// Consent is recorded without a question; the window's buttons stay for a
// layout that shows it.
#include "content/consent_window.h"

#include "core/game_config.h"
#include "core/simply_data.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/io/url.h"
#include "engine/log.h"
#include "engine/ui/ui.h"

namespace {

void recordConsent() {
  System_SimplyData::SetInt("result_gdpr", 1);
  System_SimplyData::SetInt("result_gdpr_sdk", 1);
}

}  // namespace

void GPDRManager::describe(eng::TypeBuilder<GPDRManager>& b) {
  using T = GPDRManager;
  eng::handleField(b, "window", &T::window);
  // The strings are the names these methods are registered under, so renaming a C++ method does
  // not change its registered name; the two have to be changed together.
  b.method("ShowWindow", &T::ShowWindow).method("Agree", &T::Agree).method("Disaagre", &T::Disaagre);
  b.method("HideWindow", &T::HideWindow).method("LearnMore", &T::LearnMore);
}

void GPDRManager::ShowWindow() {
  recordConsent();
  HideWindow();
  eng::logInfo("consent recorded for the ads layer");
}

void GPDRManager::Agree() {
  recordConsent();
  HideWindow();
}

void GPDRManager::Disaagre() { HideWindow(); }

void GPDRManager::HideWindow() {
  if (eng::Object* w = window.get()) w->setActive(false);
}

// The address is looked up on each call, not kept. An empty one ends in a log line, and nothing is
// opened.
void GPDRManager::LearnMore() {
  const std::string url = GameConfig::value(GameConfig::kPrivacyUrl);
  if (url.empty()) {
    eng::logInfo("privacy policy: no address is set (GAME_PRIVACY_URL)");
    return;
  }
  eng::openUrlInSystem(url);
}

GPDRManager* buildConsentWindow(eng::Engine& engine, eng::Object* parent) {
  using namespace eng::ui;
  eng::Object* holder = engine.createObject("GPDR", parent);
  auto* manager = holder->addComponent<GPDRManager>();
  eng::Object* window = engine.createObject("Window", holder);
  // This order lies between the 40 of the daily reward window and the 90 of the promotion window.
  window->addComponent<Canvas>()->sortingOrder = 50;
  window->addComponent<CanvasScaler>();
  eng::Object* text = engine.createObject("Text", window);
  text->addComponent<RectTransform>()->setSizeDelta({600, 120});
  text->addComponent<Text>()->setText("We use your data to show ads. Do you agree?");
  // Only the "Window" child is switched off. The holder and its manager component are left alone,
  // so callers can use the returned manager while nothing is displayed.
  window->setActive(false);
  manager->window = window;
  return manager;
}
