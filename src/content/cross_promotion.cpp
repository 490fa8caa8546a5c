// The promotion window: messages at once, banners once their picture is in.
// The texts come from a promotion server over UDP, so a banner whose texts
// are not clean UTF-8 without control characters is dropped before anything
// is fetched or shown.
#include "content/cross_promotion.h"

#include "content/text_hash.h"
#include "content/window_layout.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/handle_fields.h"
#include "engine/io/url.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/ui/ui.h"

namespace {

constexpr const char* kPromoScene = "Additive_AbcCrossPromocji";

void setActive(const eng::Handle<eng::Object>& h, bool active) {
  if (eng::Object* o = h.get()) o->setActive(active);
}

// Overload for component handles: it switches the whole object that owns the component. For a
// Handle<eng::Object> the plain function above wins, since overload resolution prefers a
// non-template on an equal match.
template <class C>
void setActive(const eng::Handle<C>& h, bool active) {
  if (C* c = h.get()) c->object()->setActive(active);
}

void setText(const eng::Handle<eng::ui::Text>& h, const std::string& text) {
  if (eng::ui::Text* t = h.get()) t->setText(text);
}

bool isCleanText(const std::string& text) {
  // Valid UTF-8 is exactly what survives the round trip through UTF-16.
  if (eng::utf16ToUtf8(eng::utf8ToUtf16(text)) != text) return false;
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

void CrossPromotionSystem::describe(eng::TypeBuilder<CrossPromotionSystem>& b) {
  using T = CrossPromotionSystem;
  eng::handleField(b, "crossPromotionUI", &T::crossPromotionUI);
  eng::handleField(b, "upperTitle", &T::upperTitle);
  eng::handleField(b, "belowTitle", &T::belowTitle);
  eng::handleField(b, "buttonText", &T::buttonText);
  eng::handleField(b, "messageTxt", &T::messageTxt);
  eng::handleField(b, "bannerImg", &T::bannerImg);
  eng::handleField(b, "btnBottom", &T::btnBottom);
  b.method("HideBanner", &T::HideBanner).method("OpenUrl", &T::OpenUrl);
}

void CrossPromotionSystem::onCreate() {
  singleton = this;
  // This is a prefix for file names, not a folder: the picture's hash name is joined to
  // "BannerImg_".
  ImgsPath = (eng::files::dataFolder() / "BannerImg_").string();
}

void CrossPromotionSystem::onDestroy() {
  // If a newer system has already taken over the pointer, destroying the older one must not clear
  // it.
  if (singleton == this) singleton = nullptr;
}

bool CrossPromotionSystem::isVisible() const {
  const eng::Object* window = crossPromotionUI.get();
  return window && window->activeSelf();
}

// Switches off the banner's parts, fills the texts and only then opens the window, so it never
// opens with the previous content. It does not cancel a banner in preparation: when that picture
// arrives, ShowBanner replaces the message.
void CrossPromotionSystem::ShowMessage(const std::string& title, const std::string& message) {
  setActive(btnBottom, false);
  setText(belowTitle, "");
  setActive(bannerImg, false);
  setActive(messageTxt, true);
  setText(upperTitle, title);
  setText(messageTxt, message);
  setActive(crossPromotionUI, true);
  eng::logInfo("Cross-promotion window: message \"{}\"", eng::escapeForLog(title));
}

void CrossPromotionSystem::DownloadAndShowBanner(const std::string& url, const std::string& banner,
                                                 const std::string& topTitle, const std::string& bottomTitle,
                                                 const std::string& buttonTitle) {
  // currentRequest doubles as the busy flag: it is set below and cleared at the end of
  // DownloadAndShow.
  if (currentRequest) return;
  const bool garbled = !isCleanText(url) || !isCleanText(banner) || !isCleanText(topTitle) ||
                       !isCleanText(bottomTitle) || !isCleanText(buttonTitle);
  // One non-empty title or caption is enough, and the button's address may be empty. For example,
  // a banner with a picture address and only a top title is accepted; its button then just closes
  // the window.
  if (garbled || banner.empty() || (topTitle.empty() && bottomTitle.empty() && buttonTitle.empty())) {
    eng::logWarning("Cross-promotion window: a banner with {} texts is dropped", garbled ? "garbled" : "empty");
    return;
  }
  // Must be stored before the routine starts, because DownloadAndShow dereferences it straight
  // away.
  currentRequest = BannerRequestDef{url, banner, topTitle, bottomTitle, buttonTitle};
  startRoutine(DownloadAndShow(), "DownloadAndShow");
}

eng::Routine CrossPromotionSystem::DownloadAndShow() {
  // A copy of its own, so the routine does not depend on the member across its waits.
  const BannerRequestDef request = *currentRequest;
  // The fetching routine reports through this shared block: the loop below polls fetchingState,
  // and the texture is taken from it afterwards. Shared ownership keeps the block valid whichever
  // routine finishes first.
  auto data = std::make_shared<FetchingBannerData>();
  startRoutine(requestBannerFromWeb(ImgsPath, pictureTextHashName(request.banner), request.banner, data),
               "RequestBannerFromWeb");
  while (data->fetchingState == FetchingBannerDataState::Working) co_await eng::waitSeconds(0.1f);
  co_await eng::waitSeconds(0.01f);
  if (data->fetchingState == FetchingBannerDataState::Loaded) {
    ShowBanner(request.url, data->fetchedTexture, request.topTitle, request.bottomTitle, request.buttonTitle);
  } else {
    eng::logWarning("Cross-promotion window: the banner {} is not shown ({})", eng::escapeForLog(request.banner),
                    fetchingBannerDataStateName(data->fetchingState));
  }
  // Reached after success and failure alike. If a path skipped it, DownloadAndShowBanner would
  // ignore every later banner.
  currentRequest.reset();
}

// The counterpart of ShowMessage: it switches the picture and button on and the message off, so
// either call can follow the other. Without an image component the texts still appear, just
// without the picture.
void CrossPromotionSystem::ShowBanner(const std::string& bannerUrl, std::shared_ptr<eng::Texture2D> banner,
                                      const std::string& topTitle, const std::string& bottomTitle,
                                      const std::string& buttonTitle) {
  setActive(btnBottom, true);
  setActive(bannerImg, true);
  setActive(messageTxt, false);
  setText(messageTxt, "");
  setText(upperTitle, topTitle);
  setText(belowTitle, bottomTitle);
  setText(buttonText, buttonTitle);
  if (eng::ui::RawImage* img = bannerImg.get()) img->texture = std::move(banner);
  // Kept for OpenUrl, which runs later from the button press.
  url = bannerUrl;
  setActive(crossPromotionUI, true);
  eng::logInfo("Cross-promotion window: banner \"{}\"", eng::escapeForLog(topTitle));
}

void CrossPromotionSystem::HideBanner() { setActive(crossPromotionUI, false); }

// The window closes even when no address is set. The address stays stored after the press, until
// the next banner overwrites it.
void CrossPromotionSystem::OpenUrl() {
  HideBanner();
  if (!url.empty()) eng::openUrlInSystem(url);
  eng::logInfo("Otwieram url");
}

// --- the scene -----------------------------------------------------------------------------------

void buildCrossPromotionScene(eng::Engine& engine) {
  using namespace eng::ui;
  eng::Object* root = engine.createObject("CrossPromotion");
  // The root stays off until every part is built and wired, so no half-finished window can appear.
  root->setActive(false);
  root->addComponent<Canvas>()->sortingOrder = 90;
  root->addComponent<CanvasScaler>();
  root->addComponent<GraphicRaycaster>();

  eng::Object* window = windowPanel(engine, root, "CrossPromotionUI", {0, 0}, {640, 520}, {0.08f, 0.12f, 0.2f, 0.96f});
  Text* upper = windowText(engine, window, "UpperTitle", {0, 220}, {600, 48}, 28);
  eng::Object* picture = engine.createObject("BannerImg", window);
  auto* pictureRect = picture->addComponent<RectTransform>();
  pictureRect->setAnchoredPosition({0, 40});
  pictureRect->setSizeDelta({560, 280});
  auto* raw = picture->addComponent<RawImage>();
  // Takes the same place and size as the picture above. The two never show together because
  // ShowMessage and ShowBanner each switch one on and the other off.
  Text* message = windowText(engine, window, "MessageTxt", {0, 40}, {560, 280}, 20);
  Text* below = windowText(engine, window, "BelowTitle", {0, -140}, {600, 40}, 22);
  eng::Object* button = windowPanel(engine, window, "BtnBottom", {0, -210}, {320, 56}, {0.2f, 0.6f, 0.25f, 1});
  Text* caption = windowText(engine, button, "ButtonText", {0, 0}, {300, 48}, 22);
  eng::Object* close = windowPanel(engine, window, "BtnClose", {290, 230}, {44, 44}, {0.6f, 0.15f, 0.15f, 1});
  windowText(engine, close, "X", {0, 0}, {40, 40}, 22, "X");

  auto* system = root->addComponent<CrossPromotionSystem>();
  system->crossPromotionUI = window;
  system->upperTitle = upper;
  system->belowTitle = below;
  system->buttonText = caption;
  system->messageTxt = message;
  system->bannerImg = raw;
  auto* open = button->addComponent<Button>();
  system->btnBottom = open;
  // The listeners capture a handle instead of the raw pointer, so a press after the system is gone
  // does nothing.
  const eng::Handle<CrossPromotionSystem> handle(system);
  open->onClick.addListener([handle] {
    if (handle) handle->OpenUrl();
  });
  close->addComponent<Button>()->onClick.addListener([handle] {
    if (handle) handle->HideBanner();
  });
  // Switched off before the root comes on: the system's object becomes active while its window
  // stays hidden until a message or banner arrives.
  window->setActive(false);
  root->setActive(true);
}

void installCrossPromotion(eng::Engine& engine) {
  // Dropping an earlier registration first lets the install be repeated with the new builder in
  // place.
  engine.unregisterScene(kPromoScene);
  engine.registerScene(kPromoScene, [](eng::Engine& e, eng::Scene&) { buildCrossPromotionScene(e); });
}
