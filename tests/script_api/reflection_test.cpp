// Reflection built-ins on a component class registered for the test: which
// members scripts reach (only those listed as script-visible, public ones
// read, non-public ones written, public methods called), how values convert
// both ways, and the messages of everything that cannot be done.

#include "case_table.h"

#include <stdexcept>

namespace script_api_test {

// Scripts never see the numbers of this enum as such: the field is registered together with a name
// table, so a sentry in mode Tracking reads as the text "Tracking" and not as 1.
enum class SentryMode { Idle = 0, Tracking = 1 };

// The table is a function-local static, built on the first call, and the reference handed out
// stays valid for the rest of the program. Its numbers have to stay in step with SentryMode,
// because they are written out by hand here.
const eng::EnumTable& sentryModeNames() {
  static const eng::EnumTable names{{"Idle", 0}, {"Tracking", 1}};
  return names;
}

class Sentry : public eng::Component {
  ENG_TYPE(Sentry, eng::Component)

 public:
  using A = eng::ScriptAccess;
  // The access given here decides what a script may do with a member: Public fields can be read
  // and NonPublic ones written, not the other way round. Script names need not match the C++ ones:
  // "name" is callSign, and "wipe" is a second, non-public name for reset, so the same function
  // can be called under one name and refused under the other. Members left out, such as unlisted,
  // are reported as fields the type does not have.
  static void describe(eng::TypeBuilder<Sentry>& b) {
    b.scriptField("health", &Sentry::health, A::Public)
        .scriptField("ammo", &Sentry::ammo, A::Public)
        .scriptField("label", &Sentry::label, A::Public)
        .scriptField("aim", &Sentry::aim, A::Public)
        .scriptField("armed", &Sentry::armed, A::Public)
        .scriptEnumField("mode", &Sentry::mode, A::Public, sentryModeNames(), "SentryMode")
        .scriptField("target", &Sentry::target, A::Public)
        .scriptField("heat", &Sentry::heat, A::NonPublic)
        .scriptField("rounds", &Sentry::rounds, A::NonPublic)
        .scriptField("name", &Sentry::callSign, A::NonPublic)
        .scriptField("secret", &Sentry::secret, A::NonPublic)
        .scriptField("bearing", &Sentry::bearing, A::NonPublic)
        .scriptField("owner", &Sentry::owner, A::NonPublic)
        .scriptField("partner", &Sentry::partner, A::NonPublic)
        .scriptStaticField("built", &Sentry::built, A::Public)
        .scriptMethod("fire", &Sentry::fire)
        .scriptMethod("reset", &Sentry::reset)
        .scriptMethod("aimAt", &Sentry::aimAt)
        .scriptMethod("explode", &Sentry::explode)
        .scriptStaticMethod("announce", &Sentry::announce)
        .scriptMethod("wipe", &Sentry::reset, A::NonPublic);
  }

  // Adds instead of assigning, so a call that slips through shows up as a changed total even after
  // an earlier one.
  void fire(int shots) { rounds += shots; }
  // Counts its calls. Having no parameters, it can also be the receiver of a message sent without
  // an argument, which fire cannot.
  void reset() { ++resets; }
  // Keeps both arguments as they arrive after conversion, so the test can compare the object by
  // pointer and see the text "2.5" turned into a float.
  void aimAt(eng::Object* at, float speed) {
    aimedAt = at;
    aimSpeed = speed;
  }
  // The text of the exception matters: callStrings catches it and ends its own error message with
  // these words.
  void explode() { throw std::runtime_error("the sentry blew up"); }
  // Static, so it can run through an object that carries no Sentry. It leaves its result in a
  // static member, which outlives the component and the test.
  static void announce(const std::string& text) { announced = text; }

  float health = 50;
  int ammo = 5;
  std::string label = "T1";
  glm::vec3 aim{1, 2, 3};
  bool armed = true;
  SentryMode mode = SentryMode::Tracking;
  // Filled by the fixture with the object named Other, which scripts then get back as an object
  // whose name they can read.
  eng::Handle<eng::Object> target;
  float heat = 0;
  int rounds = 0;
  std::string callSign = "Alpha";
  // Boolean fields can be read, as armed shows, but a write to one is refused as an unsupported
  // type. The same goes for the double below.
  bool secret = false;
  double bearing = 1.5;
  // Left empty on purpose, unlike partner: the kind of a written field is judged by the value it
  // holds, and an empty handle gives nothing to judge by.
  eng::Handle<eng::Object> owner;
  eng::Handle<eng::Object> partner;
  int unlisted = 9;  // not script-visible
  int resets = 0;
  eng::Object* aimedAt = nullptr;
  float aimSpeed = 0;
  // One value shared by all sentries. It can be read like an instance field, but setFieldValue
  // does not find it.
  static inline int built = 3;
  static inline std::string announced;
};

namespace {

using L = eng::LogLevel;

// Builds a new scene for each test: A carries a Sentry, Other carries none, and Child hangs below
// A. Tests can therefore change fields freely without affecting each other, apart from the static
// members of Sentry.
class Reflection : public BuiltinTest {
 public:
  Reflection() {
    // The result is dropped; the call is made for its effect, which is to bind the script language
    // to the engine's scene before the objects are created.
    manager();
    a = engine.createObject("A");
    sentry = a->addComponent<Sentry>();
    other = engine.createObject("Other");
    sentry->target = other;
    // Partner must hold an object before a script can replace it, while owner is left empty to
    // show the opposite case.
    sentry->partner = other;
    child = engine.createObject("Child", a);
    // A static member keeps its text from one test to the next in the same process, so it is
    // emptied here.
    Sentry::announced.clear();
  }
  // Put in front of the script text of each case, so that a and o name the two objects. The space
  // at the end keeps the next statement apart.
  static constexpr const char* kPrelude = "a = findGameObjectByName(\"A\"); o = findGameObjectByName(\"Other\"); ";

  eng::Object* a = nullptr;
  eng::Object* other = nullptr;
  eng::Object* child = nullptr;
  Sentry* sentry = nullptr;
};

// Each row holds statements to run first, an expression, and the text it prints. The rows share
// one scene and their order matters: the row that sets position.x to 5 comes before the one that
// reads the position back with no preparation of its own.
const StatementCase kReads[] = {
    {"", "getFieldValue(a, \"Sentry\", \"health\")", "50"},
    {"", "getFieldValue(a, \"Sentry\", \"ammo\")", "5"},         // a text: "5"
    {"", "getFieldValue(a, \"Sentry\", \"ammo\") == 5", "1"},    // which still equals 5
    {"", "getFieldValue(a, \"Sentry\", \"ammo\") + 1", "51"},    // but joins as a text
    {"", "getFieldValue(a, \"Sentry\", \"label\")", "T1"},
    {"", "getFieldValue(a, \"Sentry\", \"aim\")", "(1.00, 2.00, 3.00)"},
    {"", "getFieldValue(a, \"Sentry\", \"armed\")", "True"},
    {"", "getFieldValue(a, \"Sentry\", \"mode\")", "Tracking"},
    {"x = getFieldValue(a, \"Sentry\", \"target\");", "x.name", "Other"},
    {"", "getFieldValue(a, \"Sentry\", \"built\")", "3"},
    {"", "isNULL(getFieldValue(a, \"Sentry\", \"heat\"))", "1"},      // not public
    {"", "isNULL(getFieldValue(a, \"Sentry\", \"unlisted\"))", "1"},  // not script-visible
    {"", "getObjectProperty(a, \"name\")", "A"},
    {"setObjectProperty(a, \"position.x\", 5);", "a.position", "(5.00, 0.00, 0.00)"},
    {"", "getObjectProperty(a, \"position\")", "(5.00, 0.00, 0.00)"},
    {"", "isNULL(getObjectProperty(5, \"name\"))", "1"},
};

TEST_F(Reflection, ReadingFieldsAndProperties) { expectPrintedAfter(*this, kReads, kPrelude); }

// The value a field holds picks the conversion: the text "2.5" becomes a float, 7.9 is cut to 7
// for an int, and 12 becomes the text "12".
TEST_F(Reflection, WritingNonPublicFieldsByTheirCurrentValue) {
  // Created before the script runs, so that the lookup by name finds it and partner can change
  // from Other to Third.
  engine.createObject("Third");
  run(std::string(kPrelude) +
      "setFieldValue(a, \"Sentry\", \"heat\", \"2.5\"); setFieldValue(a, \"Sentry\", \"rounds\", 7.9); "
      "setFieldValue(a, \"Sentry\", \"name\", 12); setFieldValue(a, \"Sentry\", \"secret\", 1); "
      "setFieldValue(a, \"Sentry\", \"bearing\", 3); setFieldValue(a, \"Sentry\", \"owner\", o); "
      "setFieldValue(a, \"Sentry\", \"partner\", findGameObjectByName(\"Third\")); "
      "setFieldValue(a, \"Sentry\", \"health\", 1);");
  EXPECT_FLOAT_EQ(sentry->heat, 2.5f);
  EXPECT_EQ(sentry->rounds, 7);
  EXPECT_EQ(sentry->callSign, "12");
  EXPECT_FALSE(sentry->secret);
  EXPECT_DOUBLE_EQ(sentry->bearing, 1.5);
  EXPECT_FALSE(sentry->owner);  // it held nothing: such a field cannot be set
  EXPECT_EQ(sentry->partner.get(), engine.find("Third"));
  EXPECT_FLOAT_EQ(sentry->health, 50.0f);  // public fields are read-only to scripts
  EXPECT_TRUE(log.contains(L::Warning, "Unsupported field type: Boolean in Sentry at secret"));
  EXPECT_TRUE(log.contains(L::Warning, "Unsupported field type: Double in Sentry at bearing"));
  EXPECT_TRUE(log.contains(L::Error, "Type Sentry dont have field health."));
  // The three are the refused writes to secret, bearing and health. The refused write to the empty
  // owner field logs nothing, which this total also proves.
  EXPECT_EQ(log.count(L::Warning) + log.count(L::Error), 3);
}

// The text "7" is converted for an int parameter. The method reset takes no parameters and still
// runs once when given 1 and 2, whereas a surplus argument for aimAt is reported as a mismatch in
// the message table.
TEST_F(Reflection, CallingPublicMethodsWithConvertedArguments) {
  run(std::string(kPrelude) +
      "callStrings(a, \"Sentry\", \"fire\", \"7\"); callStrings(a, \"Sentry\", \"reset\", 1, 2); "
      "callStrings(a, \"Sentry\", \"aimAt\", o, \"2.5\"); callStrings(o, \"Sentry\", \"announce\", 42);");
  EXPECT_EQ(sentry->rounds, 7);
  EXPECT_EQ(sentry->resets, 1);
  EXPECT_EQ(sentry->aimedAt, other);
  EXPECT_FLOAT_EQ(sentry->aimSpeed, 2.5f);
  EXPECT_EQ(Sentry::announced, "42");  // a static method needs no component
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(problems().empty()) << problems().front();
}

// The expected texts, odd spellings included, are what the built-ins log, so a changed message
// needs a change here too. Calling abs() without arguments serves as a handy NULL. Type names are
// matched by case: "sentry" is unknown although "Sentry" exists.
const CallMessage kMessages[] = {
    {"getFieldValue(1, \"Sentry\", \"ammo\")", L::Warning, "Function_getFieldValue: requires non-NULL gameobjexct"},
    {"getFieldValue(a, \"sentry\", \"ammo\")", L::Error, "Type sentry is not known."},
    {"getFieldValue(o, \"Sentry\", \"ammo\")", L::Error, "GameObject has no compoent of class Sentry."},
    {"getFieldValue(a, \"Sentry\", \"unlisted\")", L::Error, "Type Sentry dont have field unlisted."},
    {"setFieldValue(1, \"Sentry\", \"heat\", 1)", L::Warning, "Function_setFieldValue: requires non-NULL gameobjexct"},
    {"setFieldValue(a, \"Sentry\", \"ammo\", 1)", L::Error, "Type Sentry dont have field ammo."},
    {"setFieldValue(a, \"Sentry\", \"built\", 1)", L::Error, "Type Sentry dont have field built."},
    {"callStrings(a, \"Sentry\")", L::Warning, "Function_callStrings: requires at least 3 argument"},
    {"callStrings(abs(), \"Sentry\", \"fire\")", L::Warning, "Function_callStrings: first argument is NULL"},
    {"callStrings(a, abs(), \"fire\")", L::Warning, "Function_callStrings: second argument is NULL"},
    {"callStrings(a, \"Nope\", \"fire\")", L::Warning, "There is no type called Nope"},
    {"callStrings(a, \"Sentry\", \"jump\")", L::Warning, "There is no method called jump"},
    {"callStrings(a, \"Sentry\", \"wipe\")", L::Warning, "There is no method called wipe"},
    {"callStrings(a, \"Sentry\", \"fire\")", L::Error, "Function_callStrings has failed with Parameter count mismatch"},
    {"callStrings(a, \"Sentry\", \"aimAt\", o, 1, 2)", L::Error,
     "Function_callStrings has failed with Parameter count mismatch"},
    {"callStrings(o, \"Sentry\", \"fire\", 1)", L::Error,
     "Function_callStrings has failed with Non-static method requires a target"},
    {"callStrings(a, \"Sentry\", \"explode\")", L::Error, "Function_callStrings has failed with the sentry blew up"},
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
  // Several rows name fire, but each fails before the method is entered, so the count stays at its
  // initial 0.
  EXPECT_EQ(sentry->rounds, 0);
}

// Two sentries on one object show that a message is not used up by the first receiver.
TEST_F(Reflection, MessagesGoToEveryGameComponentAndUpwardsToTheRoot) {
  child->addComponent<Sentry>();
  child->addComponent<Sentry>();
  // The first message gives each sentry on Child one reset. The upward one starts at Child itself,
  // giving a second, and then climbs to A, whose sentry ends with one.
  run("c = findGameObjectByName(\"A/Child\"); sendMessage(c, \"reset\"); sendMessageUpwards(c, \"reset\");");
  for (Sentry* t : child->getComponents<Sentry>()) EXPECT_EQ(t->resets, 2);
  EXPECT_EQ(sentry->resets, 1);
  EXPECT_TRUE(problems().empty()) << problems().front();
}

}  // namespace
}  // namespace script_api_test
