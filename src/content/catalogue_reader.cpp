// The catalogue parse. The document is read node by node; what a bad entry
// costs is that entry alone (the filters drop it with an error naming it),
// while a document the XML reader cannot read to its end gives nothing.
#include "content/catalogue_reader.h"

#include "core/main_objective_state.h"
#include "engine/io/xml_reader.h"
#include "engine/text.h"

std::string fixXMLString(std::string_view xmlText) {
  if (xmlText.empty() || xmlText[0] == '<') return std::string(xmlText);
  // One character: its first byte and the UTF-8 continuation bytes after it.
  size_t n = 1;
  while (n < xmlText.size() && n < 4 && (static_cast<unsigned char>(xmlText[n]) & 0xC0) == 0x80) ++n;
  return std::string(xmlText.substr(n));
}

std::string readChildVal(eng::XmlReader& reader) {
  if (reader.nodeType() == eng::XmlNodeType::Element && reader.isEmptyElement()) return "";
  while (reader.read()) {
    switch (reader.nodeType()) {
      case eng::XmlNodeType::Text: return reader.value();
      case eng::XmlNodeType::EndElement: return "";  // the element held no plain text
      default: break;                                // start tags, CDATA, comments, white space
    }
  }
  return "";
}

int readChildVal_Integer(eng::XmlReader& reader) {
  int v = 0;
  return eng::parseInt(readChildVal(reader), v) ? v : 0;
}

std::vector<std::string> readChildValPieces(eng::XmlReader& reader, char separator) {
  return eng::split(readChildVal(reader), separator);
}

namespace {

enum class EntryKind { None, Map, Package, EventHandler };

EntryKind entryKind(std::string_view name) {
  if (name == "map") return EntryKind::Map;
  if (name == "package") return EntryKind::Package;
  if (name == "eventHandler") return EntryKind::EventHandler;
  return EntryKind::None;
}

std::shared_ptr<PackageBase> makeEntry(EntryKind kind) {
  switch (kind) {
    case EntryKind::Map: return std::make_shared<MapWrapper>();
    case EntryKind::Package: return std::make_shared<PackageWrapper>();
    case EntryKind::EventHandler: return std::make_shared<EventHandlerWrapper>();
    case EntryKind::None: break;
  }
  return nullptr;
}

void finish(std::shared_ptr<PackageBase> entry, const CatalogueRules& rules, CatalogueParse& out) {
  if (entry->shouldBeRemoved(rules)) return;
  if (entry->isMap()) {
    auto map = std::static_pointer_cast<MapWrapper>(std::move(entry));
    if (map->sceneName && *map->sceneName == "BaseMap") {
      if (map->teamCountA && *map->teamCountA == "4") MainObjectiveState::bMissionComplete = true;
      out.baseMap = std::move(map);
    } else {
      out.maps.push_back(std::move(map));
    }
  } else if (entry->isPackage()) {
    out.packs.push_back(std::static_pointer_cast<PackageWrapper>(std::move(entry)));
  } else {
    out.handlers.push_back(std::static_pointer_cast<EventHandlerWrapper>(std::move(entry)));
  }
}

}  // namespace

CatalogueParse parseCatalogue(std::string_view xmlText, const CatalogueRules& rules) {
  CatalogueParse out;
  // White space between elements carries nothing a catalogue reads.
  eng::XmlReader reader(xmlText, eng::XmlReader::Options{.ignoreWhitespaceBetweenElements = true});
  std::shared_ptr<PackageBase> current;
  while (reader.read()) {
    const eng::XmlNodeType type = reader.nodeType();
    if (type == eng::XmlNodeType::Element) {
      // A new entry drops an unfinished one.
      if (const EntryKind kind = entryKind(reader.name()); kind != EntryKind::None) current = makeEntry(kind);
      if (current) current->readProps(reader);
      // readProps may have moved onto the end tag of an empty element.
      if (reader.nodeType() != eng::XmlNodeType::EndElement) continue;
    }
    if (reader.nodeType() == eng::XmlNodeType::EndElement && current && entryKind(reader.name()) != EntryKind::None)
      finish(std::exchange(current, nullptr), rules, out);
  }
  if (reader.failed()) {
    out.result = ParseMapSettingsResult::FailedToReadXMLContentsException;
    out.error = reader.error();
    out.maps.clear();
    out.packs.clear();
    out.handlers.clear();
    return out;
  }
  out.result = out.maps.empty() && out.handlers.empty() ? ParseMapSettingsResult::ThereWere0Maps
                                                        : ParseMapSettingsResult::Ok;
  return out;
}
