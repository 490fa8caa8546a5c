// The image streamer's request: table, then disk cache, then the web. A
// request that ends in any way (done, failed, or stopped with its image)
// clears the name's "in progress" mark, so a later showing can ask again.
#include "content/image_streamer.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/http_service.h"
#include "engine/io/url.h"
#include "engine/log.h"
#include "engine/text.h"

namespace {

// Clears the mark when the request's routine ends, also when it is stopped.
struct ProcessingMark {
  std::shared_ptr<ItemImg> img;
  // Runs when the routine's frame goes away. The mark holds its own share of the entry, so the
  // flag can still be cleared then.
  ~ProcessingMark() {
    if (img) img->IsProcessing = false;
  }
};

// The item can be gone by the time a download ends, and its raw image can be missing; both cases
// do nothing. The colour is set to white along with the texture so that an earlier tint does not
// stay on the picture.
void showOn(StreamableImage* item, const std::shared_ptr<eng::Texture2D>& texture) {
  if (!item) return;
  if (eng::ui::RawImage* raw = item->img.get()) {
    raw->texture = texture;
    raw->setColor({1, 1, 1, 1});
  }
}

std::shared_ptr<eng::Texture2D> blankTexture() {
  auto t = std::make_shared<eng::Texture2D>(1, 1, eng::TextureFormat::RGBA32);
  t->filterMode = eng::FilterMode::Bilinear;
  return t;
}

}  // namespace

void ImageStreamer::onCreate() {
  singleton = this;
  const eng::files::Path folder = eng::files::dataFolder() / "simgs";
  eng::files::createDirectories(folder);
  ImgsPath = folder.string();
}

void ImageStreamer::onDestroy() {
  // Only the current singleton clears the pointer, so destroying an older streamer leaves a newer
  // one reachable.
  if (singleton == this) singleton = nullptr;
}

std::shared_ptr<ItemImg> ImageStreamer::find(const std::string& name) const {
  for (const auto& img : ImgTab)
    if (img->Name == name) return img;
  return nullptr;
}

std::shared_ptr<eng::Texture2D> ImageStreamer::LoadImgFromFileExt(const std::filesystem::path& path) {
  std::shared_ptr<eng::Texture2D> texture = blankTexture();
  if (const auto bytes = eng::files::readAll(path)) texture->loadImage(*bytes);
  return texture;
}

eng::Routine ImageStreamer::RequestVisibleItemImg(eng::Handle<StreamableImage> item) {
  // This pointer is used only before the first wait. The name and link are copied out of the item
  // because the item may be destroyed while the download runs.
  StreamableImage* asking = item.get();
  if (!asking) co_return;
  const std::string name = asking->Name;
  const std::string link = asking->Link;
  std::shared_ptr<ItemImg> img = find(name);
  // One load per name at a time: a request for a name that is already loading ends here without
  // setting a picture.
  if (img && img->IsProcessing) co_return;
  if (img && img->tex) {
    showOn(asking, img->tex);
    co_return;
  }
  if (!img) {
    img = std::make_shared<ItemImg>();
    img->Name = name;
    img->Link = link;
    ImgTab.push_back(img);
  }
  img->IsProcessing = true;
  // Made before the first wait, so each later exit, early or not, resets the flag set just above.
  const ProcessingMark mark{img};

  // The cache is keyed by name alone; the link takes no part. A refused name gives no path, which
  // skips both the cache read and the cache write, while the download still goes ahead.
  const std::optional<std::filesystem::path> cacheFile = eng::files::safeJoin(ImgsPath, name + ".png");
  if (!cacheFile) eng::logWarning("ImageStreamer: the picture name '{}' is refused; it is not cached", eng::escapeForLog(name));
  std::shared_ptr<eng::Texture2D> texture;
  if (cacheFile && eng::files::isFile(*cacheFile)) {
    texture = LoadImgFromFileExt(*cacheFile);
    eng::logInfo("ImageStreamer: {} read from {}", name, cacheFile->string());
  } else {
    const std::shared_ptr<eng::HttpRequest> request = eng::http().get(link);
    // Captures by reference, which holds because the request and this lambda both live in the
    // routine's frame across the wait.
    auto done = [&] { return request->isDone(); };
    co_await eng::waitUntil(done);
    // A failure leaves the entry in the table with no texture. The next request for the name finds
    // it, passes both early exits and tries again.
    if (!request->succeeded() || request->bytes().empty()) {
      eng::logWarning("ImageStreamer: {} could not be fetched from {}: {}", name, eng::escapeForLog(link),
                      request->error().empty() ? std::string("empty answer") : request->error());
      co_return;
    }
    texture = blankTexture();
    if (!texture->loadImage(request->bytes())) {
      eng::logWarning("ImageStreamer: the answer of {} for {} is no picture; it is not cached", eng::escapeForLog(link), name);
      co_return;
    }
    if (cacheFile) {
      // The picture is encoded again rather than saved as received, so a JPEG answer also ends up
      // as PNG data under the ".png" name.
      if (eng::files::writeAll(*cacheFile, texture->encodeToPng()))
        eng::logInfo("ImageStreamer: {} downloaded and cached as {}", name, cacheFile->string());
      else
        eng::logWarning("ImageStreamer: cannot write {}", cacheFile->string());
    }
  }
  // Kept in the table even if the asking item is gone, so the next item of this name is served
  // without a load. The handle is read again below because the pointer taken before the wait may
  // be stale.
  img->tex = texture;
  showOn(item.get(), texture);
}

// --- the image ---------------------------------------------------------------------------------

void StreamableImage::describe(eng::TypeBuilder<StreamableImage>& b) {
  b.method("OnShow", &StreamableImage::OnShow);
  b.method("ForceClearTexture", &StreamableImage::ForceClearTexture);
}

void StreamableImage::onCreate() {
  if (!img) img = eng::Handle<eng::ui::RawImage>(object()->getComponent<eng::ui::RawImage>());
}

void StreamableImage::onEnable() {
  // A component added from code has no name yet at this point; setupMapImage sets one and asks by
  // itself.
  if (!Name.empty()) OnShow();
}

void StreamableImage::OnShow() {
  eng::ui::RawImage* raw = img.get();
  if (!raw || raw->texture || !object()->activeInHierarchy() || !ImageStreamer::singleton) return;
  cr = startRoutine(ImageStreamer::singleton->RequestVisibleItemImg(eng::Handle<StreamableImage>(this)),
                    "RequestVisibleItemImg");
}

void StreamableImage::ForceClearTexture() {
  // The request is stopped before the texture is removed; otherwise it could finish later and put
  // the old picture back.
  if (cr.running()) stopRoutine(cr);
  cr = {};
  if (eng::ui::RawImage* raw = img.get()) raw->texture = nullptr;
}

void StreamableImage::setupMapImage(const MapWrapper& curMap) {
  Link = curMap.image.value_or("");
  // With scene "Island" and a link ending in "front.jpg", the name becomes "MapImageIslandfront"
  // and the cache file "MapImageIslandfront.png". A new image file name therefore gives a new
  // cache entry.
  const std::filesystem::path file(eng::urlLastSegment(Link));
  Name = "MapImage" + curMap.sceneName.value_or("") + file.stem().string();
  // OnShow returns at once while the raw image has a texture, so the old picture has to go first.
  ForceClearTexture();
  OnShow();
}
