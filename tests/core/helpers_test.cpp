// The shared helpers: list clamping and editing, shuffles, weighted choice,
// enumerations by name, deep child searches, identifier display text and
// number words.
#include "core/deep_child.h"
#include "core/enum_helpers.h"
#include "core/list_helpers.h"
#include "core/text_helpers.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The values have gaps on purpose: 0, 4 and 15 differ from the positions 0, 1 and 2, so code that
// mixed up position and value would be caught. TopLeft is zero because a failed parse gives the
// zero value.
enum class AnchorPresets { TopLeft = 0, MiddleCenter = 4, StretchAll = 15 };

}  // namespace

// The specialisation stands outside the unnamed namespace, beside its primary template, and ahead
// of the first use of EnumHelpers with this type, as the language requires.
template <>
struct EnumNameTable<AnchorPresets> {
  static const eng::EnumTable& get() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for all callers.
    static const eng::EnumTable table{{"TopLeft", 0}, {"MiddleCenter", 4}, {"StretchAll", 15}};
    return table;
  }
};

namespace {

TEST(ListExtra, ClampAndWrapIndicesOfAListOfFiveAndOfAnEmptyList) {
  const std::vector<int> five = {1, 2, 3, 4, 5};
  const std::vector<int> none;
  struct Case {
    int idx, clamp, wrap, emptyClamp, emptyWrap;
  };
  // Wrapping goes to the opposite end and is not a remainder: in the list of five, -3 gives 4 and
  // 9 gives 0, where a true modulo would give 2 and 4. For an empty list clamping gives -1, and
  // wrapping gives -1 below zero and 0 otherwise. None of these is a valid index, so callers must
  // check for an empty list first.
  for (const Case& c : std::vector<Case>{{-3, 0, 4, -1, -1}, {-1, 0, 4, -1, -1}, {2, 2, 2, -1, 0},
                                         {4, 4, 4, -1, 0},   {5, 4, 0, -1, 0},   {9, 4, 0, -1, 0}}) {
    SCOPED_TRACE(c.idx);
    EXPECT_EQ(ListExtra::ClampIndex(five, c.idx), c.clamp);
    EXPECT_EQ(ListExtra::ClampIndex_Wrap(five, c.idx), c.wrap);
    EXPECT_EQ(ListExtra::ClampIndex(none, c.idx), c.emptyClamp);
    EXPECT_EQ(ListExtra::ClampIndex_Wrap(none, c.idx), c.emptyWrap);
  }
}

TEST(ListExtra, AddUniqueResizeAndSwap) {
  std::vector<std::string> list = {"b"};
  // Each new element is compared with the list as it grows: the first "a" is added, the second is
  // found already there, and "b" was present from the start. The existing order is kept and
  // additions go to the end.
  ListExtra::AddUnique(list, std::vector<std::string>{"a", "a", "b"});
  EXPECT_EQ(list, (std::vector<std::string>{"b", "a"}));
  ListExtra::AddUnique(list, std::string("c"));
  ListExtra::AddUnique(list, std::string("c"));
  EXPECT_EQ(list, (std::vector<std::string>{"b", "a", "c"}));

  std::vector<int> n = {1, 2, 3};
  ListExtra::Resize(n, 5, 0);
  EXPECT_EQ(n, (std::vector<int>{1, 2, 3, 0, 0}));
  // The form without a fill value cuts from the end, from five elements to the first one. Asking
  // for the size the list already has, as the next call does, leaves the contents alone and
  // ignores the fill value 9.
  ListExtra::Resize(n, 1);
  EXPECT_EQ(n, (std::vector<int>{1}));
  ListExtra::Resize(n, 1, 9);
  EXPECT_EQ(n, (std::vector<int>{1}));
  std::vector<int> s = {7, 8, 9};
  ListExtra::Swap(s, 0, 2);
  EXPECT_EQ(s, (std::vector<int>{9, 8, 7}));
}

TEST(ListExtra, SizesAndIndicesTheListCannotTakeAreLoggedAndChangeNothing) {
  eng::LogCapture log;
  std::vector<int> n = {1, 2, 3};
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  // The value just past kMaxResize pins the limit itself, and the largest int shows that huge
  // sizes are refused before memory is asked for.
  for (int size : {-1, -2147483647 - 1, ListExtra::kMaxResize + 1, 2147483647}) {
    SCOPED_TRACE(size);
    log.clear();
    ListExtra::Resize(n, size, 0);
    // Both forms are called with the same size, each logging one error, which gives the count of
    // 2.
    ListExtra::Resize(n, size);
    EXPECT_EQ(n, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.count(eng::LogLevel::Error), 2);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "ListExtra.Resize: a list cannot have"));
  }
  // One bad index is enough to refuse the swap, on either side. The pair 3 and 3 shows that equal
  // indices are still checked against the size, here 3, so the last valid index is 2.
  for (const auto& [a, b] : {std::pair{0, 3}, {-1, 0}, {2, -5}, {3, 3}}) {
    SCOPED_TRACE(testing::Message() << a << " " << b);
    log.clear();
    ListExtra::Swap(n, a, b);
    EXPECT_EQ(n, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "ListExtra.Swap: index"));
  }
  std::vector<int> none;
  ListExtra::Swap(none, 0, 0);
  EXPECT_TRUE(none.empty());
}

TEST(RandomExtensions, ShuffleIsARepeatablePermutationAndShortListsDrawNothing) {
  for (size_t size : {0u, 1u}) {
    std::vector<int> v(size, 3);
    eng::random().seed(5);
    RandomExtensions::Shuffle(v);
    // The next number after the shuffle is compared with the first number after the same seed.
    // They are equal only if the shuffle took none, so shuffling a short list does not shift later
    // random results.
    const uint32_t next = eng::random().nextUInt();
    eng::random().seed(5);
    EXPECT_EQ(eng::random().nextUInt(), next) << "a list of " << size << " draws no number";
  }
  std::vector<int> a(20), b;
  for (int i = 0; i < 20; ++i) a[static_cast<size_t>(i)] = i;
  b = a;
  eng::random().seed(9);
  RandomExtensions::Shuffle(a);
  EXPECT_NE(a, b);
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, b) << "a permutation";
  eng::Random rng(9);
  // Here b still holds 0 to 19 in order, the state a had before its shuffle. The same start and
  // the same seed must therefore give the same result through a separate generator and a span.
  // This has to follow the sorted comparison, which needs b untouched.
  RandomExtensions::Shuffle(rng, std::span<int>(b));
  EXPECT_EQ(a, b) << "the same draws from the same seed, list or array";

  // Every position is reachable for every element: the last one too.
  std::map<int, int> lastOf;
  // 600 seeds over three values should leave each one last about 200 times, and 60 either way
  // allows for chance. A shuffle that never moved the last element would count only the value 2.
  for (uint32_t seed = 0; seed < 600; ++seed) {
    std::vector<int> v = {0, 1, 2};
    eng::random().seed(seed);
    RandomExtensions::Shuffle(v);
    ++lastOf[v.back()];
  }
  EXPECT_EQ(lastOf.size(), 3u);
  for (const auto& [value, count] : lastOf) EXPECT_NEAR(count, 200, 60) << value;
}

TEST(IEnumerableExtensions, WeightedChoiceFollowsTheWeightsAndSkipsZeroWeights) {
  struct Item {
    std::string name;
    float weight = 0;
  };
  // The weights add up to 4, so in 4000 draws "rare" is due a quarter, 1000, and "common" three
  // quarters, 3000. Weights need not add up to 1.
  const std::vector<Item> items = {{"never", 0}, {"rare", 1}, {"common", 3}};
  std::map<std::string, int> counts;
  eng::random().seed(1);
  for (int i = 0; i < 4000; ++i)
    ++counts[IEnumerableExtensions::RandomElementByWeight(items, [](const Item& x) { return x.weight; }).name];
  EXPECT_EQ(counts.count("never"), 0u) << "a zero weight after nothing but zeros is picked only for target 0";
  EXPECT_NEAR(counts["rare"], 1000, 120);
  EXPECT_NEAR(counts["common"], 3000, 120);
  // An empty list gives a default-made element, here one with an empty name, so the caller gets no
  // sign of failure beyond that.
  EXPECT_EQ(IEnumerableExtensions::RandomElementByWeight(std::vector<Item>{}, [](const Item& x) { return x.weight; }).name,
            "");
}

TEST(EnumHelpers, NamesAreFoundInAnyCaseButNotWithABlank) {
  for (const char* name : {"MiddleCenter", "middlecenter", "MIDDLECENTER", "mIdDlEcEnTeR"}) {
    AnchorPresets v{};
    EXPECT_TRUE(EnumHelpers<AnchorPresets>::TryParse(name, v)) << name;
    EXPECT_EQ(v, AnchorPresets::MiddleCenter);
  }
  // Starts from a value other than zero to show that a failed parse overwrites the output. Callers
  // cannot keep a default in the variable and must test the returned bool.
  AnchorPresets v = AnchorPresets::StretchAll;
  EXPECT_FALSE(EnumHelpers<AnchorPresets>::TryParse(" MiddleCenter", v));
  EXPECT_EQ(v, AnchorPresets::TopLeft) << "the zero value";
  EXPECT_EQ(EnumHelpers<AnchorPresets>::Convert("stretchall"), AnchorPresets::StretchAll);
  // The result for an unknown name equals that for "TopLeft", so Convert suits only callers that
  // need not tell the two apart.
  EXPECT_EQ(EnumHelpers<AnchorPresets>::Convert("nothing"), AnchorPresets::TopLeft);
}

class DeepChild : public ::testing::Test {
 protected:
  // Children keep the order in which they are made here, and the expected results below depend on
  // it.
  eng::Object* make(const char* name, eng::Object* parent = nullptr) { return engine.createObject(name, parent); }
  eng::Engine engine;
};

TEST_F(DeepChild, DirectChildrenAreTriedAtEveryLevelBeforeGoingDeeper) {
  eng::Object* p = make("P");
  eng::Object* a = make("A", p);
  eng::Object* b = make("B", p);
  eng::Object* ax = make("X", a);
  make("X", b);
  EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(p, "X"), ax);

  // In this tree one X lies three levels down through A and C, the other two levels down in B. The
  // deeper one is found first, so the search finishes a whole branch before the next and does not
  // return the nearest match.
  eng::Object* q = make("Q");
  eng::Object* qa = make("A", q);
  eng::Object* qb = make("B", q);
  eng::Object* c = make("C", qa);
  eng::Object* cx = make("X", c);
  make("X", qb);
  EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(q, "X"), cx) << "A's C is searched before B is reached";
  EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(q, "Q"), nullptr) << "never the parent itself";
  EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(q, "A/C"), c) << "a path of direct children";
  EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(q, "Nothing"), nullptr);

  EXPECT_EQ(TransformDeepChildExtension::FindDeepChildren(q, "X"), (std::vector<eng::Object*>{cx, qb->child(0)}));
  EXPECT_TRUE(TransformDeepChildExtension::FindDeepChildren(q, "Q").empty());
}

TEST_F(DeepChild, NameContainingSearchesStartWithTheParentAndDifferInCase) {
  eng::Object* root = make("Root");
  eng::Object* arm = make("LeftArm", root);
  eng::Object* hand = make("LeftHand", arm);
  make("RightArm", root);
  EXPECT_EQ(TransformDeepChildExtension::FindDeepChildNameContaining(root, "left"), arm) << "case ignored";
  EXPECT_EQ(TransformDeepChildExtension::FindDeepChildNameContaining(root, "root"), root) << "the parent first";
  EXPECT_TRUE(TransformDeepChildExtension::FindDeepChildrenNameContaining(root, "left").empty()) << "case counts";
  EXPECT_EQ(TransformDeepChildExtension::FindDeepChildrenNameContaining(root, "Left"),
            (std::vector<eng::Object*>{arm, hand}));
  // All four names contain a small "t", Root included, so this search counts the parent among its
  // results, unlike FindDeepChildren.
  EXPECT_EQ(TransformDeepChildExtension::FindDeepChildrenNameContaining(root, "t").size(), 4u);
}

TEST_F(DeepChild, AMissingParentIsLoggedAndFindsNothing) {
  eng::LogCapture log;
  EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(nullptr, "X"), nullptr);
  EXPECT_TRUE(TransformDeepChildExtension::FindDeepChildren(nullptr, "X").empty());
  EXPECT_EQ(TransformDeepChildExtension::FindDeepChildNameContaining(nullptr, "X"), nullptr);
  EXPECT_TRUE(TransformDeepChildExtension::FindDeepChildrenNameContaining(nullptr, "X").empty());
  // One error from each of the four searches. A null parent is reported but still gives null or an
  // empty list, so callers can go on.
  EXPECT_EQ(log.count(eng::LogLevel::Error), 4);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "TransformDeepChildExtension.FindDeepChild: no object to search below"));
}

TEST(Helpers, IdentifiersBecomeDisplayText) {
  // The prefix WP_ is taken off first and Cn_ after it, once each: "WP_Cn_Box" loses both, while
  // "Cn_WP_Box" keeps WP. Other underscores stay as a separate word. A run of capitals breaks
  // before the last one when a small letter follows, as in "HTML Parser", and digits form their
  // own group.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Cn_WaterPurifier", "Water Purifier"}, {"WP_HeavyMachineGun", "Heavy Machine Gun"},
      {"WP_Ak47", "Ak 47"},                   {"Helmet_M88", "Helmet _ M 88"},
      {"FishingRod", "Fishing Rod"},          {"WP_Cn_Box", "Box"},
      {"Cn_WP_Box", "WP _ Box"},              {"HTMLParser", "HTML Parser"},
      {"", ""},
  };
  for (const auto& [id, text] : cases) EXPECT_EQ(Helpers::FixSpacesInStr(id), text) << id;
}

TEST(Helpers, NumbersInWords) {
  // The blank after "one thousand " is part of the result for round thousands. There is no word
  // for a billion, so 2147483647 starts with 2147 millions. The smallest int matters because its
  // magnitude, 2147483648, does not fit int32_t and cannot simply be negated in that type.
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {0, "zero"},
      {7, "seven"},
      {-7, "minus seven"},
      {40, "forty"},
      {105, "one hundred and five"},
      {1000, "one thousand "},
      {1234, "one thousand two hundred and thirty-four"},
      {2000017, "two million and seventeen"},
      {2147483647, "two thousand one hundred and forty-seven million four hundred and eighty-three thousand six "
                   "hundred and forty-seven"},
      {INT32_MIN, "minus two thousand one hundred and forty-seven million four hundred and eighty-three thousand "
                  "six hundred and forty-eight"},
  };
  for (const auto& [n, words] : cases) EXPECT_EQ(Number2Word::NumberToWords(n), words) << n;
}

TEST(MyLog, WritesAtItsLevel) {
  eng::LogCapture log;
  MyLog::LogError("from a script");
  MyLog::LogWarning("careful");
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "from a script"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "careful"));
}

}  // namespace
