// The ten grid pieces, drawn in a piece's own upright frame in grid units
// (placed pieces stand at twice this size). Every kind but the plain wall is
// pitched -90° like a model exported with z up, which is the frame the
// ground test reads their root box in (its y and z exchanged). The shape of
// each piece is one mesh on its root, so a ghost's tint shows on all of it.
#include "survival/build_system.h"
#include "survival/floating_items.h"
#include "survival/building_templates.h"
#include "survival/template_shapes.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/renderer.h"

#include <array>
#include <cmath>

namespace {

using B = BuildableType;
using T = ItemType;

const glm::vec4 kWood{0.55f, 0.38f, 0.22f, 1};
const glm::vec4 kDarkWood{0.4f, 0.27f, 0.15f, 1};
const glm::vec4 kNet{0.3f, 0.45f, 0.35f, 1};
constexpr float kRootPitch = 270.0f;

// Assembles one piece. Callers give positions and sizes in the upright frame, and toLocal_ turns
// them into the root's frame. body() only draws and rootBox() and box() only collide, so a solid
// part needs both kinds of call. finish() comes last, because it makes the mesh from the boxes
// gathered until then.
class PieceBuilder {
 public:
  PieceBuilder(eng::Engine& engine, BuildableType kind, std::vector<ItemType> reqTypes, std::vector<int> reqCnts)
      : engine_(engine), kind_(kind) {
    root_ = engine.createTemplate(std::string(buildableTypeName(kind)));
    root_->setLayer(eng::Layers::fromName("Buildable"));
    if (kind != B::Wall) {
      root_->setLocalEulerAngles({kRootPitch, 0, 0});
      // The inverse of the root's pitch, so upright coordinates come out upright again once the
      // root is turned. For the plain wall it stays the identity.
      toLocal_ = glm::inverse(eng::quatFromEuler(glm::vec3(kRootPitch, 0, 0)));
    }
    auto* piece = root_->addComponent<Buildable>();
    piece->type = kind;
    piece->reqTypes = std::move(reqTypes);
    piece->reqCnts = std::move(reqCnts);
  }

  // A box of the piece's own shape.
  PieceBuilder& body(const glm::vec3& c, const glm::vec3& s, const glm::vec3& euler = glm::vec3(0.0f)) {
    shape_.add(c, s, euler);
    return *this;
  }
  // The root's box: what the ground test measures.
  PieceBuilder& rootBox(const glm::vec3& c, const glm::vec3& s) {
    auto* box = root_->addComponent<eng::BoxCollider>();
    box->setCenter(toLocal_ * c);
    // The quarter turn exchanges y and z and makes one of them negative, hence the abs: the
    // floor's 1 x 0.1 x 1 turns into (1, -1, 0.1) and becomes 1 x 1 x 0.1.
    box->setSize(glm::abs(toLocal_ * s));
    return *this;
  }
  // A further collider on a child of its own.
  eng::Object* box(const std::string& name, const glm::vec3& c, const glm::vec3& s,
                   const glm::vec3& euler = glm::vec3(0.0f)) {
    eng::Object* part = child(name, c, euler);
    part->addComponent<eng::BoxCollider>()->setSize(s);
    return part;
  }
  eng::Object* child(const std::string& name, const glm::vec3& c, const glm::vec3& euler = glm::vec3(0.0f)) {
    eng::Object* part = engine_.createTemplate(name, root_);
    part->setLayer(root_->layer());
    part->setLocalPosition(toLocal_ * c);
    // Cancels the root's pitch, so a child with no angles of its own stands upright in the piece.
    part->setLocalRotation(toLocal_ * eng::quatFromEuler(euler));
    return part;
  }
  // A part with its own mesh, material and collider. It stays out of the root's mesh, which lets
  // the door leaf move and the net have another colour.
  eng::Object* shown(const std::string& name, const glm::vec3& c, const glm::vec3& s, const glm::vec4& color) {
    eng::Object* part = addPrimitivePart(engine_, root_, name, eng::PrimitiveType::Cube, toLocal_ * c, s,
                                         plainMaterial(engine_, "Build" + name, color), toLocal_);
    // The part itself is scaled by s, so a unit box fits it exactly; giving s here would apply the
    // size twice.
    part->addComponent<eng::BoxCollider>()->setSize(glm::vec3(1.0f));
    return part;
  }
  eng::Object* root() const { return root_; }

  eng::Object* finish(const glm::vec4& color) {
    const std::string name(buildableTypeName(kind_));
    // The gathered boxes are turned into the root's frame only here, whereas colliders and
    // children were turned as they were added.
    root_->addComponent<eng::MeshFilter>()->setSharedMesh(shape_.finish(name, toLocal_));
    root_->addComponent<eng::MeshRenderer>()->setSharedMaterial(plainMaterial(engine_, "Build" + name, color));
    return root_;
  }

 private:
  eng::Engine& engine_;
  BuildableType kind_;
  eng::Object* root_ = nullptr;
  glm::quat toLocal_{1, 0, 0, 0};
  BoxMeshBuilder shape_;
};

eng::Object* makeFloor(eng::Engine& e) {
  PieceBuilder p(e, B::Floor, {T::Plank, T::Rope}, {4, 2});
  p.body({0, -0.05f, 0}, {1, 0.1f, 1}).rootBox({0, -0.05f, 0}, {1, 0.1f, 1});
  return p.finish(kWood);
}

eng::Object* makeStairs(eng::Engine& e) {
  // A ramp from the cell's +z edge on its level up to the level above, three cells towards -z.
  PieceBuilder p(e, B::Stairs, {T::Plank, T::Nails}, {6, 2});
  const float run = 3.0f, rise = 2.0f, thick = 0.1f;
  // With run 3 and rise 2 the length is sqrt(13), about 3.61, and the pitch about 33.7 degrees.
  const float length = std::sqrt(run * run + rise * rise);
  const float pitch = std::atan2(rise, run) * eng::kRadToDeg;
  // At right angles to the slope's direction (0, 2, -3), since 3 * 2 - 2 * 3 = 0.
  const glm::vec3 up = glm::vec3(0, run, rise) / length;  // the ramp's top face normal
  // The slope's midpoint is (0, 1, -1). Going half the thickness down along the normal puts the
  // top face, not the middle of the board, on the line between the two levels.
  const glm::vec3 centre = glm::vec3(0, rise * 0.5f, 0.5f - run * 0.5f) - up * (thick * 0.5f);
  p.body(centre, {1, thick, length}, {pitch, 0, 0});
  // The collider needs a child of its own because it is tilted, and a box on the root would lie
  // along the root's axes. The stairs therefore have no root box.
  p.box("Ramp", centre, {1, thick, length}, {pitch, 0, 0});
  return p.finish(kWood);
}

eng::Object* makeWall(eng::Engine& e) {
  PieceBuilder p(e, B::Wall, {T::Plank}, {4});
  // Stands centred on the cell's -z edge and is 2 high, the same height that the stairs climb.
  p.body({0, 1, -0.5f}, {1, 2, 0.1f}).rootBox({0, 1, -0.5f}, {1, 2, 0.1f});
  return p.finish(kWood);
}

eng::Object* makeCatcher(eng::Engine& e) {
  PieceBuilder p(e, B::Floor_Catcher, {T::Plank, T::Rope}, {2, 4});
  // The net hangs below the frame; it is the first child.
  eng::Object* net = p.shown("Net", {0, -0.35f, 0}, {0.9f, 0.02f, 0.9f}, kNet);
  // A trigger reports what enters without stopping it.
  net->getComponent<eng::BoxCollider>()->setTrigger(true);
  net->addComponent<CatcherNet>();
  // A body of its own, so that items the current moves (colliders without
  // bodies) are reported entering the net.
  auto* netBody = net->addComponent<eng::Rigidbody>();
  // Kinematic and free of gravity, so the net keeps its place in the piece instead of falling
  // away.
  netBody->setKinematic(true);
  netBody->setUseGravity(false);
  // The frame's beams are 0.05 wide, so at 0.475 their outer sides lie flush with the cell's edge
  // at 0.5. The three slats further down have their tops level with the frame at y = 0.
  for (float z : {-0.475f, 0.475f}) p.body({0, -0.05f, z}, {1, 0.1f, 0.05f});
  for (float x : {-0.475f, 0.475f}) p.body({x, -0.05f, 0}, {0.05f, 0.1f, 1});
  for (float z : {-0.25f, 0.0f, 0.25f}) p.body({0, -0.03f, z}, {1, 0.06f, 0.1f});
  // Covers the whole cell just like the floor's box, so the drawn gaps between the slats are
  // closed to anything that collides.
  p.rootBox({0, -0.05f, 0}, {1, 0.1f, 1});
  return p.finish(kDarkWood);
}

eng::Object* makeWindow(eng::Engine& e) {
  PieceBuilder p(e, B::WallWithWindow, {T::Plank, T::Nails}, {4, 1});
  // The four parts leave an opening 0.6 wide, from y = 0.7 to 1.5. Each has its own collider,
  // because a single box would close the opening; the root carries only the lower part.
  p.body({0, 0.35f, -0.5f}, {1, 0.7f, 0.1f}).rootBox({0, 0.35f, -0.5f}, {1, 0.7f, 0.1f});
  p.body({0, 1.75f, -0.5f}, {1, 0.5f, 0.1f});
  p.box("Above", {0, 1.75f, -0.5f}, {1, 0.5f, 0.1f});
  for (float x : {-0.4f, 0.4f}) {
    p.body({x, 1.1f, -0.5f}, {0.2f, 0.8f, 0.1f});
    p.box(x < 0 ? "Left" : "Right", {x, 1.1f, -0.5f}, {0.2f, 0.8f, 0.1f});
  }
  return p.finish(kWood);
}

eng::Object* makeBalustrade(eng::Engine& e) {
  PieceBuilder p(e, B::WallBalustrade, {T::Plank}, {2});
  p.body({0, 0.5f, -0.5f}, {1, 0.06f, 0.06f});
  for (float x : {-0.45f, 0.0f, 0.45f}) p.body({x, 0.25f, -0.5f}, {0.06f, 0.5f, 0.06f});
  // One box from the ground to y = 0.5 closes the gaps between the posts.
  p.rootBox({0, 0.25f, -0.5f}, {1, 0.5f, 0.06f});
  return p.finish(kWood);
}

eng::Object* makeDoor(eng::Engine& e) {
  PieceBuilder p(e, B::Door, {T::Plank, T::Scrap}, {4, 2});
  p.root()->addComponent<BuildableDoor>();
  // Only the sill's box goes on the root, since a box around the whole frame would block the
  // doorway. Posts and lintel collide through children.
  p.body({0, 0.025f, -0.5f}, {0.8f, 0.05f, 0.1f}).rootBox({0, 0.025f, -0.5f}, {0.8f, 0.05f, 0.1f});
  for (float x : {-0.45f, 0.45f}) {
    p.body({x, 1, -0.5f}, {0.1f, 2, 0.1f});
    p.box(x < 0 ? "PostLeft" : "PostRight", {x, 1, -0.5f}, {0.1f, 2, 0.1f});
  }
  p.body({0, 1.85f, -0.5f}, {0.8f, 0.3f, 0.1f});
  p.box("Lintel", {0, 1.85f, -0.5f}, {0.8f, 0.3f, 0.1f});
  // The leaf swings on a hinge at its left edge; the hinge's body holds still.
  const glm::vec3 hingeAt{-0.39f, 0.88f, -0.5f};
  eng::Object* hinge = p.child("Hinge", hingeAt);
  auto* post = hinge->addComponent<eng::Rigidbody>();
  post->setKinematic(true);
  eng::Object* leaf = p.shown("Leaf", {0, 0.88f, -0.5f}, {0.78f, 1.6f, 0.06f}, kDarkWood);
  // This body isn't kinematic, so a push can swing the leaf, while the joint ties it to the fixed
  // post.
  leaf->addComponent<eng::Rigidbody>()->setMass(15);
  auto* joint = leaf->addComponent<eng::HingeJoint>();
  joint->setConnectedBody(post);
  // The anchor is in the leaf's own scaled space: -0.5 * 0.78 = -0.39, which is the hinge's x. A
  // change of the leaf's width has to be matched in hingeAt.
  joint->setAnchor({-0.5f, 0, 0});
  // The leaf was made with toLocal_ as its rotation, so its own y axis is the upright one despite
  // the pitched root.
  joint->setAxis({0, 1, 0});
  joint->useLimits = true;
  // Limits on both sides of 0 let the door open either way.
  joint->limits = eng::JointLimits{-100, 100, 0};
  return p.finish(kWood);
}

eng::Object* makePillar(eng::Engine& e) {
  PieceBuilder p(e, B::Pillar, {T::Plank}, {2});
  p.body({0, 1, 0}, {0.15f, 2, 0.15f}).rootBox({0, 1, 0}, {0.15f, 2, 0.15f});
  return p.finish(kDarkWood);
}

eng::Object* makePillarHorizontal(eng::Engine& e) {
  PieceBuilder p(e, B::PillarHorizontal, {T::Plank}, {2});
  // The beam spans the cell along z just under the next level, from y = 1.79 to 1.91, and leaves
  // the space below free.
  p.body({0, 1.85f, 0}, {0.12f, 0.12f, 1}).rootBox({0, 1.85f, 0}, {0.12f, 0.12f, 1});
  return p.finish(kDarkWood);
}

eng::Object* makeLadder(eng::Engine& e) {
  PieceBuilder p(e, B::Ladder, {T::Plank, T::Rope}, {3, 2});
  for (float x : {-0.22f, 0.22f}) p.body({x, 1, -0.45f}, {0.05f, 2, 0.05f});
  // The rungs run from y = 0.15 to 0.15 + 0.25 * 7 = 1.9 and so stay within the 2 high rails.
  for (int k = 0; k < 8; ++k) p.body({0, 0.15f + 0.25f * static_cast<float>(k), -0.45f}, {0.44f, 0.04f, 0.04f});
  // One flat box over rails and rungs, so the ladder collides as a closed surface.
  p.rootBox({0, 1, -0.45f}, {0.5f, 2, 0.06f});
  return p.finish(kDarkWood);
}

struct PieceTemplateSet {
  std::array<eng::Handle<eng::Object>, 11> byKind;  // indexed by the kind's number
};

}  // namespace

eng::Object* builtInPieceTemplate(eng::Engine& engine, BuildableType kind) {
  auto& set = engine.subsystem<PieceTemplateSet>();
  // Slot 1 stands for the whole set, because the ten are made together; if its template is gone,
  // all ten are made anew.
  if (!set.byKind[1].alive()) {
    set.byKind[static_cast<int>(B::Floor)] = makeFloor(engine);
    set.byKind[static_cast<int>(B::Stairs)] = makeStairs(engine);
    set.byKind[static_cast<int>(B::Wall)] = makeWall(engine);
    set.byKind[static_cast<int>(B::Floor_Catcher)] = makeCatcher(engine);
    set.byKind[static_cast<int>(B::WallBalustrade)] = makeBalustrade(engine);
    set.byKind[static_cast<int>(B::WallWithWindow)] = makeWindow(engine);
    set.byKind[static_cast<int>(B::Door)] = makeDoor(engine);
    set.byKind[static_cast<int>(B::Pillar)] = makePillar(engine);
    set.byKind[static_cast<int>(B::PillarHorizontal)] = makePillarHorizontal(engine);
    set.byKind[static_cast<int>(B::Ladder)] = makeLadder(engine);
  }
  const int i = static_cast<int>(kind);
  // The kind is checked before it is used as an index, so a number that is no piece gives null
  // instead of reading outside the array.
  return isPieceKind(i) ? set.byKind[static_cast<size_t>(i)].get() : nullptr;
}

void buildBuildingSystemScene(eng::Engine& engine) {
  auto* manager = engine.createObject("BuildSystem")->addComponent<BuildSystem>();
  // The first of these calls builds the whole set if needed; the rest only look up their slot.
  manager->pfb_floor = builtInPieceTemplate(engine, B::Floor);
  manager->pfb_stairs = builtInPieceTemplate(engine, B::Stairs);
  manager->pfb_wall = builtInPieceTemplate(engine, B::Wall);
  manager->pfb_catcher = builtInPieceTemplate(engine, B::Floor_Catcher);
  manager->pfb_wallWithWindow = builtInPieceTemplate(engine, B::WallWithWindow);
  manager->pfb_wallBalustrade = builtInPieceTemplate(engine, B::WallBalustrade);
  manager->pfb_door = builtInPieceTemplate(engine, B::Door);
  manager->pfb_pillar = builtInPieceTemplate(engine, B::Pillar);
  manager->pfb_pillarHorizontal = builtInPieceTemplate(engine, B::PillarHorizontal);
  manager->pfb_ladder = builtInPieceTemplate(engine, B::Ladder);
}
