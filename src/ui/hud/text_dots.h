#pragma once
// A waiting label's dots: once a second it switches between " ..." and "...",
// starting with " ..." after the first second.

#include "engine/handle.h"
#include "engine/object.h"

namespace eng::ui {
class Text;
}

class AnimateTextDots : public eng::Component {
  ENG_TYPE(AnimateTextDots, eng::Component)

 public:
  eng::Handle<eng::ui::Text> txt;
  bool b = false;
  float del = 0;

  void onCreate() override;
  void update() override;
};
