#pragma once
// Dialog_Rate: the five-star rating prompt. The game offers it now and then
// (enough gold, a random draw, a minute between offers, not yet rated in this
// version); any rating opens the store page half a second later and keeps
// the version in "rated_ver", so the prompt stays away until an update.

#include "engine/handle.h"
#include "engine/object.h"

#include <vector>

namespace eng {
class Engine;
namespace ui {
class RawImage;
}
}  // namespace eng

class Dialog_Rate : public eng::Component {
  ENG_TYPE(Dialog_Rate, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Dialog_Rate>& b);
  static constexpr int kMinGold = 10;
  static constexpr double kSecondsBetweenOffers = 60.0;

  static inline Dialog_Rate* singleton = nullptr;

  eng::Handle<eng::Object> Window_GameRating;
  std::vector<eng::Handle<eng::ui::RawImage>> RatingStars;
  double lastDecideTime = 0;

  // False without a dialog.
  static bool DecideToShowRaitingWindowSafe();
  bool DecideToShowRaitingWindow();
  // The flag changes nothing; the window opens only while the review switch is on.
  void ShowRatingWindow(bool forceCustom);
  void FadeRatingStars();
  void Rating_OnPointerDownOnStar(int starId);
  void RateGame(int stars);
  void CloseRatingWindow();
  void HideRatingWindow();
  bool IsVisible() const;

  void onCreate() override;
  void onDestroy() override;
};

// The prompt, hidden, under parent.
Dialog_Rate* buildRatingDialog(eng::Engine& engine, eng::Object* parent);
