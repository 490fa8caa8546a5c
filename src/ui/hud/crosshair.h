#pragma once
// The crosshair's colour: white over nothing in particular, and over a body
// grey when it is dead, green when it is friendly to the local player, red
// when not (white while it hides in a prop). The image is repainted only
// when the colour changes.

#include "ui/hud/local_player.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

namespace eng::ui {
class Image;
}

class Crosshair : public eng::Component {
  ENG_TYPE(Crosshair, eng::Component)

 public:
  eng::Handle<eng::ui::Image> img;
  eng::Color curColor = eng::Color::white;
  bool bDirty = false;

  void setColor(const eng::Color& c);
  // The colour over a body: white in a prop, grey dead, green friendly, red not.
  static eng::Color colorFor(const AimedBody& body);
  void onStart() override;
  void update() override;
};
