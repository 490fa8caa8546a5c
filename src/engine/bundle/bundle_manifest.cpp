/*
 * Turns the manifest's XML into an ordered list of entries and back. Parsing walks the root's
 * child elements in document order, finds each one's kind in a table and puts its file name
 * through the archive path check. One bad file name refuses the whole manifest, while an unknown
 * element is only skipped. Writing goes through the same table the other way and leaves out a name
 * that parsing would derive from the file again.
 */
#include "engine/bundle/bundle_manifest.h"

#include "engine/files.h"
#include "engine/log.h"

#include <pugixml.hpp>

#include <array>
#include <sstream>

namespace eng::bundle {

namespace {

// Both directions of the mapping search this table, so a new kind needs a row here; without one it
// would be written as "text" and its element skipped on reading.
constexpr std::array<std::pair<EntryKind, std::string_view>, 4> kKinds{{
    {EntryKind::Scene, "scene"},
    {EntryKind::Templates, "templates"},
    {EntryKind::Text, "text"},
    {EntryKind::Binary, "binary"},
}};

std::optional<EntryKind> kindOf(std::string_view element) {
  for (const auto& [kind, name] : kKinds)
    if (name == element) return kind;
  return std::nullopt;
}

}  // namespace

std::string_view kindElement(EntryKind kind) {
  for (const auto& [k, name] : kKinds)
    if (k == kind) return name;
  return "text";
}

std::string fileStem(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = file.find_last_of('.');
  // A dot in first place starts no extension: ".hidden" stays whole, while "a.tar.gz" gives
  // "a.tar".
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return std::string(file);
}

std::string archiveFolder(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::optional<std::string> archivePath(std::string_view folder, std::string_view relative) {
  // The drive-letter test of safeJoin covers "C:"; ':' anywhere else is a stream or drive trick too.
  if (relative.find(':') != std::string_view::npos) {
    logWarning("refused the file name \"{}\": it holds ':'", relative);
    return std::nullopt;
  }
  const auto joined = files::safeJoin(files::Path(std::string(folder)), relative);
  if (!joined) return std::nullopt;
  // The generic form keeps "/" as the separator on every platform, as entry names need.
  return joined->generic_string();
}

std::optional<Manifest> Manifest::parse(std::string_view text, std::string_view bundleName) {
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) {
    logError("asset bundle '{}': the manifest is not well-formed XML; refused", bundleName);
    return std::nullopt;
  }
  const pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != "bundle") {
    logError("asset bundle '{}': the manifest's root is <{}>, not <bundle>; refused", bundleName, root.name());
    return std::nullopt;
  }
  // Another version only warns, and a missing attribute passes in silence. Text that is no number
  // reads as 0, so it warns too.
  if (auto v = root.attribute("version"); !v.empty() && v.as_int() != kFormatVersion)
    logWarning("asset bundle '{}': format version {} is not {}; reading what this build knows", bundleName,
               v.as_string(), kFormatVersion);
  Manifest m;
  for (pugi::xml_node n : root.children()) {
    if (n.type() != pugi::node_element) continue;
    const auto kind = kindOf(n.name());
    if (!kind) {
      logWarning("asset bundle '{}': unknown manifest element <{}>; skipped", bundleName, n.name());
      continue;
    }
    // A missing attribute reads as empty text, so it is refused like an empty one. The view points
    // into doc and must not outlive it.
    const std::string_view file = n.attribute("file").as_string();
    if (file.empty()) {
      logError("asset bundle '{}': a <{}> of the manifest names no file; refused", bundleName, n.name());
      return std::nullopt;
    }
    const auto path = archivePath("", file);
    if (!path) {
      logError("asset bundle '{}': the manifest names the unsafe entry '{}'; refused", bundleName, file);
      return std::nullopt;
    }
    ManifestEntry e;
    e.kind = *kind;
    e.file = *path;
    // A scene is known by its file name, as the content that names it expects.
    const std::string_view given = n.attribute("name").as_string();
    if (*kind == EntryKind::Scene && !given.empty() && given != fileStem(e.file))
      logWarning("asset bundle '{}': scene '{}' is named by its file, '{}'; the name '{}' is ignored", bundleName,
                 e.file, fileStem(e.file), given);
    // For "scenes/Harbour.xml" with the name "Port" the entry is called "Harbour"; for
    // "text/a.txt" with the name "intro" it is "intro".
    e.name = (*kind == EntryKind::Scene || given.empty()) ? fileStem(e.file) : std::string(given);
    m.entries.push_back(std::move(e));
  }
  return m;
}

std::string Manifest::write() const {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node root = doc.append_child("bundle");
  root.append_attribute("version") = kFormatVersion;
  for (const ManifestEntry& e : entries) {
    pugi::xml_node n = root.append_child(std::string(kindElement(e.kind)).c_str());
    // A text "text/a.txt" named "a" is written without a name, since parse gives it "a" again.
    if ((e.kind == EntryKind::Text || e.kind == EntryKind::Binary) && e.name != fileStem(e.file))
      n.append_attribute("name") = e.name.c_str();
    n.append_attribute("file") = e.file.c_str();
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace eng::bundle
