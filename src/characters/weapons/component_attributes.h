/*
 * These two builders turn a handle field into a scene-file attribute made of a reader and a
 * writer. The reader checks the text at once but only queues the lookup, because an id can be
 * resolved only when the id map is handed to the deferred step. That step finds the objects, takes
 * the wanted component from each and fills the field. The writer goes the other way, from
 * component to object to id, and returns nothing when there is nothing to store.
 */
#pragma once
// Scene-file attributes for references to components: a "#id" (or a list of
// them, "-" for a gap) names objects of the file, and the field takes the
// component of the class on each. An object without one leaves its place
// empty, with a warning.

#include "engine/log.h"
#include "engine/scene_file/attributes.h"

#include <string>
#include <vector>

template <class T, class C>
eng::scene_file::Attribute componentListAttribute(std::string name, std::vector<eng::Handle<C>> T::*member) {
  namespace sf = eng::scene_file;
  // Copied before `name` is moved from, because the reader still needs the text for its warnings.
  const std::string label = name;
  return sf::makeAttribute<T>(
      std::move(name),
      [member, label](T& t, std::string_view v, sf::ReadContext& ctx) {
        if (!sf::isReferenceList(v)) {
          ctx.fail("expected \"#id\" words");
          return false;
        }
        // The deferred step runs later, so it holds a handle instead of `t` itself and gives up if
        // the component has gone by then.
        eng::Handle<eng::Component> h(&t);
        ctx.defer([h, member, text = std::string(v), label](const sf::ReadContext::IdMap& ids) {
          auto* c = static_cast<T*>(h.get());
          if (!c) return;
          (c->*member).clear();
          for (eng::Object* o : sf::resolveObjects(text, ids, label)) {
            C* comp = o ? o->template getComponent<C>() : nullptr;
            // One entry is added per resolved object, found or not, so positions keep their
            // meaning: three objects whose second lacks a C give component, empty, component. A
            // gap has no object and so draws no warning.
            if (o && !comp) eng::logWarning("{}: '{}' has no {}; its place stays empty", label, o->name(), C::kTypeName);
            (c->*member).emplace_back(comp);
          }
        });
        return true;
      },
      [member](const T& t, sf::WriteContext& ctx) -> std::optional<std::string> {
        if ((t.*member).empty()) return std::nullopt;
        std::string out;
        for (const auto& h : t.*member) {
          std::string id = h ? ctx.object(h->object()) : std::string();
          if (!out.empty()) out += ' ';
          // An empty handle, or an object that gets no id, is written as "-" so that later entries
          // keep their index when read back.
          out += id.empty() ? "-" : id;
        }
        return out;
      });
}

template <class T, class C>
eng::scene_file::Attribute componentAttribute(std::string name, eng::Handle<C> T::*member) {
  namespace sf = eng::scene_file;
  const std::string label = name;
  return sf::makeAttribute<T>(
      std::move(name),
      [member, label](T& t, std::string_view v, sf::ReadContext& ctx) {
        if (!sf::isReferenceList(v) || sf::splitWords(v).size() > 1) {
          ctx.fail("expected one \"#id\"");
          return false;
        }
        eng::Handle<eng::Component> h(&t);
        ctx.defer([h, member, text = std::string(v), label](const sf::ReadContext::IdMap& ids) {
          auto objs = sf::resolveObjects(text, ids, label);
          auto* c = static_cast<T*>(h.get());
          // With no object the field keeps the value it had; an object that lacks the component
          // sets it to null below.
          if (!c || objs.empty() || !objs.front()) return;
          C* comp = objs.front()->template getComponent<C>();
          if (!comp) eng::logWarning("{}: '{}' has no {}", label, objs.front()->name(), C::kTypeName);
          c->*member = comp;
        });
        return true;
      },
      [member](const T& t, sf::WriteContext& ctx) -> std::optional<std::string> {
        const C* c = (t.*member).get();
        if (!c) return std::nullopt;
        std::string id = ctx.object(c->object());
        return id.empty() ? std::nullopt : std::optional<std::string>(id);
      });
}
