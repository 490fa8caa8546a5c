// Reflection built-ins on a component class registered for the test: which
// members scripts reach (only those listed as script-visible, public ones
// read, non-public ones written, public methods called), how values convert
// both ways, and the messages of everything that cannot be done.

#include "case_table.h"

#include <stdexcept>

namespace script_api_test {

enum class TurretMode { Idle = 0, Tracking = 1 };

const eng::EnumTable& turretModeNames() {
  static const eng::EnumTable names{{"Idle", 0}, {"Tracking", 1}};
  return names;
}

class Turret : public eng::Component {
  ENG_TYPE(Turret, eng::Component)

 public:
  using A = eng::ScriptAccess;
  static void describe(eng::TypeBuilder<Turret>& b) {
    b.scriptField("health", &Turret::health, A::Public)
        .scriptField("ammo", &Turret::ammo, A::Public)
        .scriptField("label", &Turret::label, A::Public)
        .scriptField("aim", &Turret::aim, A::Public)
        .scriptField("armed", &Turret::armed, A::Public)
        .scriptEnumField("mode", &Turret::mode, A::Public, turretModeNames(), "TurretMode")
        .scriptField("target", &Turret::target, A::Public)
        .scriptField("heat", &Turret::heat, A::NonPublic)
        .scriptField("rounds", &Turret::rounds, A::NonPublic)
        .scriptField("name", &Turret::callSign, A::NonPublic)
        .scriptField("secret", &Turret::secret, A::NonPublic)
        .scriptField("bearing", &Turret::bearing, A::NonPublic)
        .scriptField("owner", &Turret::owner, A::NonPublic)
        .scriptField("partner", &Turret::partner, A::NonPublic)
        .scriptStaticField("built", &Turret::built, A::Public)
        .scriptMethod("fire", &Turret::fire)
        .scriptMethod("reset", &Turret::reset)
        .scriptMethod("aimAt", &Turret::aimAt)
        .scriptMethod("explode", &Turret::explode)
        .scriptStaticMethod("announce", &Turret::announce)
        .scriptMethod("wipe", &Turret::reset, A::NonPublic);
  }

  void fire(int shots) { rounds += shots; }
  void reset() { ++resets; }
  void aimAt(eng::Object* at, float speed) {
    aimedAt = at;
    aimSpeed = speed;
  }
  void explode() { throw std::runtime_error("the turret blew up"); }
  static void announce(const std::string& text) { announced = text; }

  float health = 50;
  int ammo = 5;
  std::string label = "T1";
  glm::vec3 aim{1, 2, 3};
  bool armed = true;
  TurretMode mode = TurretMode::Tracking;
  eng::Handle<eng::Object> target;
  float heat = 0;
  int rounds = 0;
  std::string callSign = "Alpha";
  bool secret = false;
  double bearing = 1.5;
  eng::Handle<eng::Object> owner;
  eng::Handle<eng::Object> partner;
  int unlisted = 9;  // not script-visible
  int resets = 0;
  eng::Object* aimedAt = nullptr;
  float aimSpeed = 0;
  static inline int built = 3;
  static inline std::string announced;
};

namespace {

using L = eng::LogLevel;

class Reflection : public BuiltinTest {
 public:
  Reflection() {
    manager();
    a = engine.createObject("A");
    turret = a->addComponent<Turret>();
    other = engine.createObject("Other");
    turret->target = other;
    turret->partner = other;
    child = engine.createObject("Child", a);
    Turret::announced.clear();
  }
  static constexpr const char* kPrelude = "a = findGameObjectByName(\"A\"); o = findGameObjectByName(\"Other\"); ";

  eng::Object* a = nullptr;
  eng::Object* other = nullptr;
  eng::Object* child = nullptr;
  Turret* turret = nullptr;
};

const StatementCase kReads[] = {
    {"", "getFieldValue(a, \"Turret\", \"health\")", "50"},
    {"", "getFieldValue(a, \"Turret\", \"ammo\")", "5"},         // a text: "5"
    {"", "getFieldValue(a, \"Turret\", \"ammo\") == 5", "1"},    // which still equals 5
    {"", "getFieldValue(a, \"Turret\", \"ammo\") + 1", "51"},    // but joins as a text
    {"", "getFieldValue(a, \"Turret\", \"label\")", "T1"},
    {"", "getFieldValue(a, \"Turret\", \"aim\")", "(1.00, 2.00, 3.00)"},
    {"", "getFieldValue(a, \"Turret\", \"armed\")", "True"},
    {"", "getFieldValue(a, \"Turret\", \"mode\")", "Tracking"},
    {"x = getFieldValue(a, \"Turret\", \"target\");", "x.name", "Other"},
    {"", "getFieldValue(a, \"Turret\", \"built\")", "3"},
    {"", "isNULL(getFieldValue(a, \"Turret\", \"heat\"))", "1"},      // not public
    {"", "isNULL(getFieldValue(a, \"Turret\", \"unlisted\"))", "1"},  // not script-visible
    {"", "getObjectProperty(a, \"name\")", "A"},
    {"setObjectProperty(a, \"position.x\", 5);", "a.position", "(5.00, 0.00, 0.00)"},
    {"", "getObjectProperty(a, \"position\")", "(5.00, 0.00, 0.00)"},
    {"", "isNULL(getObjectProperty(5, \"name\"))", "1"},
};

TEST_F(Reflection, ReadingFieldsAndProperties) { expectPrintedAfter(*this, kReads, kPrelude); }

TEST_F(Reflection, WritingNonPublicFieldsByTheirCurrentValue) {
  engine.createObject("Third");
  run(std::string(kPrelude) +
      "setFieldValue(a, \"Turret\", \"heat\", \"2.5\"); setFieldValue(a, \"Turret\", \"rounds\", 7.9); "
      "setFieldValue(a, \"Turret\", \"name\", 12); setFieldValue(a, \"Turret\", \"secret\", 1); "
      "setFieldValue(a, \"Turret\", \"bearing\", 3); setFieldValue(a, \"Turret\", \"owner\", o); "
      "setFieldValue(a, \"Turret\", \"partner\", findGameObjectByName(\"Third\")); "
      "setFieldValue(a, \"Turret\", \"health\", 1);");
  EXPECT_FLOAT_EQ(turret->heat, 2.5f);
  EXPECT_EQ(turret->rounds, 7);
  EXPECT_EQ(turret->callSign, "12");
  EXPECT_FALSE(turret->secret);
  EXPECT_DOUBLE_EQ(turret->bearing, 1.5);
  EXPECT_FALSE(turret->owner);  // it held nothing: such a field cannot be set
  EXPECT_EQ(turret->partner.get(), engine.find("Third"));
  EXPECT_FLOAT_EQ(turret->health, 50.0f);  // public fields are read-only to scripts
  EXPECT_TRUE(log.contains(L::Warning, "Unsupported field type: Boolean in Turret at secret"));
  EXPECT_TRUE(log.contains(L::Warning, "Unsupported field type: Double in Turret at bearing"));
  EXPECT_TRUE(log.contains(L::Error, "Type Turret dont have field health."));
  EXPECT_EQ(log.count(L::Warning) + log.count(L::Error), 3);
}

TEST_F(Reflection, CallingPublicMethodsWithConvertedArguments) {
  run(std::string(kPrelude) +
      "callStrings(a, \"Turret\", \"fire\", \"7\"); callStrings(a, \"Turret\", \"reset\", 1, 2); "
      "callStrings(a, \"Turret\", \"aimAt\", o, \"2.5\"); callStrings(o, \"Turret\", \"announce\", 42);");
  EXPECT_EQ(turret->rounds, 7);
  EXPECT_EQ(turret->resets, 1);
  EXPECT_EQ(turret->aimedAt, other);
  EXPECT_FLOAT_EQ(turret->aimSpeed, 2.5f);
  EXPECT_EQ(Turret::announced, "42");  // a static method needs no component
  EXPECT_TRUE(problems().empty()) << problems().front();
}

const CallMessage kMessages[] = {
    {"getFieldValue(1, \"Turret\", \"ammo\")", L::Warning, "Function_getFieldValue: requires non-NULL gameobjexct"},
    {"getFieldValue(a, \"turret\", \"ammo\")", L::Error, "Type turret is not known."},
    {"getFieldValue(o, \"Turret\", \"ammo\")", L::Error, "GameObject has no compoent of class Turret."},
    {"getFieldValue(a, \"Turret\", \"unlisted\")", L::Error, "Type Turret dont have field unlisted."},
    {"setFieldValue(1, \"Turret\", \"heat\", 1)", L::Warning, "Function_setFieldValue: requires non-NULL gameobjexct"},
    {"setFieldValue(a, \"Turret\", \"ammo\", 1)", L::Error, "Type Turret dont have field ammo."},
    {"setFieldValue(a, \"Turret\", \"built\", 1)", L::Error, "Type Turret dont have field built."},
    {"callStrings(a, \"Turret\")", L::Warning, "Function_callStrings: requires at least 3 argument"},
    {"callStrings(abs(), \"Turret\", \"fire\")", L::Warning, "Function_callStrings: first argument is NULL"},
    {"callStrings(a, abs(), \"fire\")", L::Warning, "Function_callStrings: second argument is NULL"},
    {"callStrings(a, \"Nope\", \"fire\")", L::Warning, "There is no type called Nope"},
    {"callStrings(a, \"Turret\", \"jump\")", L::Warning, "There is no method called jump"},
    {"callStrings(a, \"Turret\", \"wipe\")", L::Warning, "There is no method called wipe"},
    {"callStrings(a, \"Turret\", \"fire\")", L::Error, "Function_callStrings has failed with Parameter count mismatch"},
    {"callStrings(a, \"Turret\", \"aimAt\", o, 1, 2)", L::Error,
     "Function_callStrings has failed with Parameter count mismatch"},
    {"callStrings(o, \"Turret\", \"fire\", 1)", L::Error,
     "Function_callStrings has failed with Non-static method requires a target"},
    {"callStrings(a, \"Turret\", \"explode\")", L::Error, "Function_callStrings has failed with the turret blew up"},
    {"setObjectProperty(a, \"name\")", L::Warning, "Function_setObjectProperty: requires 3 arguments!"},
    {"setObjectProperty(a, abs(), 1)", L::Warning, "Function_setObjectProperty: NULL varName given!"},
    {"setObjectProperty(5, \"name\", 1)", L::Warning, "Function_setObjectProperty: NULL object given!"},
    {"sendMessage(a)", L::Error, "Function_sendMessage: requires two arguments"},
    {"sendMessageUpwards(a)", L::Error, "Function_sendMessageUpwards: requires two arguments"},
    {"sendMessage(a, \"jump\")", L::Error, "SendMessage jump has no receiver!"},
    {"sendMessage(a, \"fire\")", L::Error, "SendMessage fire has no receiver!"},  // it takes an argument
};

TEST_F(Reflection, BadCallsLogTheirMessageAndNothingThrows) {
  expectMessages(*this, kMessages, kPrelude);
  EXPECT_EQ(turret->rounds, 0);
}

TEST_F(Reflection, MessagesGoToEveryGameComponentAndUpwardsToTheRoot) {
  child->addComponent<Turret>();
  child->addComponent<Turret>();
  run("c = findGameObjectByName(\"A/Child\"); sendMessage(c, \"reset\"); sendMessageUpwards(c, \"reset\");");
  for (Turret* t : child->getComponents<Turret>()) EXPECT_EQ(t->resets, 2);
  EXPECT_EQ(turret->resets, 1);
  EXPECT_TRUE(problems().empty()) << problems().front();
}

}  // namespace
}  // namespace script_api_test
