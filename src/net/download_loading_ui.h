#pragma once
// UIMyDownloadLoading: the HUD's "DOWNLOADING: n%" label while any server
// model is still loading; once all are ready the label fades out over four
// seconds and its panel hides.

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/text.h"

namespace eng {
class Engine;
}

namespace net {

class UIMyDownloadLoading : public eng::Component {
  ENG_TYPE(UIMyDownloadLoading, eng::Component)

 public:
  static inline UIMyDownloadLoading* Singleton = nullptr;
  eng::Handle<eng::ui::Text> txt;
  eng::Handle<eng::Object> container;
  float alph = 0;
  eng::Color tmpW{1, 1, 1, 1};

  // The label's text for a progress of p: "DOWNLOADING: " + whole percent + "%".
  static std::string labelFor(float p);
  // A canvas "UIMyDownloadLoading" in the active scene with the panel and its label.
  static UIMyDownloadLoading* create(eng::Engine& engine);

  void onCreate() override { Singleton = this; }
  void onDestroy() override;
  void update() override;
};

}  // namespace net
