/*
 * Holds one process-wide table of attributes per class, guarded by a mutex, and turns reference
 * words into objects. addAttribute fills the table; findAttribute and attributesOf walk a class's
 * base chain through it and return pointers into it that outlive the lock. resolveObjects expects
 * text that isReferenceList has accepted.
 */
#include "engine/scene_file/attributes.h"

#include "engine/log.h"

#include <deque>
#include <mutex>

namespace eng::scene_file {

namespace {
struct AttributeTable {
  std::mutex mutex;
  std::map<const TypeInfo*, std::deque<Attribute>> byType;  // deque: attributes keep their address
};
AttributeTable& table() {
  static AttributeTable t;
  return t;
}
}  // namespace

void addAttribute(const TypeInfo& type, Attribute attribute) {
  AttributeTable& t = table();
  std::lock_guard lock(t.mutex);
  auto& list = t.byType[&type];
  for (Attribute& a : list)
    if (a.name == attribute.name) {
      // Assigning in place keeps pointers handed out earlier valid; they then see the new
      // attribute.
      a = std::move(attribute);
      return;
    }
  list.push_back(std::move(attribute));
}

const Attribute* findAttribute(const TypeInfo& type, std::string_view name) {
  AttributeTable& t = table();
  std::lock_guard lock(t.mutex);
  for (const TypeInfo* ti = &type; ti; ti = ti->base) {
    auto it = t.byType.find(ti);
    if (it == t.byType.end()) continue;
    for (const Attribute& a : it->second)
      if (a.name == name) return &a;
  }
  return nullptr;
}

std::vector<const Attribute*> attributesOf(const TypeInfo& type) {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* ti = &type; ti; ti = ti->base) chain.insert(chain.begin(), ti);
  AttributeTable& t = table();
  std::lock_guard lock(t.mutex);
  std::vector<const Attribute*> out;
  for (const TypeInfo* ti : chain) {
    auto it = t.byType.find(ti);
    if (it == t.byType.end()) continue;
    for (const Attribute& a : it->second) {
      // With a, b on the base and an own a on the subclass, the result is b, a: the override also
      // takes the later position.
      std::erase_if(out, [&](const Attribute* o) { return o->name == a.name; });  // a subclass's own wins
      out.push_back(&a);
    }
  }
  return out;
}

// Text without words passes, so a caller that needs exactly one word must count them as well.
bool isReferenceList(std::string_view text) {
  for (std::string_view w : splitWords(text))
    if (w != "-" && (w.size() < 2 || w.front() != '#')) return false;
  return true;
}

std::vector<Object*> resolveObjects(std::string_view text, const ReadContext::IdMap& ids, std::string_view what) {
  std::vector<Object*> out;
  for (std::string_view w : splitWords(text)) {
    if (w == "-") {
      out.push_back(nullptr);
      continue;
    }
    // "#a" looks up "a".
    auto it = ids.find(w.substr(1));
    Object* o = it == ids.end() ? nullptr : it->second.get();
    if (!o) logWarning("scene file: '{}' refers to '{}', which is no object of the file", what, w);
    out.push_back(o);
  }
  return out;
}

}  // namespace eng::scene_file
