/*
 * Turns the asset elements of a scene's XML into live engine objects and turns such objects back
 * into elements. On reading, readAssets runs one reader per kind; a reader pulls attributes
 * through optional and required, builds the asset and adds it to the library under its name, and
 * later kinds look up earlier ones there. Shaders are the exception, being handed to
 * Shader::define. The writers are called one asset at a time and leave out many values equal to a
 * default, so those defaults have to agree with what the readers start from. Both directions share
 * the enum name tables and the same number order in lists. Bad input leads to a log line built
 * with Where and a skipped item or a kept default, not to an exception thrown here.
 */
#include "engine/scene_file/assets_xml.h"

#include "engine/log.h"
#include "engine/scene_file/text_values.h"

#include <algorithm>

namespace eng::scene_file {

std::string Where::at(const pugi::xml_node& node) const {
  const ptrdiff_t offset = node.offset_debug();
  // pugixml gives a negative offset when it can't place a node; the message then names the source
  // alone.
  if (offset < 0 || static_cast<size_t>(offset) > text_.size()) return source_;
  const auto line = 1 + std::count(text_.begin(), text_.begin() + offset, '\n');
  return fmt::format("{}:{}", source_, line);
}

namespace {

// The view points into the XML document, so it is good only while the document lives and the
// attribute is unchanged. A missing attribute reads as empty text.
std::string_view text(const pugi::xml_node& n, const char* name) { return n.attribute(name).as_string(); }
// empty() on a pugixml attribute means that it does not exist, not that its value is blank:
// fill="" still counts as present.
bool has(const pugi::xml_node& n, const char* name) { return !n.attribute(name).empty(); }

// Reads an optional attribute; a bad value is logged and leaves out unchanged.
template <class V, class Parse>
void optional(const pugi::xml_node& n, const char* name, Parse parse, V& out, const Where& w) {
  // Absence is normal and stays silent; only a value that is there and can't be parsed is logged.
  if (!has(n, name)) return;
  auto v = parse(text(n, name));
  // The cast lets one helper fill plain numbers and enum fields alike, since the enum parsers
  // yield whole numbers.
  if (v) out = static_cast<V>(*v);
  else logWarning("{}: bad value '{}' for '{}' of <{}>; ignored", w.at(n), text(n, name), name, n.name());
}

// Returns whatever optional type the parser returns, empty both for a missing attribute and for a
// bad value. The message already says "skipped", so the caller must really drop the item when it
// gets nullopt.
template <class Parse>
auto required(const pugi::xml_node& n, const char* name, Parse parse, const Where& w) -> decltype(parse(std::string_view())) {
  if (!has(n, name)) {
    logError("{}: <{}> needs '{}'; skipped", w.at(n), n.name(), name);
    return std::nullopt;
  }
  auto v = parse(text(n, name));
  if (!v) logError("{}: bad value '{}' for '{}' of <{}>; skipped", w.at(n), text(n, name), name, n.name());
  return v;
}

std::optional<std::string> nameOf(const pugi::xml_node& n, const Where& w) {
  // A missing name and a blank one are treated alike, because the name becomes the library key.
  if (text(n, "name").empty()) {
    logError("{}: <{}> without a name; skipped", w.at(n), n.name());
    return std::nullopt;
  }
  return std::string(text(n, "name"));
}

// The tables serve reading (name to number) and writing (number to name), and the numbers are cast
// straight to the enum, so they must equal the enum's values. Being static, a table outlives the
// parsers that refer to it.
const EnumTable& filterNames() {
  static const EnumTable t{{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}};
  return t;
}
const EnumTable& wrapNames() {
  static const EnumTable t{{"Repeat", 0}, {"Clamp", 1}, {"Mirror", 2}};
  return t;
}
// These numbers have gaps; they are values of TextureFormat, not positions in the list.
const EnumTable& formatNames() {
  static const EnumTable t{{"Alpha8", 1}, {"RGB24", 3}, {"RGBA32", 4}, {"ARGB32", 5}};
  return t;
}
const EnumTable& propertyTypeNames() {
  static const EnumTable t{{"Float", 0}, {"Color", 1}, {"Vector", 2}, {"Texture", 3}};
  return t;
}

// The lambda keeps a reference to the table, so pass only tables that outlive it, such as the
// static ones above, never a temporary.
auto enumParser(const EnumTable& t) {
  return [&t](std::string_view s) { return t.valueOf(s); };
}

// Shared by 2D and render textures. Each mode goes through a local that starts as the current
// mode, so a bad name assigns the same mode back.
void readSampling(const pugi::xml_node& n, Texture& t, const Where& w) {
  if (auto v = t.filterMode; has(n, "filter")) {
    optional(n, "filter", enumParser(filterNames()), v, w);
    t.filterMode = v;
  }
  if (auto v = t.wrapMode; has(n, "wrap")) {
    optional(n, "wrap", enumParser(wrapNames()), v, w);
    t.wrapMode = v;
  }
  optional(n, "anisoLevel", parseInt, t.anisoLevel, w);
}

// The shader is registered by name through Shader::define, not added to the library. Materials
// name their shader, so shaders have to be defined before materials are read.
void readShader(const pugi::xml_node& n, const Where& w) {
  auto name = nameOf(n, w);
  if (!name) return;
  int queue = RenderQueue::Geometry;
  optional(n, "queue", parseInt, queue, w);
  std::vector<ShaderProperty> props;
  for (pugi::xml_node p : n.children("property")) {
    ShaderProperty sp;
    sp.name = text(p, "name");
    auto type = required(p, "type", enumParser(propertyTypeNames()), w);
    // Drops only this property; the shader is still defined with the others.
    if (sp.name.empty() || !type) continue;
    sp.type = static_cast<ShaderPropertyType>(*type);
    if (has(p, "default")) {
      auto f = parseFloatList(text(p, "default"));
      // One to four numbers are accepted and fill the components from the first on. "0.5" sets
      // component 0 and leaves the other three as ShaderProperty made them.
      if (!f || f->empty() || f->size() > 4) logWarning("{}: bad default '{}'; ignored", w.at(p), text(p, "default"));
      else
        for (size_t i = 0; i < f->size(); ++i) sp.defaultValue[static_cast<int>(i)] = (*f)[i];
      // A colour given as three numbers is made opaque: "1 0 0" becomes 1, 0, 0, 1. With four
      // numbers the given alpha stays.
      if (f && f->size() == 3 && sp.type == ShaderPropertyType::Color) sp.defaultValue.a = 1.0f;
    }
    props.push_back(std::move(sp));
  }
  Shader::define(*name, queue, std::move(props));
}

// Makes a texture in one of two ways: from encoded image bytes (embedded base64 or a file), or
// blank from a width and height with an optional fill. A texture reaches the library only when its
// way succeeded.
void readTexture(const pugi::xml_node& n, AssetLibrary& lib, const FileReader& files, const Where& w) {
  auto name = nameOf(n, w);
  if (!name) return;
  std::shared_ptr<Texture2D> tex;
  if (has(n, "file") || has(n, "png")) {
    std::optional<std::vector<uint8_t>> bytes;
    // Embedded data wins when both attributes are present. The file name is still kept in
    // sourceFile below, and writeTexture then writes that name instead of the pixels.
    if (has(n, "png")) {
      bytes = base64Decode(n.attribute("png").as_string());
      if (!bytes) logError("{}: texture '{}' has broken base64 image data; skipped", w.at(n), *name);
    } else {
      // The reader may be an empty std::function; calling it would throw, so that case counts as a
      // file that can't be read.
      bytes = files ? files(text(n, "file")) : std::nullopt;
      if (!bytes) logError("{}: texture '{}': file '{}' could not be read; skipped", w.at(n), *name, text(n, "file"));
    }
    if (!bytes) return;
    tex = std::make_shared<Texture2D>(1, 1);
    tex->name = *name;
    // Nothing is logged here on failure, and the texture is dropped before it reaches the library.
    if (!tex->loadImage(*bytes)) return;
    if (has(n, "file")) tex->sourceFile = text(n, "file");
  } else {
    auto w_ = required(n, "width", parseInt, w);
    auto h_ = required(n, "height", parseInt, w);
    // Both sizes are read before this test, so one pass reports a fault in either.
    if (!w_ || !h_) return;
    TextureFormat format = TextureFormat::RGBA32;
    optional(n, "format", enumParser(formatNames()), format, w);
    tex = std::make_shared<Texture2D>(*w_, *h_, format);
    tex->name = *name;
    if (has(n, "fill")) {
      // The fill starts as all zeros, so a bad colour logs a warning and the texture is filled
      // with zeros.
      glm::vec4 c(0.0f);
      optional(n, "fill", parseColor, c, w);
      tex->fill(c);
    }
  }
  readSampling(n, *tex, w);
  lib.add(*name, tex);
}

void readRenderTexture(const pugi::xml_node& n, AssetLibrary& lib, const Where& w) {
  auto name = nameOf(n, w);
  auto width = required(n, "width", parseInt, w);
  auto height = required(n, "height", parseInt, w);
  // Tested after all three reads so that each missing or bad attribute gets its own message.
  if (!name || !width || !height) return;
  // The same 24 is the value writeTexture leaves out; change both together or saved files will
  // load with another depth.
  int depth = 24;
  optional(n, "depth", parseInt, depth, w);
  auto rt = std::make_shared<RenderTexture>(*width, *height, depth);
  rt->name = *name;
  optional(n, "antiAliasing", parseInt, rt->antiAliasing, w);
  readSampling(n, *rt, w);
  lib.add(*name, rt);
}

void readSprite(const pugi::xml_node& n, AssetLibrary& lib, const Where& w) {
  auto name = nameOf(n, w);
  if (!name) return;
  // The texture must already be in the library, which readAssets ensures by reading textures
  // before sprites.
  auto tex = lib.find<Texture2D>(text(n, "texture"));
  if (!tex) {
    logError("{}: sprite '{}': no texture named '{}'; skipped", w.at(n), *name, text(n, "texture"));
    return;
  }
  // Without a rect the sprite covers the whole texture. The four numbers are x, y, width and
  // height.
  glm::vec4 r(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
  // The pivot is a fraction of the rect, so 0.5 0.5 is its centre; writeSprite divides by the
  // rect's size to get back to this form.
  glm::vec2 pivot(0.5f);
  float ppu = 100.0f;
  optional(n, "rect", parseVec4, r, w);
  optional(n, "pivot", parseVec2, pivot, w);
  optional(n, "pixelsPerUnit", parseFloat, ppu, w);
  auto s = Sprite::create(tex, RectF{r.x, r.y, r.z, r.w}, pivot, ppu);
  if (!s) return;
  s->name = *name;
  lib.add(*name, s);
}

// Cuts a flat list of numbers into vectors of N components, so V must have at least N. Seven
// numbers with N = 3 are refused as a whole rather than cut short, while an empty list gives an
// empty vector.
template <class V, size_t N>
std::optional<std::vector<V>> readVectors(const pugi::xml_node& n, const Where& w) {
  auto f = parseFloatList(n.child_value());
  if (!f || f->size() % N != 0) {
    logError("{}: <{}> needs groups of {} numbers", w.at(n), n.name(), N);
    return std::nullopt;
  }
  std::vector<V> out;
  for (size_t i = 0; i < f->size(); i += N) {
    V v{};
    for (size_t k = 0; k < N; ++k) v[static_cast<int>(k)] = (*f)[i + k];
    out.push_back(v);
  }
  return out;
}

// Bad parts clear ok instead of returning, so one pass logs the faults of all parts. The mesh is
// added only if every part was good, so no half-filled mesh gets into the library.
void readMesh(const pugi::xml_node& n, AssetLibrary& lib, const Where& w) {
  auto name = nameOf(n, w);
  if (!name) return;
  auto mesh = std::make_shared<Mesh>(*name);
  bool ok = true;
  if (auto e = n.child("vertices")) {
    if (auto v = readVectors<glm::vec3, 3>(e, w)) mesh->setVertices(std::move(*v));
    else ok = false;
  }
  if (auto e = n.child("normals")) {
    if (auto v = readVectors<glm::vec3, 3>(e, w)) mesh->setNormals(std::move(*v));
    else ok = false;
  }
  if (auto e = n.child("uv")) {
    if (auto v = readVectors<glm::vec2, 2>(e, w)) mesh->setUv(std::move(*v));
    else ok = false;
  }
  if (auto e = n.child("boneWeights")) {
    auto f = parseFloatList(e.child_value());
    // Eight numbers per vertex, the four indices first: "0 1 0 0 0.7 0.3 0 0" ties a vertex to
    // bone 0 with weight 0.7 and to bone 1 with 0.3.
    if (!f || f->size() % 8 != 0) {
      logError("{}: <boneWeights> needs 4 bone indices and 4 weights per vertex", w.at(e));
      ok = false;
    } else {
      std::vector<BoneWeight> bw;
      for (size_t i = 0; i < f->size(); i += 8) {
        BoneWeight b;
        for (size_t k = 0; k < 4; ++k) {
          // The list is parsed as floats, so a fractional index is cut down to a whole number: 1.9
          // becomes 1.
          b.bones[k] = static_cast<int>((*f)[i + k]);
          b.weights[k] = (*f)[i + 4 + k];
        }
        bw.push_back(b);
      }
      mesh->setBoneWeights(std::move(bw));
    }
  }
  if (auto e = n.child("bindPoses")) {
    auto f = parseFloatList(e.child_value());
    if (!f || f->size() % 16 != 0) {
      logError("{}: <bindPoses> needs 16 numbers per matrix (column by column)", w.at(e));
      ok = false;
    } else {
      std::vector<glm::mat4> poses;
      for (size_t i = 0; i < f->size(); i += 16) {
        glm::mat4 m(1.0f);
        // glm indexes the column first, so k / 4 is the column and k % 4 the row. Number 13 goes
        // to m[3][1], the y part of the translation.
        for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = (*f)[i + static_cast<size_t>(k)];
        poses.push_back(m);
      }
      mesh->setBindPoses(std::move(poses));
    }
  }
  auto readTris = [&](const pugi::xml_node& e) -> std::optional<std::vector<int>> {
    auto t = parseIntList(e.child_value());
    if (!t) logError("{}: <{}> needs whole numbers", w.at(e), e.name());
    return t;
  };
  if (auto e = n.child("triangles")) {
    auto t = readTris(e);
    // ok stands last on purpose: put first, an earlier fault would stop setTriangles from being
    // called and from checking this list.
    ok = t && mesh->setTriangles(std::move(*t)) && ok;
  }
  const auto subs = n.children("submesh");
  const int subCount = static_cast<int>(std::distance(subs.begin(), subs.end()));
  if (subCount > 0) {
    // The count is set before the loop so that indices 0 to subCount - 1 exist when setTriangles
    // is called with them.
    mesh->setSubMeshCount(subCount);
    int k = 0;
    for (pugi::xml_node e : subs) {
      auto t = readTris(e);
      ok = t && mesh->setTriangles(std::move(*t), k) && ok;
      // Counts bad elements too, so a submesh's index is its position in the file.
      ++k;
    }
  }
  // Done once the vertices and triangles above are in place. A missing attribute reads as false.
  if (n.attribute("recalculateNormals").as_bool()) mesh->recalculateNormals();
  if (!ok) {
    logError("{}: mesh '{}' has bad data; skipped", w.at(n), *name);
    return;
  }
  lib.add(*name, mesh);
}

void readClip(const pugi::xml_node& n, AssetLibrary& lib, const Where& w) {
  auto name = nameOf(n, w);
  auto length = required(n, "length", parseFloat, w);
  if (!name || !length) return;
  // A negative length is raised to zero.
  auto clip = std::make_shared<AudioClip>(*name, std::max(*length, 0.0f));
  optional(n, "frequency", parseInt, clip->frequency, w);
  optional(n, "channels", parseInt, clip->channels, w);
  lib.add(*name, clip);
}

// Pairs human bones with scene objects by name. A bad bone is skipped by itself, so the avatar is
// added even if some or all of its bones were dropped.
void readAvatar(const pugi::xml_node& n, AssetLibrary& lib, const Where& w) {
  auto name = nameOf(n, w);
  if (!name) return;
  auto avatar = std::make_shared<Avatar>();
  avatar->name = *name;
  for (pugi::xml_node b : n.children("bone")) {
    auto bone = required(b, "human", enumParser(humanBoneNames()), w);
    if (!bone || text(b, "object").empty()) {
      // When the bone itself is bad, required has already logged it, so only the missing object is
      // reported here.
      if (bone) logError("{}: <bone> needs 'object'; skipped", w.at(b));
      continue;
    }
    avatar->bones.emplace_back(static_cast<HumanBone>(*bone), std::string(text(b, "object")));
  }
  lib.add(*name, std::shared_ptr<Avatar>(avatar));
}

// Builds in a fixed order: parameters, then for each layer its states, its default state and its
// transitions. States must come first because the default and the transitions are given by name
// but stored as indices into the layer's states.
void readController(const pugi::xml_node& n, AssetLibrary& lib, const Where& w) {
  auto name = nameOf(n, w);
  if (!name) return;
  auto c = std::make_shared<AnimatorController>();
  c->name = *name;
  for (pugi::xml_node p : n.children("parameter")) {
    AnimatorParameter ap;
    ap.name = text(p, "name");
    auto type = required(p, "type", enumParser(animatorParameterTypeNames()), w);
    if (ap.name.empty() || !type) continue;
    ap.type = static_cast<AnimatorParameterType>(*type);
    if (has(p, "default")) {
      // Words such as a bool's "true" are taken only for types other than Float and Int and become
      // 1 or 0. Text that parseBool refuses is tried as a number, which is also the form
      // writeController uses.
      if (auto b = parseBool(text(p, "default")); b && ap.type != AnimatorParameterType::Float && ap.type != AnimatorParameterType::Int)
        ap.defaultValue = *b ? 1.0f : 0.0f;
      else
        optional(p, "default", parseFloat, ap.defaultValue, w);
    }
    c->parameters.push_back(std::move(ap));
  }
  for (pugi::xml_node l : n.children("layer")) {
    AnimatorLayer layer;
    layer.name = text(l, "name");
    optional(l, "weight", parseFloat, layer.weight, w);
    for (pugi::xml_node s : l.children("state")) {
      AnimatorState st;
      st.name = text(s, "name");
      if (st.name.empty()) {
        logError("{}: <state> without a name; skipped", w.at(s));
        // A skipped state takes no index, so later states move up; this does no harm, as
        // transitions are looked up by name afterwards.
        continue;
      }
      optional(s, "length", parseFloat, st.length, w);
      optional(s, "speed", parseFloat, st.speed, w);
      optional(s, "loop", parseBool, st.loop, w);
      st.tag = text(s, "tag");
      layer.states.push_back(std::move(st));
    }
    if (has(l, "default")) {
      layer.defaultState = layer.findState(text(l, "default"));
      // findState gives a negative number for an unknown name. The layer is kept and starts in its
      // first state.
      if (layer.defaultState < 0) {
        logError("{}: layer '{}' names default state '{}', which it does not have", w.at(l), layer.name, text(l, "default"));
        layer.defaultState = 0;
      }
    }
    for (pugi::xml_node t : l.children("transition")) {
      AnimatorTransition tr;
      const std::string_view from = text(t, "from");
      // A missing, blank or "*" source means the transition may start from any state.
      tr.from = from.empty() || from == "*" ? kAnyState : layer.findState(from);
      tr.to = layer.findState(text(t, "to"));
      // The middle test covers the case where findState's "not found" number equals kAnyState:
      // without it a misspelt source would quietly become a transition from any state. Only a
      // blank source or "*" may give kAnyState.
      if ((tr.from < 0 && tr.from != kAnyState) || (tr.from == kAnyState && !from.empty() && from != "*") || tr.to < 0) {
        logError("{}: transition '{}' -> '{}' names a state layer '{}' does not have; skipped", w.at(t), from,
                 text(t, "to"), layer.name);
        continue;
      }
      // The flag depends on the attribute being there, not on its value. A bad number still turns
      // it on and keeps the default time.
      tr.hasExitTime = has(t, "exitTime");
      optional(t, "exitTime", parseFloat, tr.exitTime, w);
      optional(t, "duration", parseFloat, tr.duration, w);
      optional(t, "canTransitionToSelf", parseBool, tr.canTransitionToSelf, w);
      for (pugi::xml_node cn : t.children("condition")) {
        TransitionCondition cond;
        cond.parameter = text(cn, "parameter");
        if (auto mode = required(cn, "mode", enumParser(conditionModeNames()), w)) cond.mode = static_cast<ConditionMode>(*mode);
        else continue;
        optional(cn, "threshold", parseFloat, cond.threshold, w);
        tr.conditions.push_back(std::move(cond));
      }
      layer.transitions.push_back(std::move(tr));
    }
    c->layers.push_back(std::move(layer));
  }
  // Checks the finished controller as a whole; a refused one is not added, though its parts were
  // read.
  if (!c->validate()) {
    logError("{}: controller '{}' refused", w.at(n), *name);
    return;
  }
  lib.add(*name, c);
}

// Starts from the Standard shader and applies the attributes first, then the child elements in
// file order. A child <texture> named _MainTex therefore overrides the texture, tiling and offset
// attributes of the material itself.
void readMaterial(const pugi::xml_node& n, AssetLibrary& lib, const Where& w) {
  auto name = nameOf(n, w);
  if (!name) return;
  auto m = std::make_shared<Material>(Shader::standard(), *name);
  if (has(n, "shader") && !m->setShader(text(n, "shader")))
    logWarning("{}: material '{}' keeps shader 'Standard'", w.at(n), *name);
  // A negative queue means that the material has none of its own; writeMaterial leaves such a
  // queue out.
  int queue = -1;
  optional(n, "renderQueue", parseInt, queue, w);
  m->setRenderQueue(queue);
  if (has(n, "color")) {
    glm::vec4 c = m->color();
    optional(n, "color", parseColor, c, w);
    m->setColor(c);
  }
  // Serves the material element and its <texture> children, which name the texture in different
  // attributes. An unknown texture only gives a warning, and the tiling and offset are still
  // applied.
  auto textureSlot = [&](const pugi::xml_node& e, std::string_view slot, const char* attrName) {
    if (has(e, attrName)) {
      auto t = lib.findTexture(text(e, attrName));
      if (t) m->setTexture(slot, t);
      else logWarning("{}: material '{}': no texture named '{}'", w.at(e), *name, text(e, attrName));
    }
    // Starts from the slot's current scale, so a bad value writes the same scale back.
    glm::vec2 v = m->getTextureScale(slot);
    if (has(e, "tiling")) {
      optional(e, "tiling", parseVec2, v, w);
      m->setTextureScale(slot, v);
    }
    v = m->getTextureOffset(slot);
    if (has(e, "offset")) {
      optional(e, "offset", parseVec2, v, w);
      m->setTextureOffset(slot, v);
    }
  };
  textureSlot(n, "_MainTex", "texture");
  for (pugi::xml_node e : n.children()) {
    const std::string_view kind = e.name();
    const std::string_view prop = text(e, "name");
    if (prop.empty()) {
      logWarning("{}: <{}> of material '{}' without a name; ignored", w.at(e), kind, *name);
      continue;
    }
    if (kind == "float") {
      float f = 0;
      if (auto v = required(e, "value", parseFloat, w)) f = *v;
      else continue;
      m->setFloat(prop, f);
    } else if (kind == "color" || kind == "vector") {
      // Both sides of the ?: must have one function type, so parseColor and parseVec4 need to keep
      // the same signature.
      auto v = required(e, "value", kind == "color" ? parseColor : parseVec4, w);
      if (!v) continue;
      if (kind == "color") m->setColor(prop, *v);
      else m->setVector(prop, *v);
    } else if (kind == "texture") {
      textureSlot(e, prop, "value");
    } else {
      logWarning("{}: unknown element <{}> in material '{}'; ignored", w.at(e), kind, *name);
    }
  }
  lib.add(*name, m);
}

}  // namespace

// The order of calls matters, not the order of kinds in the file. Sprites look up textures, and
// materials look up textures, render textures and shaders while they are being read, so anything
// read too late would be reported as missing.
void readAssets(const pugi::xml_node& root, AssetLibrary& library, const FileReader& files, const Where& w) {
  for (pugi::xml_node n : root.children("shader")) readShader(n, w);
  for (pugi::xml_node n : root.children("texture")) readTexture(n, library, files, w);
  for (pugi::xml_node n : root.children("renderTexture")) readRenderTexture(n, library, w);
  for (pugi::xml_node n : root.children("sprite")) readSprite(n, library, w);
  for (pugi::xml_node n : root.children("mesh")) readMesh(n, library, w);
  for (pugi::xml_node n : root.children("clip")) readClip(n, library, w);
  for (pugi::xml_node n : root.children("avatar")) readAvatar(n, library, w);
  for (pugi::xml_node n : root.children("controller")) readController(n, library, w);
  for (pugi::xml_node n : root.children("material")) readMaterial(n, library, w);
}

// --- writing -------------------------------------------------------------------

namespace {
// Adds a new attribute every time and doesn't look for an old one, so call it once per name on a
// node. The node is passed by value because a pugixml node is only a handle to the document.
void set(pugi::xml_node n, const char* name, const std::string& value) { n.append_attribute(name).set_value(value.c_str()); }

// Leaves out Bilinear, Repeat and 1. The reader sets nothing for a missing attribute, so a new
// texture must start with these values for a saved one to come back the same.
void writeSampling(pugi::xml_node n, const Texture& t) {
  if (t.filterMode != FilterMode::Bilinear) set(n, "filter", std::string(filterNames().nameOf(static_cast<int>(t.filterMode))));
  if (t.wrapMode != TextureWrap::Repeat) set(n, "wrap", std::string(wrapNames().nameOf(static_cast<int>(t.wrapMode))));
  if (t.anisoLevel != 1) set(n, "anisoLevel", std::to_string(t.anisoLevel));
}

// Flattens the vectors in the order readVectors expects. An empty array writes no element, and the
// reader then leaves that array unset.
template <class V, int N>
void writeVectors(pugi::xml_node parent, const char* name, const std::vector<V>& v) {
  if (v.empty()) return;
  std::vector<float> f;
  f.reserve(v.size() * N);
  for (const V& x : v)
    for (int k = 0; k < N; ++k) f.push_back(x[k]);
  parent.append_child(name).text().set(formatFloats(f).c_str());
}
}  // namespace

void writeShader(pugi::xml_node parent, const Shader& shader) {
  pugi::xml_node n = parent.append_child("shader");
  set(n, "name", shader.name());
  set(n, "queue", std::to_string(shader.renderQueue()));
  for (const ShaderProperty& p : shader.properties()) {
    pugi::xml_node e = n.append_child("property");
    set(e, "name", p.name);
    set(e, "type", std::string(propertyTypeNames().nameOf(static_cast<int>(p.type))));
    // A float default of 0 is left out. Colours and vectors are written with all four components,
    // so the reader's rule for three-number colours doesn't touch a saved alpha. Texture
    // properties get no default.
    if (p.type == ShaderPropertyType::Float && p.defaultValue.x != 0) set(e, "default", formatFloat(p.defaultValue.x));
    else if (p.type == ShaderPropertyType::Color || p.type == ShaderPropertyType::Vector) set(e, "default", formatVec4(p.defaultValue));
  }
}

void writeTexture(pugi::xml_node parent, const std::string& key, const Texture& texture) {
  // Tested first because what follows takes any other texture for a Texture2D.
  if (const auto* rt = dynamic_cast<const RenderTexture*>(&texture)) {
    pugi::xml_node n = parent.append_child("renderTexture");
    set(n, "name", key);
    set(n, "width", std::to_string(rt->width()));
    set(n, "height", std::to_string(rt->height()));
    if (rt->depthBits != 24) set(n, "depth", std::to_string(rt->depthBits));
    if (rt->antiAliasing != 1) set(n, "antiAliasing", std::to_string(rt->antiAliasing));
    writeSampling(n, *rt);
    return;
  }
  // This cast is not checked: a texture that is not a RenderTexture must be a Texture2D, so a new
  // kind of texture needs its own branch above.
  const auto& t = static_cast<const Texture2D&>(texture);
  pugi::xml_node n = parent.append_child("texture");
  set(n, "name", key);
  // With a source file only its name is saved, so pixels changed in memory are not. Without one
  // the pixels are embedded as PNG. Either way the size comes back from the image, so no width or
  // height is written.
  if (!t.sourceFile.empty()) set(n, "file", t.sourceFile);
  else set(n, "png", base64Encode(t.encodeToPng()));
  writeSampling(n, t);
}

// textureKey must be the name the texture itself is written under, since readSprite finds it by
// that. The sprite holds its pivot in pixels and the file holds a fraction: 32, 16 in a 64 by 64
// rect is written as 0.5 0.25.
void writeSprite(pugi::xml_node parent, const std::string& key, const Sprite& sprite, const std::string& textureKey) {
  pugi::xml_node n = parent.append_child("sprite");
  set(n, "name", key);
  set(n, "texture", textureKey);
  const RectF& r = sprite.rect();
  set(n, "rect", formatVec4({r.x, r.y, r.width, r.height}));
  set(n, "pivot", formatVec2(sprite.pivot() / glm::vec2(r.width, r.height)));
  if (sprite.pixelsPerUnit() != 100.0f) set(n, "pixelsPerUnit", formatFloat(sprite.pixelsPerUnit()));
}

void writeMesh(pugi::xml_node parent, const std::string& key, const Mesh& mesh) {
  pugi::xml_node n = parent.append_child("mesh");
  set(n, "name", key);
  writeVectors<glm::vec3, 3>(n, "vertices", mesh.vertices());
  writeVectors<glm::vec3, 3>(n, "normals", mesh.normals());
  writeVectors<glm::vec2, 2>(n, "uv", mesh.uv());
  if (!mesh.boneWeights().empty()) {
    std::vector<float> f;
    // Four indices and then four weights per vertex, the order readMesh takes them in. Indices
    // pass through float, which is exact for whole numbers up to 16777216.
    for (const BoneWeight& b : mesh.boneWeights()) {
      for (int i : b.bones) f.push_back(static_cast<float>(i));
      for (float x : b.weights) f.push_back(x);
    }
    n.append_child("boneWeights").text().set(formatFloats(f).c_str());
  }
  if (!mesh.bindPoses().empty()) {
    std::vector<float> f;
    for (const glm::mat4& m : mesh.bindPoses())
      for (int k = 0; k < 16; ++k) f.push_back(m[k / 4][k % 4]);
    n.append_child("bindPoses").text().set(formatFloats(f).c_str());
  }
  // A single submesh takes the short <triangles> form. Otherwise each gets its own element, in
  // order, because the reader numbers submeshes by position.
  if (mesh.subMeshCount() == 1) {
    n.append_child("triangles").text().set(formatInts(mesh.triangles(0)).c_str());
  } else {
    for (int s = 0; s < mesh.subMeshCount(); ++s) n.append_child("submesh").text().set(formatInts(mesh.triangles(s)).c_str());
  }
}

void writeClip(pugi::xml_node parent, const std::string& key, const AudioClip& clip) {
  pugi::xml_node n = parent.append_child("clip");
  set(n, "name", key);
  set(n, "length", formatFloat(clip.length));
  // The reader has no numbers of its own for these two; a missing one falls back to what AudioClip
  // starts with.
  if (clip.frequency != 44100) set(n, "frequency", std::to_string(clip.frequency));
  if (clip.channels != 1) set(n, "channels", std::to_string(clip.channels));
}

void writeAvatar(pugi::xml_node parent, const std::string& key, const Avatar& avatar) {
  pugi::xml_node n = parent.append_child("avatar");
  set(n, "name", key);
  for (const auto& [bone, object] : avatar.bones) {
    pugi::xml_node b = n.append_child("bone");
    set(b, "human", std::string(humanBoneNames().nameOf(static_cast<int>(bone))));
    set(b, "object", object);
  }
}

void writeController(pugi::xml_node parent, const std::string& key, const AnimatorController& c) {
  pugi::xml_node n = parent.append_child("controller");
  set(n, "name", key);
  for (const AnimatorParameter& p : c.parameters) {
    pugi::xml_node e = n.append_child("parameter");
    set(e, "name", p.name);
    set(e, "type", std::string(animatorParameterTypeNames().nameOf(static_cast<int>(p.type))));
    // Bool defaults are written as numbers as well, which readController accepts.
    if (p.defaultValue != 0) set(e, "default", formatFloat(p.defaultValue));
  }
  for (const AnimatorLayer& l : c.layers) {
    pugi::xml_node e = n.append_child("layer");
    set(e, "name", l.name);
    if (l.weight != 1.0f) set(e, "weight", formatFloat(l.weight));
    // Index 0 is left out as the usual start state, and an index outside the list is not written,
    // so the lookup below stays in range.
    if (l.defaultState > 0 && l.defaultState < static_cast<int>(l.states.size()))
      set(e, "default", l.states[static_cast<size_t>(l.defaultState)].name);
    for (const AnimatorState& s : l.states) {
      pugi::xml_node se = e.append_child("state");
      set(se, "name", s.name);
      set(se, "length", formatFloat(s.length));
      if (s.speed != 1.0f) set(se, "speed", formatFloat(s.speed));
      if (s.loop) set(se, "loop", "true");
      if (!s.tag.empty()) set(se, "tag", s.tag);
    }
    // Indices turn back into state names here, without a range check: from must be kAnyState or a
    // valid index, and to must be a valid index. State names should be unique within a layer,
    // since the reader finds the state again by name alone.
    for (const AnimatorTransition& t : l.transitions) {
      pugi::xml_node te = e.append_child("transition");
      set(te, "from", t.from == kAnyState ? std::string("*") : l.states[static_cast<size_t>(t.from)].name);
      set(te, "to", l.states[static_cast<size_t>(t.to)].name);
      // Written even when the time is 0, because the attribute's presence is what turns
      // hasExitTime on when read.
      if (t.hasExitTime) set(te, "exitTime", formatFloat(t.exitTime));
      if (t.duration != 0) set(te, "duration", formatFloat(t.duration));
      if (t.canTransitionToSelf) set(te, "canTransitionToSelf", "true");
      for (const TransitionCondition& cond : t.conditions) {
        pugi::xml_node ce = te.append_child("condition");
        set(ce, "parameter", cond.parameter);
        set(ce, "mode", std::string(conditionModeNames().nameOf(static_cast<int>(cond.mode))));
        if (cond.threshold != 0) set(ce, "threshold", formatFloat(cond.threshold));
      }
    }
  }
}

void writeMaterial(pugi::xml_node parent, const std::string& key, const Material& m,
                   const std::function<std::string(const std::shared_ptr<Texture>&)>& textureKey) {
  pugi::xml_node n = parent.append_child("material");
  set(n, "name", key);
  // Standard is left out because readMaterial starts from it.
  if (m.shader() && m.shader()->name() != "Standard") set(n, "shader", m.shader()->name());
  if (m.customRenderQueue() >= 0) set(n, "renderQueue", std::to_string(m.customRenderQueue()));
  const MaterialValues& v = m.values();
  for (const auto& [name, f] : v.floats()) {
    pugi::xml_node e = n.append_child("float");
    set(e, "name", name);
    set(e, "value", formatFloat(f));
  }
  for (const auto& [name, c] : v.vectors()) {
    // Colours and vectors share one map, so the shader's property type decides the element. A name
    // the shader doesn't know, or a material without a shader, is written as a colour.
    const ShaderProperty* p = m.shader() ? m.shader()->findProperty(name) : nullptr;
    const bool isVector = p && p->type == ShaderPropertyType::Vector;
    pugi::xml_node e = n.append_child(isVector ? "vector" : "color");
    set(e, "name", name);
    set(e, "value", formatVec4(c));
  }
  for (const auto& [name, slot] : v.textures()) {
    pugi::xml_node e = n.append_child("texture");
    set(e, "name", name);
    // A slot without a texture still gets its element, so its tiling and offset are not lost.
    if (slot.texture) set(e, "value", textureKey(slot.texture));
    if (slot.scale != glm::vec2(1.0f)) set(e, "tiling", formatVec2(slot.scale));
    if (slot.offset != glm::vec2(0.0f)) set(e, "offset", formatVec2(slot.offset));
  }
}

}  // namespace eng::scene_file
