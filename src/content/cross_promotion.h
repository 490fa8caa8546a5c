#pragma once
// CrossPromotionSystem: the window of "Additive_AbcCrossPromocji" that shows
// what the promotion server answers: a plain message, or a banner (picture,
// two titles and a button that opens an address). One banner is prepared at
// a time; its picture is cached as "BannerImg_" + hash of its URL + ".png".

#include "content/banner_pictures.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <memory>
#include <optional>
#include <string>

namespace eng {
class Engine;
namespace ui {
class Button;
class RawImage;
class Text;
}  // namespace ui
}  // namespace eng

struct BannerRequestDef {
  std::string url;     // opened by the button
  std::string banner;  // the picture
  std::string topTitle;
  std::string bottomTitle;
  std::string buttonTitle;
};

class CrossPromotionSystem : public eng::Component {
  ENG_TYPE(CrossPromotionSystem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<CrossPromotionSystem>& b);

  static inline CrossPromotionSystem* singleton = nullptr;
  // Data folder + "/BannerImg_", set when the window is created.
  static inline std::string ImgsPath;

  std::optional<BannerRequestDef> currentRequest;
  eng::Handle<eng::Object> crossPromotionUI;
  eng::Handle<eng::ui::Text> upperTitle;
  eng::Handle<eng::ui::Text> belowTitle;
  eng::Handle<eng::ui::Text> buttonText;
  eng::Handle<eng::ui::Text> messageTxt;
  eng::Handle<eng::ui::RawImage> bannerImg;
  eng::Handle<eng::ui::Button> btnBottom;
  std::string url;

  void ShowMessage(const std::string& title, const std::string& message);
  // Ignored while another banner is being prepared, and refused (logged) when
  // its texts are garbled or its picture address is empty.
  void DownloadAndShowBanner(const std::string& url, const std::string& banner, const std::string& topTitle,
                             const std::string& bottomTitle, const std::string& buttonTitle);
  void ShowBanner(const std::string& url, std::shared_ptr<eng::Texture2D> banner, const std::string& topTitle,
                  const std::string& bottomTitle, const std::string& buttonTitle);
  void HideBanner();
  void OpenUrl();
  bool isVisible() const;

  void onCreate() override;
  void onDestroy() override;

 private:
  eng::Routine DownloadAndShow();
};

// The content of "Additive_AbcCrossPromocji": the window, hidden.
void buildCrossPromotionScene(eng::Engine& engine);
void installCrossPromotion(eng::Engine& engine);
