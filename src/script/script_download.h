#pragma once
// One download a script asked for: a picture (as a texture or a sprite) or a
// text, fetched over HTTP by the script manager while the script waits.

#include <memory>
#include <string>

namespace eng {
class Texture2D;
class Sprite;
}  // namespace eng

namespace SVM {

enum class ScriptDownloadType : int { NotSet = 0, Sprite = 1, Texture = 2, String = 3 };
enum class ScriptDownloadState : int { Pending = 0, Failed = 1, Success = 2 };

struct ScriptDownload {
  ScriptDownloadType type = ScriptDownloadType::NotSet;
  ScriptDownloadState state = ScriptDownloadState::Pending;
  std::string url;
  std::shared_ptr<eng::Texture2D> texture;
  std::shared_ptr<eng::Sprite> sprite;
  std::string textString;

  // A new sprite over the whole texture (pivot at its centre, 100 pixels per
  // unit), kept as the download's sprite; none without a texture.
  std::shared_ptr<eng::Sprite> getOrAllocSprite();
};

}  // namespace SVM
