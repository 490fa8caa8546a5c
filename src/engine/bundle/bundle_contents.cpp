/*
 * Builds a bundle's contents in fixed steps: open the archive, parse the manifest, read the files
 * it names, parse the template files, then handle scenes, texts and binaries in manifest order.
 * Assets of the template files gather in assets_, which is passed to each later parse so that
 * files can use them. An unreadable or unparsable file refuses the whole bundle: read returns null
 * and the half-filled result is dropped. A second scene of the same name is merely skipped.
 */
#include "engine/bundle/bundle_contents.h"

#include "engine/io/zip_archive.h"
#include "engine/log.h"

namespace eng {

std::string TextAsset::text() const {
  std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Drops a three-byte UTF-8 byte order mark from the returned copy; the stored bytes keep it.
  if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
  return std::string(s);
}

namespace bundle {

namespace {

constexpr size_t kMaxManifestBytes = 4u * 1024u * 1024u;

// A view without a copy; the vector must outlive it.
std::string_view asText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Files a scene file names (its textures) come from the archive, relative to
// the file's folder and never outside it.
scene_file::FileReader readerFor(const ZipArchive& zip, const std::string& path, const std::string& source) {
  // The archive is held by reference, so the reader may be called only while the archive lives;
  // folder and source are copies.
  return [&zip, folder = archiveFolder(path), source](std::string_view name) -> std::optional<std::vector<uint8_t>> {
    const auto inside = archivePath(folder, name);
    if (!inside) {
      logError("{}: file name '{}' is refused (it must stay inside the file's folder)", source, name);
      return std::nullopt;
    }
    return zip.read(*inside);
  };
}

// The library is walked one kind at a time, so a kind without its own merge call would not reach
// assets_.
template <class T>
void merge(scene_file::AssetLibrary& into, const scene_file::AssetLibrary& from) {
  for (const auto& [name, asset] : from.all<T>()) into.add(name, asset);
}

}  // namespace

std::shared_ptr<BundleContents> BundleContents::read(std::vector<uint8_t> bytes, std::string bundleName,
                                                     const scene_file::AssetLibrary* fallback) {
  auto zip = ZipArchive::openMemory(std::move(bytes));
  if (!zip) {
    logError("asset bundle '{}': the bytes are no readable archive; refused", bundleName);
    return nullptr;
  }
  if (!zip->contains(kManifestEntry)) {
    logError("asset bundle '{}': the archive has no manifest \"{}\"; refused", bundleName, kManifestEntry);
    return nullptr;
  }
  const auto manifestBytes = zip->read(kManifestEntry, kMaxManifestBytes);
  if (!manifestBytes) {
    logError("asset bundle '{}': the manifest cannot be read; refused", bundleName);
    return nullptr;
  }
  const auto manifest = Manifest::parse(asText(*manifestBytes), bundleName);
  if (!manifest) return nullptr;

  std::shared_ptr<BundleContents> c(new BundleContents(bundleName, fallback));
  // The pointers lead into manifest->entries, which must stay unchanged until both loops below are
  // done. Reading everything first refuses a missing file before any parsing.
  std::vector<std::pair<const ManifestEntry*, std::vector<uint8_t>>> read;
  for (const ManifestEntry& e : manifest->entries) {
    auto entry = zip->contains(e.file) ? zip->read(e.file) : std::nullopt;
    if (!entry) {
      logError("asset bundle '{}': the manifest names '{}', which the archive {}; refused", bundleName, e.file,
               zip->contains(e.file) ? "cannot give" : "lacks");
      return nullptr;
    }
    read.emplace_back(&e, std::move(*entry));
  }

  // Template files first: every scene of the bundle sees their assets, whatever the order.
  for (auto& [e, data] : read) {
    if (e->kind != EntryKind::Templates) continue;
    const std::string source = bundleName + "/" + e->file;
    // A template file is parsed against the assets of the template files listed before it, since
    // its own are merged after the parse.
    auto file = scene_file::SceneFile::parse(asText(data), source, &c->assets_, readerFor(*zip, e->file, source));
    if (!file) {
      logError("asset bundle '{}': template file '{}' does not parse; refused", bundleName, e->file);
      return nullptr;
    }
    const scene_file::AssetLibrary& own = file->assets();
    merge<Texture2D>(c->assets_, own);
    merge<RenderTexture>(c->assets_, own);
    merge<Sprite>(c->assets_, own);
    merge<Material>(c->assets_, own);
    merge<Mesh>(c->assets_, own);
    merge<AudioClip>(c->assets_, own);
    merge<AnimatorController>(c->assets_, own);
    merge<Avatar>(c->assets_, own);
    c->templateFiles_.push_back(std::move(file));
  }
  for (auto& [e, data] : read) {
    switch (e->kind) {
      case EntryKind::Templates: break;
      case EntryKind::Scene: {
        const std::string source = bundleName + "/" + e->file;
        auto file = scene_file::SceneFile::parse(asText(data), source, &c->assets_, readerFor(*zip, e->file, source));
        if (!file || !file->isScene()) {
          logError("asset bundle '{}': scene '{}' {}; refused", bundleName, e->file,
                   file ? "is an <assets> file, not a scene" : "does not parse");
          return nullptr;
        }
        // The first scene of a name wins. The later one has already been parsed, so a broken
        // duplicate still refuses the bundle.
        bool taken = false;
        for (const SceneEntry& s : c->scenes_) taken = taken || s.name == e->name;
        if (taken) {
          logWarning("asset bundle '{}': a second scene named '{}' ('{}') is skipped", bundleName, e->name, e->file);
          break;
        }
        c->scenes_.push_back({e->name, e->file, std::move(file)});
        break;
      }
      case EntryKind::Text:
      case EntryKind::Binary: {
        auto asset = std::make_shared<TextAsset>();
        asset->name = e->name;
        asset->path = e->file;
        // The bytes move out of the list, which works because no later step reads this entry.
        asset->bytes = std::move(data);
        (e->kind == EntryKind::Text ? c->texts_ : c->binaries_).push_back(std::move(asset));
        break;
      }
    }
  }
  return c;
}

}  // namespace bundle
}  // namespace eng
