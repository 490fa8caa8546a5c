#pragma once
// Pictures from the web kept as PNG files in the data folder under
// "<prefix><hash>.png" (the cross-promotion banners, the showcase's base
// previews). A cached file is read instead of fetched; one that no longer
// reads as a picture is deleted, so the next request fetches it again.

#include "engine/routine.h"
#include "engine/scene_data/texture.h"

#include <filesystem>
#include <memory>
#include <string>

enum class FetchingBannerDataState { Working = 0, Loaded = 1, CantDownload = 2, CantLoadFromFile = 3 };

const char* fetchingBannerDataStateName(FetchingBannerDataState state);

// The state of one picture fetch.
struct FetchingBannerData {
  std::shared_ptr<eng::Texture2D> fetchedTexture;
  FetchingBannerDataState fetchingState = FetchingBannerDataState::Working;
};

// The file's picture (PNG or JPEG) in a bilinear RGBA texture; none when the
// file is missing or holds no picture.
std::shared_ptr<eng::Texture2D> loadPictureFile(const std::filesystem::path& path);

// Fetches `url` into `data`, or reads the cache file imgsPath + fileTitle +
// ".png" (within the first step, when it exists). Only http and https URLs
// are fetched. Logs "Zaladowane z:" + path or "Pobrane do:" + imgsPath.
eng::Routine requestBannerFromWeb(std::string imgsPath, std::string fileTitle, std::string url,
                                  std::shared_ptr<FetchingBannerData> data);
