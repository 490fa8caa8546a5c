#pragma once
// GPDRManager: the consent window on the menu object "GPDR". It is never put
// on screen: when the menu starts, consent for the ads layer is recorded in
// "result_gdpr" and "result_gdpr_sdk" and the window is closed again.

#include "engine/handle.h"
#include "engine/object.h"

namespace eng {
class Engine;
}

class GPDRManager : public eng::Component {
  ENG_TYPE(GPDRManager, eng::Component)

 public:
  static void describe(eng::TypeBuilder<GPDRManager>& b);

  eng::Handle<eng::Object> window;

  void ShowWindow();
  void Agree();
  void Disaagre();
  void HideWindow();
  // The ads provider's privacy-policy page (GAME_PRIVACY_URL); nothing when unset.
  void LearnMore();
};

// The object "GPDR" with its (hidden) window, under parent.
GPDRManager* buildConsentWindow(eng::Engine& engine, eng::Object* parent);
