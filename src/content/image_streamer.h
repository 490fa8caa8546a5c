#pragma once
// Pictures from the web for menu pages (the preview image of each catalogue
// map). A StreamableImage knows a cache name and a URL; shown without a
// picture it asks the ImageStreamer, which keeps the pictures loaded in this
// run, a disk cache of PNG files in "simgs" of the data folder, and
// downloads only when neither has the picture. Nothing expires.

#include "content/catalogue_entries.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_data/texture.h"
#include "engine/ui/graphic.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class StreamableImage;

// One cache name known in this run.
struct ItemImg {
  std::string Name;
  std::string Link;
  // A request is loading this picture.
  bool IsProcessing = false;
  std::shared_ptr<eng::Texture2D> tex;
};

class ImageStreamer : public eng::Component {
  ENG_TYPE(ImageStreamer, eng::Component)

 public:
  static inline ImageStreamer* singleton = nullptr;
  // The data folder's "simgs", made when the streamer is created.
  static inline std::string ImgsPath;

  // Puts the picture of the item's name on its raw image: from this run's
  // table, else the disk cache, else a download (then cached as PNG).
  eng::Routine RequestVisibleItemImg(eng::Handle<StreamableImage> item);
  // A 1 by 1 bilinear RGBA texture that the file's picture (PNG or JPEG) resizes.
  static std::shared_ptr<eng::Texture2D> LoadImgFromFileExt(const std::filesystem::path& path);

  void onCreate() override;
  void onDestroy() override;

  // Only grows; searched by exact name.
  std::vector<std::shared_ptr<ItemImg>> ImgTab;

 private:
  std::shared_ptr<ItemImg> find(const std::string& name) const;
};

class StreamableImage : public eng::Component {
  ENG_TYPE(StreamableImage, eng::Component)

 public:
  static void describe(eng::TypeBuilder<StreamableImage>& b);

  std::string Name;
  std::string Link;
  eng::Handle<eng::ui::RawImage> img;
  eng::RoutineHandle cr;

  // Asks for the picture when the raw image has none and the object is active.
  void OnShow();
  // Stops a running request and removes the picture.
  void ForceClearTexture();
  // The map's preview: "MapImage" + scene name + the image file's name without extension.
  void setupMapImage(const MapWrapper& curMap);

  void onCreate() override;
  void onEnable() override;
};
