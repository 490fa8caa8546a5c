/*
 * Turns the asset elements of a parsed scene document into engine objects and puts them in an
 * AssetLibrary, except shaders, which are registered through Shader::define. readAssets runs one
 * pass per element kind, and later passes look up what earlier ones stored: sprites need textures,
 * materials need shaders and textures. Where travels along with every reader to give log messages
 * their source position. The readers return nothing to the caller, so an element that cannot be
 * used is simply absent from the library afterwards.
 */
#include "engine/scene_file/assets_xml.h"

#include "engine/audio/sound_decode.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/render/primitives.h"
#include "engine/scene_file/text_values.h"
#include "engine/scene_file/xml_helpers.h"

#include <algorithm>
#include <cmath>

namespace eng::scene_file {

// Gives the 1-based line of a node, or 0 when its offset is unknown or lies outside the text. The
// table of line starts is built on the first call that needs it and then reused, so the text must
// stay the same for the life of this object.
int Where::line(const pugi::xml_node& node) const {
  const ptrdiff_t offset = node.offset_debug();
  if (offset < 0 || static_cast<size_t>(offset) > text_.size()) return 0;
  if (lineStarts_.empty()) {
    lineStarts_.push_back(0);
    for (size_t i = 0; i < text_.size(); ++i)
      if (text_[i] == '\n') lineStarts_.push_back(i + 1);
  }
  const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), static_cast<size_t>(offset));
  return static_cast<int>(after - lineStarts_.begin());
}

// Falls back to the bare source name when line() returns 0, so a message never shows a made-up
// line number.
std::string Where::at(const pugi::xml_node& node) const {
  const int n = line(node);
  return n > 0 ? fmt::format("{}:{}", source_, n) : source_;
}

namespace {

using namespace xml;

// An empty result tells the caller to drop the element; the error is already logged here, so
// callers return without a message of their own.
std::optional<std::string> nameOf(const pugi::xml_node& n, const Where& w) {
  if (text(n, "name").empty()) {
    logError("{}: <{}> without a name; skipped", w.at(n), n.name());
    return std::nullopt;
  }
  return std::string(text(n, "name"));
}

// Shared by both texture kinds. An attribute that is absent leaves the texture's current setting
// alone; filter and wrap go through a local that starts from that setting and is assigned back
// only when the attribute is there.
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

// Shaders do not enter the library: they are defined by name, and readMaterial later picks them by
// that name through setShader. A property without a name or a valid type is left out while the
// rest of the shader is still defined.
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
    if (sp.name.empty() || !type) continue;
    sp.type = static_cast<ShaderPropertyType>(*type);
    if (has(p, "default")) {
      auto f = parseFloatList(text(p, "default"));
      // One to four numbers fill the leading components, so "0.5" sets component 0 and the others
      // keep their initial values. An empty, unreadable or longer list only costs the default, not
      // the property.
      if (!f || f->empty() || f->size() > 4) logWarning("{}: bad default '{}'; ignored", w.at(p), text(p, "default"));
      else
        for (size_t i = 0; i < f->size(); ++i) sp.defaultValue[static_cast<int>(i)] = (*f)[i];
      // A colour given as three numbers is made opaque: "1 0 0" becomes (1, 0, 0, 1). A Vector
      // with three numbers keeps its initial fourth component.
      if (f && f->size() == 3 && sp.type == ShaderPropertyType::Color) sp.defaultValue.a = 1.0f;
    }
    props.push_back(std::move(sp));
  }
  Shader::define(*name, queue, std::move(props));
}

// The pixels come from embedded base64 data, from a file, or from a width and height with an
// optional fill colour. When both png and file are given, the embedded data is decoded and the
// file is only remembered as the source.
void readTexture(const pugi::xml_node& n, AssetLibrary& lib, const FileReader& files, const Where& w) {
  auto name = nameOf(n, w);
  if (!name) return;
  std::shared_ptr<Texture2D> tex;
  if (has(n, "file") || has(n, "png")) {
    std::optional<std::vector<uint8_t>> bytes;
    if (has(n, "png")) {
      bytes = base64Decode(n.attribute("png").as_string());
      if (!bytes) logError("{}: texture '{}' has broken base64 image data; skipped", w.at(n), *name);
    } else {
      // The reader callback may be empty; that counts as a file that could not be read.
      bytes = files ? files(text(n, "file")) : std::nullopt;
      if (!bytes) logError("{}: texture '{}': file '{}' could not be read; skipped", w.at(n), *name, text(n, "file"));
    }
    if (!bytes) return;
    // The size is not known from the XML on this path, so the texture starts at 1x1 and loadImage
    // supplies the picture. If decoding fails, the function returns before add and the name stays
    // free.
    tex = std::make_shared<Texture2D>(1, 1);
    tex->name = *name;
    if (!tex->loadImage(*bytes)) return;
    // The path is kept so that writeTexture can refer to the file again instead of embedding the
    // pixels.
    if (has(n, "file")) tex->sourceFile = text(n, "file");
  } else {
    auto w_ = required(n, "width", parseInt, w);
    auto h_ = required(n, "height", parseInt, w);
    if (!w_ || !h_) return;
    TextureFormat format = TextureFormat::RGBA32;
    optional(n, "format", enumParser(formatNames()), format, w);
    tex = std::make_shared<Texture2D>(*w_, *h_, format);
    tex->name = *name;
    if (has(n, "fill")) {
      glm::vec4 c(0.0f);
      optional(n, "fill", parseColor, c, w);
      tex->fill(c);
    }
  }
  // Sampling is applied after the branches meet, so it works the same for loaded and for blank
  // textures.
  readSampling(n, *tex, w);
  lib.add(*name, tex);
}

// Name, width and height are all read before the check, so each is examined even when another one
// is missing.
void readRenderTexture(const pugi::xml_node& n, AssetLibrary& lib, const Where& w) {
  auto name = nameOf(n, w);
  auto width = required(n, "width", parseInt, w);
  auto height = required(n, "height", parseInt, w);
  if (!name || !width || !height) return;
  // A depth of 24 is the implied value; writeTexture leaves the attribute out for exactly this
  // number, so the two must change together.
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
  // Only a Texture2D will do here, from this library or its fallbacks; a render texture of that
  // name is not found. The texture pass must already have run.
  auto tex = lib.find<Texture2D>(text(n, "texture"));
  if (!tex) {
    logError("{}: sprite '{}': no texture named '{}'; skipped", w.at(n), *name, text(n, "texture"));
    return;
  }
  // Without a rect the sprite covers the whole texture: 64 by 32 pixels gives (0, 0, 64, 32). The
  // rect is in pixels, while the pivot is a fraction of the rect, with 0.5 as its middle.
  glm::vec4 r(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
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

// Splits the element's text into groups of N numbers. With N = 3, six numbers give two vectors,
// while seven are refused as a whole, since a partial group would mean the data is damaged.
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

// The numbers are cast straight to PrimitiveType in readParts, so they have to match that enum's
// values.
const EnumTable& primitiveNames() {
  static const EnumTable t{{"Plane", 0}, {"Cube", 1}, {"Sphere", 2}, {"Cylinder", 3}, {"Capsule", 4}};
  return t;
}

// <part shape="Cube" position=".." rotation=".." scale=".." bone="0" submesh="0"/>: a
// built-in primitive placed in the mesh. With a bone, its vertices follow that
// bone alone and are given in the bone's own space (the bind pose of a bone
// no <bindPoses> names is the identity), so a body's garment is written
// piece by piece on its bones.
bool readParts(const pugi::xml_node& n, Mesh& mesh, const Where& w) {
  // These arrays grow side by side, one entry per vertex, across all parts; only normals can fall
  // behind, when a primitive has none. A bad part is skipped and turns the result false, but the
  // remaining parts are still read so that their errors are logged too.
  std::vector<glm::vec3> vertices, normals;
  std::vector<glm::vec2> uv;
  std::vector<BoneWeight> weights;
  std::vector<std::vector<int>> subs;
  int maxBone = -1;
  bool ok = true;
  for (pugi::xml_node part : n.children("part")) {
    auto shape = required(part, "shape", enumParser(primitiveNames()), w);
    if (!shape) {
      ok = false;
      continue;
    }
    glm::vec3 position(0.0f), rotation(0.0f), scale(1.0f);
    int bone = -1, sub = 0;
    optional(part, "position", parseVec3, position, w);
    optional(part, "rotation", parseVec3, rotation, w);
    optional(part, "scale", parseVec3, scale, w);
    optional(part, "bone", parseInt, bone, w);
    optional(part, "submesh", parseInt, sub, w);
    // A bone of -1 means that the part follows none. The upper limits also bound the arrays sized
    // from these numbers below: at most 64 submeshes and 255 bind poses.
    if (sub < 0 || sub > 63 || bone < -1 || bone > 254) {
      logError("{}: <part> submesh {} or bone {} out of range", w.at(part), sub, bone);
      ok = false;
      continue;
    }
    const Mesh& source = *primitiveMesh(static_cast<PrimitiveType>(*shape));
    const glm::mat4 m = trs(position, quatFromEuler(rotation), scale);
    // Normals need the inverse transpose to stay perpendicular under uneven scale: with scale (2,
    // 1, 1) a normal's x is halved, not doubled, and normalizing then restores its length.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    // The primitive's indices count from its own first vertex, so they are shifted by what is
    // already collected. After a first part of 24 vertices, index 0 of the next part becomes 24.
    const int base = static_cast<int>(vertices.size());
    for (size_t i = 0; i < source.vertices().size(); ++i) {
      vertices.push_back(glm::vec3(m * glm::vec4(source.vertices()[i], 1.0f)));
      if (i < source.normals().size()) normals.push_back(normalizeSafe(nm * source.normals()[i]));
      uv.push_back(i < source.uv().size() ? source.uv()[i] : glm::vec2(0.0f));
      BoneWeight bw;
      // A part without a bone is tied to bone 0. That matters only when another part names a bone,
      // because otherwise the weights are never handed to the mesh.
      bw.bones[0] = std::max(bone, 0);
      bw.weights[0] = 1.0f;
      weights.push_back(bw);
    }
    // Submesh numbers may skip: if the first part asks for 2, slots 0 and 1 are created empty and
    // stay so unless later parts fill them.
    if (static_cast<int>(subs.size()) <= sub) subs.resize(static_cast<size_t>(sub) + 1);
    for (int index : source.triangles()) subs[static_cast<size_t>(sub)].push_back(base + index);
    maxBone = std::max(maxBone, bone);
  }
  // No vertices means either no <part> at all, which is fine and leaves the mesh untouched, or
  // only bad parts, which ok already records as false.
  if (vertices.empty()) return ok;
  mesh.setVertices(std::move(vertices));
  // Normals are matched to vertices by index, so they are used only if every vertex got one; a
  // single primitive without them would shift all that follow.
  if (normals.size() == mesh.vertices().size()) mesh.setNormals(std::move(normals));
  mesh.setUv(std::move(uv));
  if (maxBone >= 0) {
    mesh.setBoneWeights(std::move(weights));
    // Bones are numbered from 0, so a highest bone of 3 needs four matrices. readMesh may replace
    // them afterwards from <bindPoses>.
    mesh.setBindPoses(std::vector<glm::mat4>(static_cast<size_t>(maxBone) + 1, glm::mat4(1.0f)));
  }
  mesh.setSubMeshCount(static_cast<int>(subs.size()));
  // setTriangles stands to the left of && so that it runs for each submesh even after an earlier
  // failure.
  for (size_t k = 0; k < subs.size(); ++k) ok = mesh.setTriangles(std::move(subs[k]), static_cast<int>(k)) && ok;
  return ok;
}

// Parts are built first, then explicit elements replace the arrays they name, so a mesh can mix
// both. Errors gather in ok instead of returning at once, which logs the problems of the whole
// mesh in one run; the mesh is added only if nothing failed.
void readMesh(const pugi::xml_node& n, AssetLibrary& lib, const Where& w) {
  auto name = nameOf(n, w);
  if (!name) return;
  auto mesh = std::make_shared<Mesh>(*name);
  bool ok = readParts(n, *mesh, w);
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
    // Each vertex takes eight numbers, four indices and then four weights: "0 1 0 0 0.7 0.3 0 0"
    // means bone 0 at 0.7 and bone 1 at 0.3.
    if (!f || f->size() % 8 != 0) {
      logError("{}: <boneWeights> needs 4 bone indices and 4 weights per vertex", w.at(e));
      ok = false;
    } else {
      std::vector<BoneWeight> bw;
      for (size_t i = 0; i < f->size(); i += 8) {
        BoneWeight b;
        for (size_t k = 0; k < 4; ++k) {
          // Indices and weights share one list of floats, so the indices are cast back to whole
          // numbers here.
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
        // glm indexes the column first, so number 13 of a group lands in m[3][1], the y of the
        // translation. writeMesh uses the same formula, and the two have to agree.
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
  // Triangles come after the vertices because they index into them, and setTriangles may refuse
  // the list; its result decides whether the mesh is kept.
  if (auto e = n.child("triangles")) {
    auto t = readTris(e);
    ok = t && mesh->setTriangles(std::move(*t)) && ok;
  }
  const auto subs = n.children("submesh");
  // The <submesh> elements are counted in advance because the mesh needs its submesh count before
  // triangles can be set by index. Their position in the file is their index.
  const int subCount = static_cast<int>(std::distance(subs.begin(), subs.end()));
  if (subCount > 0) {
    mesh->setSubMeshCount(subCount);
    int k = 0;
    for (pugi::xml_node e : subs) {
      auto t = readTris(e);
      ok = t && mesh->setTriangles(std::move(*t), k) && ok;
      ++k;
    }
  }
  // This runs last because it needs the final vertices and triangles; it takes precedence over
  // normals from <normals> or from parts.
  if (n.attribute("recalculateNormals").as_bool()) mesh->recalculateNormals();
  if (!ok) {
    logError("{}: mesh '{}' has bad data; skipped", w.at(n), *name);
    return;
  }
  lib.add(*name, mesh);
}

// A clip is its sound file (WAV or Ogg Vorbis), or only a length. A file that
// cannot be read or decoded leaves a silent clip of the stated length (0 without one).
void readClip(const pugi::xml_node& n, AssetLibrary& lib, const FileReader& files, const Where& w) {
  auto name = nameOf(n, w);
  if (!name) return;
  if (has(n, "file")) {
    const std::string file(text(n, "file"));
    // An empty callback gives no bytes, just like an unreadable file, and both end in the silent
    // clip below. The name therefore still resolves for whatever refers to this clip.
    const std::optional<std::vector<uint8_t>> bytes = files ? files(file) : std::nullopt;
    std::shared_ptr<AudioClip> clip = bytes ? clipFromSoundFile(*name, *bytes) : nullptr;
    if (!clip) {
      logError("{}: clip '{}': file '{}' {}; it plays as silence", w.at(n), *name, file,
               bytes ? "does not decode" : "could not be read");
      clip = std::make_shared<AudioClip>(*name, 0.0f);
      optional(n, "length", parseFloat, clip->length, w);
      // std::max alone would not do: with a NaN as its first argument it returns the NaN. Infinite
      // and NaN lengths become 0, and so do negative ones.
      clip->length = std::isfinite(clip->length) ? std::max(clip->length, 0.0f) : 0.0f;
    }
    clip->sourceFile = file;
    lib.add(*name, clip);
    return;
  }
  auto length = required(n, "length", parseFloat, w);
  if (!length) return;
  auto clip = std::make_shared<AudioClip>(*name, std::isfinite(*length) ? std::max(*length, 0.0f) : 0.0f);
  optional(n, "frequency", parseInt, clip->frequency, w);
  optional(n, "channels", parseInt, clip->channels, w);
  lib.add(*name, clip);
}

// Pairs human bones with the names of scene objects; the names are stored as text and not looked
// up here. A bad <bone> is dropped by itself, and the avatar is added with whatever is left.
void readAvatar(const pugi::xml_node& n, AssetLibrary& lib, const Where& w) {
  auto name = nameOf(n, w);
  if (!name) return;
  auto avatar = std::make_shared<Avatar>();
  avatar->name = *name;
  for (pugi::xml_node b : n.children("bone")) {
    auto bone = required(b, "human", enumParser(humanBoneNames()), w);
    if (!bone || text(b, "object").empty()) {
      if (bone) logError("{}: <bone> needs 'object'; skipped", w.at(b));
      continue;
    }
    avatar->bones.emplace_back(static_cast<HumanBone>(*bone), std::string(text(b, "object")));
  }
  lib.add(*name, std::shared_ptr<Avatar>(avatar));
}

// <curve bone="RightArm" times="0 0.5 1" rotations="p y r  p y r  p y r" positions="x y z ..."/>:
// Euler degrees and position offsets from the bone's rest pose, one per time.
std::optional<BoneCurve> readCurve(const pugi::xml_node& n, const Where& w) {
  BoneCurve c;
  c.bone = text(n, "bone");
  auto times = parseFloatList(text(n, "times"));
  auto rotations = parseFloatList(text(n, "rotations"));
  auto positions = parseFloatList(text(n, "positions"));
  const size_t keys = times ? times->size() : 0;
  // Each channel is either empty or has three numbers per time: three times need nine rotation
  // numbers or none. The loops below read i + 1 and i + 2 without a check and rely on this.
  const bool fits = times && rotations && positions && (rotations->empty() || rotations->size() == keys * 3) &&
                    (positions->empty() || positions->size() == keys * 3);
  if (c.bone.empty() || keys == 0 || !fits) {
    logError("{}: <curve> needs a bone, times and three rotation or position numbers per time; skipped", w.at(n));
    return std::nullopt;
  }
  c.times = std::move(*times);
  for (size_t i = 0; i < rotations->size(); i += 3)
    c.rotations.push_back(quatFromEuler((*rotations)[i], (*rotations)[i + 1], (*rotations)[i + 2]));
  for (size_t i = 0; i < positions->size(); i += 3)
    c.positions.emplace_back((*positions)[i], (*positions)[i + 1], (*positions)[i + 2]);
  return c;
}

// The order inside a layer matters: states are read before the default and the transitions,
// because both are stored as indices found by state name.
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
      // For types other than Float and Int, a word that parseBool accepts is stored as 1 or 0, so
      // "true" becomes 1.0. Everything else is read as a number.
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
        continue;
      }
      optional(s, "length", parseFloat, st.length, w);
      optional(s, "speed", parseFloat, st.speed, w);
      optional(s, "loop", parseBool, st.loop, w);
      st.tag = text(s, "tag");
      for (pugi::xml_node cv : s.children("curve")) {
        if (auto curve = readCurve(cv, w)) st.curves.push_back(std::move(*curve));
      }
      layer.states.push_back(std::move(st));
    }
    if (has(l, "default")) {
      // findState gives a negative index for an unknown name; that is logged and the layer starts
      // in its first state instead.
      layer.defaultState = layer.findState(text(l, "default"));
      if (layer.defaultState < 0) {
        logError("{}: layer '{}' names default state '{}', which it does not have", w.at(l), layer.name, text(l, "default"));
        layer.defaultState = 0;
      }
    }
    for (pugi::xml_node t : l.children("transition")) {
      AnimatorTransition tr;
      const std::string_view from = text(t, "from");
      // An empty or "*" source means that the transition may start from any state.
      tr.from = from.empty() || from == "*" ? kAnyState : layer.findState(from);
      tr.to = layer.findState(text(t, "to"));
      // The text of from is tested besides the index, because a failed lookup may give the same
      // number as kAnyState. Without that, a misspelt source state would turn into a transition
      // from everywhere.
      if ((tr.from < 0 && tr.from != kAnyState) || (tr.from == kAnyState && !from.empty() && from != "*") || tr.to < 0) {
        logError("{}: transition '{}' -> '{}' names a state layer '{}' does not have; skipped", w.at(t), from,
                 text(t, "to"), layer.name);
        continue;
      }
      // The attribute's presence alone switches the exit time on, so exitTime="0" differs from
      // leaving it out.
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
  // The controller is checked as a whole once everything is in place, and a refused one never
  // reaches the library.
  if (!c->validate()) {
    logError("{}: controller '{}' refused", w.at(n), *name);
    return;
  }
  lib.add(*name, c);
}

// Starts from the Standard shader and lays the element's settings over it, so a material whose
// shader or texture is not found is still added, with a warning.
void readMaterial(const pugi::xml_node& n, AssetLibrary& lib, const Where& w) {
  auto name = nameOf(n, w);
  if (!name) return;
  auto m = std::make_shared<Material>(Shader::standard(), *name);
  if (has(n, "shader") && !m->setShader(text(n, "shader")))
    logWarning("{}: material '{}' keeps shader 'Standard'", w.at(n), *name);
  // -1 stands for no queue of its own; writeMaterial writes the attribute only for values from 0
  // up.
  int queue = -1;
  optional(n, "renderQueue", parseInt, queue, w);
  m->setRenderQueue(queue);
  if (has(n, "color")) {
    glm::vec4 c = m->color();
    optional(n, "color", parseColor, c, w);
    m->setColor(c);
  }
  // Serves both the material element itself, where the texture is in "texture", and its <texture>
  // children, where it is in "value". A texture that is not found does not stop tiling and offset
  // from being applied.
  auto textureSlot = [&](const pugi::xml_node& e, std::string_view slot, const char* attrName) {
    if (has(e, attrName)) {
      auto t = lib.findTexture(text(e, attrName));
      if (t) m->setTexture(slot, t);
      else logWarning("{}: material '{}': no texture named '{}'", w.at(e), *name, text(e, attrName));
    }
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
  // The short form on the element comes first, so a <texture name="_MainTex"> child can still
  // override it.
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

// Going by kind rather than by document order lets a <sprite> stand before its <texture> in the
// file. Within a kind, document order holds and the first of two equal names is kept, because
// add() refuses the second.
void readAssets(const pugi::xml_node& root, AssetLibrary& library, const FileReader& files, const Where& w) {
  for (pugi::xml_node n : root.children("shader")) readShader(n, w);
  for (pugi::xml_node n : root.children("texture")) readTexture(n, library, files, w);
  for (pugi::xml_node n : root.children("renderTexture")) readRenderTexture(n, library, w);
  for (pugi::xml_node n : root.children("sprite")) readSprite(n, library, w);
  for (pugi::xml_node n : root.children("mesh")) readMesh(n, library, w);
  for (pugi::xml_node n : root.children("clip")) readClip(n, library, files, w);
  for (pugi::xml_node n : root.children("avatar")) readAvatar(n, library, w);
  for (pugi::xml_node n : root.children("controller")) readController(n, library, w);
  for (pugi::xml_node n : root.children("material")) readMaterial(n, library, w);
}

}  // namespace eng::scene_file
