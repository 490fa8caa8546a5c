// The picture cache's fetch: cache file first, then one HTTP GET whose body
// must decode as a picture before it is written (as PNG) and shown.
#include "content/banner_pictures.h"

#include "engine/files.h"
#include "engine/io/http_service.h"
#include "engine/io/url.h"
#include "engine/log.h"
#include "engine/text.h"

namespace {

// A picture server that never answers must not keep a banner pending for ever.
constexpr double kFetchTimeoutSeconds = 30.0;

// The 1 by 1 size is only a starting point for loadImage.
std::shared_ptr<eng::Texture2D> blankTexture() {
  auto t = std::make_shared<eng::Texture2D>(1, 1, eng::TextureFormat::RGBA32);
  t->filterMode = eng::FilterMode::Bilinear;
  return t;
}

}  // namespace

const char* fetchingBannerDataStateName(FetchingBannerDataState state) {
  switch (state) {
    case FetchingBannerDataState::Working: return "Working";
    case FetchingBannerDataState::Loaded: return "Loaded";
    case FetchingBannerDataState::CantDownload: return "CantDownload";
    case FetchingBannerDataState::CantLoadFromFile: return "CantLoadFromFile";
  }
  // Reached only by a value outside the enumeration. Without a default case, a compiler can warn
  // when a new state has no name here.
  return "Unknown";
}

// Null means either an unreadable file or bytes that do not decode; the caller cannot tell which.
std::shared_ptr<eng::Texture2D> loadPictureFile(const std::filesystem::path& path) {
  const auto bytes = eng::files::readAll(path);
  if (!bytes) return nullptr;
  std::shared_ptr<eng::Texture2D> texture = blankTexture();
  if (!texture->loadImage(*bytes)) return nullptr;
  return texture;
}

eng::Routine requestBannerFromWeb(std::string imgsPath, std::string fileTitle, std::string url,
                                  std::shared_ptr<FetchingBannerData> data) {
  // The strings are taken by value because the routine outlives the call that started it. The
  // shared data carries the result, so an earlier picture is cleared before the state says
  // Working.
  data->fetchedTexture = nullptr;
  data->fetchingState = FetchingBannerDataState::Working;
  // Joined without a separator, so imgsPath must end with one: "pics/" and "b1" give
  // "pics/b1.png", while "pics" would give "picsb1.png".
  const std::string path = imgsPath + fileTitle + ".png";

  // A cached file settles the call either way: the address is not looked at, and nothing is
  // requested.
  if (eng::files::isFile(path)) {
    if (std::shared_ptr<eng::Texture2D> texture = loadPictureFile(path)) {
      data->fetchedTexture = std::move(texture);
      data->fetchingState = FetchingBannerDataState::Loaded;
      eng::logInfo("Zaladowane z:{}", path);
    } else {
      eng::logWarning("the cached picture {} no longer loads; it is deleted and fetched again next time", path);
      // Left in place, the broken file would make every later call end here as well.
      eng::files::remove(path);
      data->fetchingState = FetchingBannerDataState::CantLoadFromFile;
    }
    co_return;
  }

  const std::string scheme = eng::urlScheme(url);
  if (scheme != "http" && scheme != "https") {
    eng::logWarning("the picture address '{}' is not http or https; nothing is fetched", eng::escapeForLog(url));
    data->fetchingState = FetchingBannerDataState::CantDownload;
    co_return;
  }
  eng::HttpOptions options;
  options.timeoutSeconds = kFetchTimeoutSeconds;
  const std::shared_ptr<eng::HttpRequest> request = eng::http().get(url, options);
  auto done = [&] { return request->isDone(); };
  co_await eng::waitUntil(done);

  // Stays null for a failed request, an empty body or an undecodable one; the warning below tests
  // them in that order.
  std::shared_ptr<eng::Texture2D> texture;
  if (request->succeeded() && !request->bytes().empty()) {
    texture = blankTexture();
    if (!texture->loadImage(request->bytes())) texture = nullptr;
  }
  if (!texture) {
    eng::logWarning("the picture {} could not be fetched: {}", eng::escapeForLog(url),
                    !request->succeeded() ? request->error()
                    : request->bytes().empty() ? std::string("empty answer")
                                               : std::string("the answer is no picture"));
    data->fetchingState = FetchingBannerDataState::CantDownload;
    co_return;
  }
  // Encoding must come before the move below, which empties texture. A failed write only costs the
  // cache: the picture is still delivered, and a later call requests it again.
  if (!eng::files::writeAll(path, texture->encodeToPng())) eng::logWarning("cannot write the picture cache {}", path);
  data->fetchedTexture = std::move(texture);
  data->fetchingState = FetchingBannerDataState::Loaded;
  eng::logInfo("Pobrane do:{}", imgsPath);
}
