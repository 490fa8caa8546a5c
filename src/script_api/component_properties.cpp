// The property tables of the things a handle can hold besides a scene
// object: script arrays, UI buttons, cameras, contact reports, UI images,
// materials, mesh renderers, rigid bodies, sprites, UI texts and textures.
// A name a table does not know reads none and writes nothing, silently.
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"
#include "engine/text.h"
#include "engine/types.h"
#include "engine/ui/alignment.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "script/script_manager.h"
#include "script/script_random.h"
#include "script_api/handles.h"
#include "script_api/property_tables.h"

#include <optional>
#include <type_traits>

namespace SVM {
namespace {

using namespace PropertyValues;

// Per-kind tables map property names to a getter and, for writable names, a setter, and the
// functions at the end hand out one manager per table. Simple rows are built by reads and writes,
// which turn a member of the engine type into a getter or setter and convert through the
// PropertyValues readings; rows with special rules use lambdas or named functions. Setters report
// nothing back, apart from the gravity switch of rigid bodies. Button clicks also keep state on
// the script object, so that a new handler can replace the old one.
template <class T>
ValueRef none(T&) {
  return nullptr;
}
// For names a script may write without effect; sizeReadOnly and randomReadOnly are the variants
// that log an error instead.
template <class T>
ValueRef ignore(T&, const ValueRef&) {
  return nullptr;
}

// A getter from a member function or data member of the thing.
template <auto Get, class T>
ValueRef reads(T& thing) {
  // Both decltype(auto) and the parentheses around the data member matter: together they give a
  // reference to the member instead of a copy. A member function passes on exactly what it
  // returns, by value or by reference.
  decltype(auto) value = [&]() -> decltype(auto) {
    if constexpr (std::is_member_function_pointer_v<decltype(Get)>) return (thing.*Get)();
    else return (thing.*Get);
  }();
  using V = std::decay_t<decltype(value)>;
  // bool has to be tested first because it counts as arithmetic too; in the other order true would
  // reach the script as the number 1. An integer such as a font size of 14 becomes 14.0f. V is the
  // type without reference and const, which is_same needs to match.
  if constexpr (std::is_same_v<V, bool>) return ofTruth(value);
  else if constexpr (std::is_arithmetic_v<V>) return of(static_cast<float>(value));
  else return of(value);
}
// A setter from a member function or data member, through a value reading.
template <auto Set, auto Reading, class T>
ValueRef writes(T& thing, const ValueRef& v) {
  // The reading runs on whatever value is given, null included, and its result is stored without a
  // range check here. Passing a setter function instead of the data member lets the engine type
  // react to the change.
  if constexpr (std::is_member_function_pointer_v<decltype(Set)>) (thing.*Set)(Reading(v));
  else thing.*Set = Reading(v);
  return nullptr;
}

eng::Color colorOf(const ValueRef& v) {
  // Converts component by component, because colour() gives a glm vector while the engine setters
  // take an eng::Color.
  const glm::vec4 c = colour(v);
  return {c.r, c.g, c.b, c.a};
}

// A name of the table, compared without regard to case, or the decimal
// number of one of its values.
std::optional<int> enumValueOf(const ValueRef& v, const eng::EnumTable& names) {
  // The name is tried first and the number second. With anchorNames, "middlecenter" and " 4 " both
  // give 4, the latter after trimming; "9" parses but has no name in the table, so it gives
  // nullopt.
  const std::string name = text(v);
  if (auto value = names.valueOf(name, true)) return value;
  // This local hides the number() reading inside the function.
  int number = 0;
  if (!eng::parseInt(eng::trim(name), number)) return std::nullopt;
  // Refusing numbers without a name is what lets the callers cast the result straight to their
  // enum type.
  if (names.nameOf(number).empty()) return std::nullopt;
  return number;
}

// --- script arrays -------------------------------------------------------------------

using Handle = SVMObjectAccessor;

// Counted anew by the handle at every read and given as a float, like other numbers a script
// reads.
ValueRef arraySize(Handle& h) { return of(static_cast<float>(h.getArraySize())); }
ValueRef sizeReadOnly(Handle&, const ValueRef&) {
  eng::logError("Size is read only.");
  return nullptr;
}
ValueRef randomReadOnly(Handle&, const ValueRef&) {
  eng::logError("Random is read only.");
  return nullptr;
}

// The emptiness test is needed since front() on an empty list is undefined. An empty list and a
// null first element both read as none.
ValueRef arrayFirst(Handle& h) { return h.list().empty() ? nullptr : h.list().front(); }
ValueRef setArrayFirst(Handle& h, const ValueRef& v) {
  // Replaces an existing element and never adds one: writing x to the first place of [a, b, c]
  // gives [x, b, c], and writing to an empty list does nothing.
  if (!h.list().empty()) h.list().front() = v;
  return nullptr;
}
ValueRef arrayLast(Handle& h) { return h.list().empty() ? nullptr : h.list().back(); }
ValueRef setArrayLast(Handle& h, const ValueRef& v) {
  // As with the first element, the size stays the same: [a, b, c] becomes [a, b, x].
  if (!h.list().empty()) h.list().back() = v;
  return nullptr;
}
ValueRef arrayRandom(Handle& h) { return h.getRandomArrayElement(); }

// An element standing farther from the main camera than its far clip
// distance, drawn uniformly among all that do.
ValueRef arrayRandomOutsideView(Handle& h) {
  eng::Engine* engine = eng::Engine::currentOrNull();
  // The engine may be missing as well as the main camera; without either, no distance can be
  // measured and the answer is none.
  eng::Camera* camera = engine ? eng::Camera::main(*engine) : nullptr;
  if (h.list().empty() || !camera) return nullptr;
  const glm::vec3 eye = camera->object()->position();
  // Squared distances are compared, which saves a square root per element. With a far clip
  // distance of 100 the limit is 10000: an element 120 away gives 14400 and counts, one exactly
  // 100 away doesn't. A script that writes "far" on the camera moves this limit.
  const float farSquared = camera->farClipPlane * camera->farClipPlane;
  std::vector<ValueRef> outside;
  for (const ValueRef& element : h.list()) {
    // Null elements and elements without a scene object are passed over, so a mixed array is
    // allowed. The direction of view plays no part: something close behind the camera isn't
    // counted as outside.
    const eng::Object* object = element ? objectOf(element->getTransform()) : nullptr;
    if (!object) continue;
    const glm::vec3 d = object->position() - eye;
    if (glm::dot(d, d) > farSquared) outside.push_back(element);
  }
  // Has to come before the draw, as there is no valid index into an empty list. Collecting the
  // candidates first is what gives each of them the same chance.
  if (outside.empty()) return nullptr;
  return outside[randomIndex(outside.size())];
}

// The size answers to five spellings, listed one by one; a change to its behaviour has to be made
// in all five rows.
const ClassAccessor<Handle> kArray[] = {
    {"size", &arraySize, &sizeReadOnly},
    {"Count", &arraySize, &sizeReadOnly},
    {"Length", &arraySize, &sizeReadOnly},
    {"count", &arraySize, &sizeReadOnly},
    {"length", &arraySize, &sizeReadOnly},
    {"first", &arrayFirst, &setArrayFirst},
    {"last", &arrayLast, &setArrayLast},
    {"random", &arrayRandom, &randomReadOnly},
    {"randomOutsideCameraViewDistance", &arrayRandomOutsideView, &randomReadOnly},
};

// --- UI buttons --------------------------------------------------------------------------

using eng::ui::Button;

// The script object is looked up and dropped; reading "onClick" gives none, not the path that was
// set.
ValueRef buttonOnClickRead(Button& b) {
  ScriptManager::getSVMObject(b.object());
  return nullptr;
}
ValueRef buttonOnClick(Button& b, const ValueRef& v) {
  // Resolved before anything is changed, so a null value leaves the present handler and its
  // listener untouched.
  const std::optional<std::string> path = completeFunctionPath(v, "onClick");
  if (!path) return nullptr;
  SVMObject* svm = ScriptManager::getSVMObject(b.object());
  if (!svm) return nullptr;
  // Taken off and put on again, so the handler runs once a click.
  if (auto* previous = dynamic_cast<Button*>(svm->clickButton.get())) previous->onClick.removeListener(svm->clickListener);
  // The listener holds a handle instead of the raw pointer because the button may outlive the
  // script object; a click after that finds null and does nothing.
  eng::Handle<SVMObject> self(svm);
  // The old listener has been removed by now, which needed the id that this line overwrites. The
  // listener calls buttonClickHandler on the script object and doesn't carry the path itself.
  svm->clickListener = b.onClick.addListener([self] {
    if (SVMObject* s = self.get()) s->buttonClickHandler();
  });
  // Remembered together with the listener id, so that the next write knows which button to take
  // the listener off.
  svm->clickButton = &b;
  // The path is kept on the script object, apart from the listener on the button.
  svm->setOnClick(*path);
  return nullptr;
}

const ClassAccessor<Button> kButton[] = {
    {"color", &none<Button>, &ignore<Button>},
    {"text", &none<Button>, &ignore<Button>},
    {"onClick", &buttonOnClickRead, &buttonOnClick},
};

// --- cameras -------------------------------------------------------------------------------

using eng::Camera;

// The centre of the view in viewport space.
constexpr glm::vec3 halves{0.5f, 0.5f, 0.0f};

eng::Ray cursorRay(const Camera& c) {
  // The pointer is read from the input of the engine that owns the camera, at the moment of the
  // call. The z of 0 just fills the third component of the screen point.
  const glm::vec2 pointer = eng::Input::of(c.object()->engine()).mousePosition();
  return c.screenPointToRay(glm::vec3(pointer, 0.0f));
}

// The ray names have no setter and work out a new ray at every read, so direction and position
// come from two separate calls. They match as long as the pointer and the camera stay still in
// between.
const ClassAccessor<Camera> kCamera[] = {
    {"fov", &reads<&Camera::fieldOfView>, &writes<&Camera::fieldOfView, &number>},
    {"far", &reads<&Camera::farClipPlane>, &writes<&Camera::farClipPlane, &number>},
    {"near", &reads<&Camera::nearClipPlane>, &writes<&Camera::nearClipPlane, &number>},
    {"cursorRayDirection", [](Camera& c) { return of(cursorRay(c).direction); }},
    {"cursorRayPosition", [](Camera& c) { return of(cursorRay(c).origin); }},
    {"centerRayDirection", [](Camera& c) { return of(c.viewportPointToRay(halves).direction); }},
    {"centerRayPosition", [](Camera& c) { return of(c.viewportPointToRay(halves).origin); }},
};

// --- contact reports -------------------------------------------------------------------------

using Contact = const ContactReport;

// Contact is a const type and no row has a setter, so a script can look at a report but not change
// it. The body and the collider are handed over as handles of their own kind.
const ClassAccessor<Contact> kCollision[] = {
    {"relativeVelocity", [](Contact& c) { return of(c.relativeVelocity); }},
    {"impulse", [](Contact& c) { return of(c.impulse); }},
    {"rigidBody", [](Contact& c) { return ScriptValue::makeTarget(HandleTargetKind::RigidBody, c.rigidbody); }},
    {"collider", [](Contact& c) { return ScriptValue::makeTarget(HandleTargetKind::Collider, c.collider); }},
};

// --- UI images ------------------------------------------------------------------------------------

using eng::ui::Image;

// The colour can be written but reads as none, as it does for materials and UI texts.
const ClassAccessor<Image> kImage[] = {
    {"color", &none<Image>, &writes<&eng::ui::Graphic::setColor, &colorOf>},
    {"sprite", [](Image& i) { return wrapSprite(i.sprite); },
     [](Image& i, const ValueRef& v) -> ValueRef {
       // Null is a meaningful value here: it takes the sprite off the image, unlike the shader and
       // renderer material setters, which ignore it.
       i.sprite = v ? v->getSprite() : nullptr;
       return nullptr;
     }},
    {"raycastTarget", &reads<&Image::raycastTarget>, &writes<&Image::raycastTarget, &truth>},
};

// --- materials --------------------------------------------------------------------------------------

using eng::Material;

ValueRef setMaterialShader(Material& m, const ValueRef& v) {
  // A string is looked up as a shader name, and other values are asked for the shader they hold.
  // Null must be tested in both branches because v is dereferenced in each.
  std::shared_ptr<const eng::Shader> shader =
      (v && v->type == ValueType::String) ? eng::Shader::find(v->valueString) : (v ? v->getShader() : nullptr);
  // An unknown name or a value without a shader keeps the current one, so a material isn't left
  // without a shader by a failed lookup.
  if (shader) m.setShader(std::move(shader));
  return nullptr;
}

// "shader" and "texture" read as true or false for whether one is set, not as the object itself,
// so a value read here can't be used to copy either to another material.
const ClassAccessor<Material> kMaterial[] = {
    {"color", &none<Material>,
     [](Material& m, const ValueRef& v) -> ValueRef {
       m.setColor(colour(v));
       return nullptr;
     }},
    {"shader", [](Material& m) { return ofTruth(m.shader() != nullptr); }, &setMaterialShader},
    {"texture", [](Material& m) { return ofTruth(m.mainTexture() != nullptr); },
     [](Material& m, const ValueRef& v) -> ValueRef {
       // In contrast to the shader, null is passed on and clears the main texture.
       m.setMainTexture(v ? v->getTexture() : nullptr);
       return nullptr;
     }},
    {"renderQueue", &reads<&Material::renderQueue>, &writes<&Material::setRenderQueue, &integer>},
};

// --- mesh renderers --------------------------------------------------------------------------------

using eng::MeshRenderer;

const ClassAccessor<MeshRenderer> kMeshRenderer[] = {
    {"material", [](MeshRenderer& r) { return wrapMaterial(r.material()); },
     [](MeshRenderer& r, const ValueRef& v) -> ValueRef {
       // Without a material in the value, the renderer keeps the one it has.
       if (auto material = v ? v->getMaterial() : nullptr) r.setMaterial(std::move(material));
       return nullptr;
     }},
};

// --- rigid bodies ------------------------------------------------------------------------------------

using eng::Rigidbody;

const ClassAccessor<Rigidbody> kRigidbody[] = {
    {"useGravity", [](Rigidbody& b) { return ofTruth(b.useGravity()); },
     [](Rigidbody& b, const ValueRef& v) {
       // The one setter here that returns something: the state read back from the body after the
       // write, where the others return none.
       b.setUseGravity(truth(v));
       return ofTruth(b.useGravity());
     }},
    {"mass", &reads<&Rigidbody::mass>, &writes<&Rigidbody::setMass, &number>},
    {"drag", &reads<&Rigidbody::drag>, &writes<&Rigidbody::setDrag, &number>},
    {"angularDrag", &reads<&Rigidbody::angularDrag>, &writes<&Rigidbody::setAngularDrag, &number>},
    {"velocity", &reads<&Rigidbody::velocity>, &writes<&Rigidbody::setVelocity, &vector>},
    {"angularVelocity", &reads<&Rigidbody::angularVelocity>, &writes<&Rigidbody::setAngularVelocity, &vector>},
    {"collisionDetectionMode",
     [](Rigidbody& b) {
       // The mode goes to the script as its name, taken from the same table that reads it back, so
       // a value that was read can be written again.
       return of(std::string(Rigidbody::detectionModeNames().nameOf(static_cast<int>(b.collisionDetectionMode()))));
     },
     [](Rigidbody& b, const ValueRef& v) -> ValueRef {
       // An unknown name or number leaves the mode alone, without a log line.
       if (auto mode = enumValueOf(v, Rigidbody::detectionModeNames()))
         b.setCollisionDetectionMode(static_cast<eng::CollisionDetectionMode>(*mode));
       return nullptr;
     }},
};

// --- sprites, texts, textures ----------------------------------------------------------------------

using eng::ui::Text;

// The numbers are cast to and from TextAnchor, so they have to agree with that enum. They run row
// by row, three to a row: MiddleRight is row 1, column 2, so 1 * 3 + 2 = 5. The table is built on
// the first call and lives on, which makes the returned reference valid later.
const eng::EnumTable& anchorNames() {
  static const eng::EnumTable names{{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                    {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                    {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
  return names;
}

// Bound to the FontStyle enum by the same casts, so a style added there also needs its name here;
// otherwise it can't be set by name or number.
const eng::EnumTable& fontStyleNames() {
  static const eng::EnumTable names{{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}};
  return names;
}

// "fontSize" and "size" are two names for the same member. Here "size" is writable, whereas on a
// script array it is read only.
const ClassAccessor<Text> kText[] = {
    {"color", &none<Text>, &writes<&eng::ui::Graphic::setColor, &colorOf>},
    {"text", &reads<&Text::text>, &writes<&Text::setText, &text>},
    {"alignment", [](Text& t) { return of(std::string(anchorNames().nameOf(static_cast<int>(t.alignment)))); },
     [](Text& t, const ValueRef& v) -> ValueRef {
       // Unknown names and numbers without a name leave the alignment as it was.
       if (auto a = enumValueOf(v, anchorNames())) t.alignment = static_cast<eng::ui::TextAnchor>(*a);
       return nullptr;
     }},
    {"fontStyle", [](Text& t) { return of(std::string(fontStyleNames().nameOf(static_cast<int>(t.fontStyle)))); },
     [](Text& t, const ValueRef& v) -> ValueRef {
       if (auto s = enumValueOf(v, fontStyleNames())) t.fontStyle = static_cast<eng::ui::FontStyle>(*s);
       return nullptr;
     }},
    {"fontSize", &reads<&Text::fontSize>, &writes<&Text::fontSize, &integer>},
    {"size", &reads<&Text::fontSize>, &writes<&Text::fontSize, &integer>},
};

// The name is known to the table but does nothing either way: it reads none and drops writes, and
// the same goes for textures.
const ClassAccessor<eng::Sprite> kSprite[] = {{"color", &none<eng::Sprite>, &ignore<eng::Sprite>}};
const ClassAccessor<eng::Texture2D> kTexture[] = {{"color", &none<eng::Texture2D>, &ignore<eng::Texture2D>}};

}  // namespace

// These functions are the way to the tables from outside, as the arrays are private to this file.
// A new kind of thing needs its own table and a function like these.
const ClassAccessorManager<SVMObjectAccessor>& arrayAccessors() { return managerOf<kArray>(); }
const ClassAccessorManager<eng::ui::Button>& buttonAccessors() { return managerOf<kButton>(); }
const ClassAccessorManager<eng::Camera>& cameraAccessors() { return managerOf<kCamera>(); }
const ClassAccessorManager<const ContactReport>& collisionAccessors() { return managerOf<kCollision>(); }
const ClassAccessorManager<eng::ui::Image>& imageAccessors() { return managerOf<kImage>(); }
const ClassAccessorManager<eng::Material>& materialAccessors() { return managerOf<kMaterial>(); }
const ClassAccessorManager<eng::MeshRenderer>& meshRendererAccessors() { return managerOf<kMeshRenderer>(); }
const ClassAccessorManager<eng::Rigidbody>& rigidbodyAccessors() { return managerOf<kRigidbody>(); }
const ClassAccessorManager<eng::Sprite>& spriteAccessors() { return managerOf<kSprite>(); }
const ClassAccessorManager<eng::ui::Text>& textAccessors() { return managerOf<kText>(); }
const ClassAccessorManager<eng::Texture2D>& textureAccessors() { return managerOf<kTexture>(); }

}  // namespace SVM
