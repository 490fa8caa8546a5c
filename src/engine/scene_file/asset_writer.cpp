/*
 * Writes assets as the XML elements that the asset reader takes in; each public function appends
 * one element to the parent it is given. Apart from shaders, assets are named by a key from the
 * caller, not by their own name, so a sprite's or material's texture reference must use the key
 * that texture was written under. Many values are left out when they equal what the reader assumes
 * for a missing attribute, so such a default has to change on both sides at once.
 */
#include "engine/scene_file/assets_xml.h"

#include "engine/scene_file/text_values.h"
#include "engine/scene_file/xml_helpers.h"

namespace eng::scene_file {

namespace {
using namespace xml;

// The reader leaves a new texture's settings alone when these attributes are missing, so the three
// values compared here must be the ones a texture starts with.
void writeSampling(pugi::xml_node n, const Texture& t) {
  if (t.filterMode != FilterMode::Bilinear) set(n, "filter", std::string(filterNames().nameOf(static_cast<int>(t.filterMode))));
  if (t.wrapMode != TextureWrap::Repeat) set(n, "wrap", std::string(wrapNames().nameOf(static_cast<int>(t.wrapMode))));
  if (t.anisoLevel != 1) set(n, "anisoLevel", std::to_string(t.anisoLevel));
}

// Flattens the vectors into one list, so two vec3 become six numbers, which readVectors regroups.
// An empty array gets no element at all, and the reader then leaves that array unset.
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
    // A Float default is written only when it is not zero. Colours and vectors always get all four
    // components, so the reader's rule that makes three-number colours opaque does not come into
    // play.
    if (p.type == ShaderPropertyType::Float && p.defaultValue.x != 0) set(e, "default", formatFloat(p.defaultValue.x));
    else if (p.type == ShaderPropertyType::Color || p.type == ShaderPropertyType::Vector) set(e, "default", formatVec4(p.defaultValue));
  }
}

void writeTexture(pugi::xml_node parent, const std::string& key, const Texture& texture) {
  // Anything that is not a RenderTexture is cast to Texture2D below without a check, so a further
  // kind of texture would need its own branch before that. For a render texture only the size and
  // settings are written, no pixels.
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
  const auto& t = static_cast<const Texture2D&>(texture);
  pugi::xml_node n = parent.append_child("texture");
  set(n, "name", key);
  // A texture with a source file is stored as that path; any other carries its pixels along as
  // base64 PNG, which readTexture takes from the same attribute.
  if (!t.sourceFile.empty()) set(n, "file", t.sourceFile);
  else set(n, "png", base64Encode(t.encodeToPng()));
  writeSampling(n, t);
}

void writeSprite(pugi::xml_node parent, const std::string& key, const Sprite& sprite, const std::string& textureKey) {
  pugi::xml_node n = parent.append_child("sprite");
  set(n, "name", key);
  set(n, "texture", textureKey);
  // The sprite holds its pivot in pixels but the file holds a fraction of the rect: a pivot of
  // (32, 16) in a 64 by 32 rect is written as 0.5 0.5.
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
  // Four indices and then four weights per vertex, the grouping readMesh expects. The indices pass
  // through float, which is exact for whole numbers of this size.
  if (!mesh.boneWeights().empty()) {
    std::vector<float> f;
    for (const BoneWeight& b : mesh.boneWeights()) {
      for (int i : b.bones) f.push_back(static_cast<float>(i));
      for (float x : b.weights) f.push_back(x);
    }
    n.append_child("boneWeights").text().set(formatFloats(f).c_str());
  }
  if (!mesh.bindPoses().empty()) {
    // Sixteen numbers per matrix, column by column, with the same index formula as in readMesh.
    std::vector<float> f;
    for (const glm::mat4& m : mesh.bindPoses())
      for (int k = 0; k < 16; ++k) f.push_back(m[k / 4][k % 4]);
    n.append_child("bindPoses").text().set(formatFloats(f).c_str());
  }
  // A single submesh uses the short <triangles> form. Otherwise each submesh gets an element, even
  // an empty one, because the reader numbers them by position and a gap would shift the later
  // ones.
  if (mesh.subMeshCount() == 1) {
    n.append_child("triangles").text().set(formatInts(mesh.triangles(0)).c_str());
  } else {
    for (int s = 0; s < mesh.subMeshCount(); ++s) n.append_child("submesh").text().set(formatInts(mesh.triangles(s)).c_str());
  }
}

void writeClip(pugi::xml_node parent, const std::string& key, const AudioClip& clip) {
  pugi::xml_node n = parent.append_child("clip");
  set(n, "name", key);
  // The path is enough here: the reader decodes the clip from the file, so length, frequency and
  // channels are not written.
  if (!clip.sourceFile.empty()) {
    set(n, "file", clip.sourceFile);
    return;
  }
  set(n, "length", formatFloat(clip.length));
  // The reader leaves frequency and channels as the new clip has them when these are missing, so
  // 44100 and 1 must stay equal to AudioClip's initial values.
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

// State indices are turned back into names here, and readController finds them again with
// findState. States in a layer therefore need distinct, non-empty names to come back as the same
// graph.
void writeController(pugi::xml_node parent, const std::string& key, const AnimatorController& c) {
  pugi::xml_node n = parent.append_child("controller");
  set(n, "name", key);
  for (const AnimatorParameter& p : c.parameters) {
    pugi::xml_node e = n.append_child("parameter");
    set(e, "name", p.name);
    set(e, "type", std::string(animatorParameterTypeNames().nameOf(static_cast<int>(p.type))));
    if (p.defaultValue != 0) set(e, "default", formatFloat(p.defaultValue));
  }
  for (const AnimatorLayer& l : c.layers) {
    pugi::xml_node e = n.append_child("layer");
    set(e, "name", l.name);
    if (l.weight != 1.0f) set(e, "weight", formatFloat(l.weight));
    // State 0 is the implied default and is left out; the upper bound keeps a stale index from
    // reading past the states.
    if (l.defaultState > 0 && l.defaultState < static_cast<int>(l.states.size()))
      set(e, "default", l.states[static_cast<size_t>(l.defaultState)].name);
    for (const AnimatorState& s : l.states) {
      pugi::xml_node se = e.append_child("state");
      set(se, "name", s.name);
      set(se, "length", formatFloat(s.length));
      if (s.speed != 1.0f) set(se, "speed", formatFloat(s.speed));
      if (s.loop) set(se, "loop", "true");
      if (!s.tag.empty()) set(se, "tag", s.tag);
      for (const BoneCurve& c : s.curves) {
        pugi::xml_node ce = se.append_child("curve");
        set(ce, "bone", c.bone);
        set(ce, "times", formatFloats(c.times));
        std::vector<float> f;
        // Rotations are kept as quaternions but written as Euler angles. One rotation has several
        // Euler forms, so the numbers may differ from those once read while the pose is the same.
        for (const glm::quat& q : c.rotations) {
          const glm::vec3 e = eulerFromQuat(q);
          f.insert(f.end(), {e.x, e.y, e.z});
        }
        if (!f.empty()) set(ce, "rotations", formatFloats(f));
        // The buffer is reused for the positions, so the rotation numbers have to be cleared
        // first. An empty channel gets no attribute, which readCurve accepts.
        f.clear();
        for (const glm::vec3& p : c.positions) f.insert(f.end(), {p.x, p.y, p.z});
        if (!f.empty()) set(ce, "positions", formatFloats(f));
      }
    }
    // Both indices are used directly as subscripts, so "to" must be a valid state of this layer,
    // and "from" as well unless it is kAnyState.
    for (const AnimatorTransition& t : l.transitions) {
      pugi::xml_node te = e.append_child("transition");
      set(te, "from", t.from == kAnyState ? std::string("*") : l.states[static_cast<size_t>(t.from)].name);
      set(te, "to", l.states[static_cast<size_t>(t.to)].name);
      // This follows the flag and not the value: the reader takes the attribute's presence as the
      // flag, so an exit time of 0 has to be written too.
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

// The material holds texture pointers, not names, so textureKey must return the key under which
// each texture is written or can be found on reading.
void writeMaterial(pugi::xml_node parent, const std::string& key, const Material& m,
                   const std::function<std::string(const std::shared_ptr<Texture>&)>& textureKey) {
  pugi::xml_node n = parent.append_child("material");
  set(n, "name", key);
  // Standard is what readMaterial starts from, so it needs no attribute.
  if (m.shader() && m.shader()->name() != "Standard") set(n, "shader", m.shader()->name());
  if (m.customRenderQueue() >= 0) set(n, "renderQueue", std::to_string(m.customRenderQueue()));
  const MaterialValues& v = m.values();
  for (const auto& [name, f] : v.floats()) {
    pugi::xml_node e = n.append_child("float");
    set(e, "name", name);
    set(e, "value", formatFloat(f));
  }
  for (const auto& [name, c] : v.vectors()) {
    // Colours and vectors share one store, so the shader's property type decides which element to
    // write. Without a shader or a matching property the value goes out as a color.
    const ShaderProperty* p = m.shader() ? m.shader()->findProperty(name) : nullptr;
    const bool isVector = p && p->type == ShaderPropertyType::Vector;
    pugi::xml_node e = n.append_child(isVector ? "vector" : "color");
    set(e, "name", name);
    set(e, "value", formatVec4(c));
  }
  for (const auto& [name, slot] : v.textures()) {
    pugi::xml_node e = n.append_child("texture");
    set(e, "name", name);
    // A slot without a texture is still written, since it may carry tiling or offset: a scale of
    // (2, 2) alone gives an element with only a name and a tiling.
    if (slot.texture) set(e, "value", textureKey(slot.texture));
    if (slot.scale != glm::vec2(1.0f)) set(e, "tiling", formatVec2(slot.scale));
    if (slot.offset != glm::vec2(0.0f)) set(e, "offset", formatVec2(slot.offset));
  }
}

}  // namespace eng::scene_file
