// Melee and tools: who a blow lands on and for how much, the local player's
// harvesting (odds with a seeded generator, the rules by tool, layer and tag,
// the lock-out and the pacing), punch alternation, the axe's highlight, the
// torch, the fishing rod and the grappling hook's throw and return.
#include "weapons_fixture.h"

#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "core/running_game.h"

namespace {

using namespace weapons_test;

class Melee : public WeaponTest {
 protected:
  Melee() {
    floor();
    camera({0, 1.6f, -3}, {0, 1.2f, 2});
    builtInTable();
    gameHooks.showToast = [this](const std::string& t) { toasts.push_back(t); };
  }
  ~Melee() override { gameHooks.showToast = nullptr; }
  // A harvestable thing on a layer with a tag, 1.5 m in front of the origin.
  eng::Object* thing(int layer, const char* tag, const char* name = "Thing") {
    eng::Object* o = engine.createObject(name);
    o->setLayer(layer);
    o->setTag(tag);
    o->setPosition({0, 1, 1.5f});
    o->addComponent<eng::BoxCollider>()->setSize({1, 2, 0.4f});
    return o;
  }
  std::vector<std::string> toasts;
};

TEST_F(Melee, ABlowLandsOnTheNearestBodyInReach) {
  struct Case {
    const char* what;
    glm::vec3 at;
    bool hit;
  };
  // The attacker stands at the origin facing +z.
  const Case cases[] = {
      {"0.7 m behind: no facing test that close", {0, 0, -0.7f}, true},
      {"2 m ahead", {0, 0, 2}, true},
      {"2 m to the side", {2, 0, 0}, false},
      {"0.7 m away to the front and side", {0.5f, 0, 0.5f}, true},
      {"1.6 m away, only 0.5 m of it forward", {1.5f, 0, 0.5f}, false},
      {"2.6 m ahead", {0, 0, 2.6f}, false},
      {"eyes 2.1 m higher", {0, 2.1f, 0.5f}, false},
  };
  Character* attacker = bot({0, 0, 0});
  for (const Case& c : cases) {
    Character* other = bot(c.at, AITeam::Reds, "Other");
    frame();
    attacker->doMeleeDamage();
    EXPECT_FLOAT_EQ(other->health, c.hit ? 85 : 100) << c.what;
    engine.destroy(other->object());
    frame();
  }
  // Of two in reach the nearer is hit; zombies hit harder, except in the maze and drop-out games.
  Character* near = bot({0, 0, 1.5f}, AITeam::Reds, "Near");
  Character* farther = bot({0, 0, 2}, AITeam::Reds, "Far");
  frame();
  attacker->doMeleeDamage();
  EXPECT_FLOAT_EQ(near->health, 85);
  EXPECT_FLOAT_EQ(farther->health, 100);
  attacker->team = AITeam::Zombies;
  attacker->doMeleeDamage();
  EXPECT_FLOAT_EQ(near->health, 45);
  RunningGame::aiGameMode = AIGameMode::MazeGame;
  aiOf(attacker)->hostile = true;
  attacker->doMeleeDamage();
  EXPECT_FLOAT_EQ(near->health, 35);
  // Online the hit is the server's.
  RunningGame::aiGameMode = AIGameMode::Deathmatch;
  RunningGame::netState = 3;
  int reports = 0;
  CharacterNetHooks::onCharacterHitCharacter = [&](Character*, Character* t, int d) {
    reports += t == near && d == 40;
  };
  attacker->doMeleeDamage();
  EXPECT_EQ(reports, 1);
  EXPECT_FLOAT_EQ(near->health, 35);
}

TEST_F(Melee, BareHandsHarvestTwentyFourTimesInAHundredAnAxeAlways) {
  inventory.install();
  Character* p = player({0, 0, 0});
  frame();
  eng::random().seed(2024);
  int gotTree = 0, gotRock = 0;
  constexpr int kTries = 5000;
  for (int i = 0; i < kTries; ++i) {
    const size_t before = inventory.added.size();
    p->handleHandHitTree(nullptr);
    gotTree += inventory.added.size() > before;
    const size_t mid = inventory.added.size();
    p->handleHandHitRock(nullptr);
    gotRock += inventory.added.size() > mid;
  }
  EXPECT_NEAR(gotTree / double(kTries), 0.24, 0.02);
  EXPECT_NEAR(gotRock / double(kTries), 0.24, 0.02);
  EXPECT_EQ(p->nAxeHits, gotTree + gotRock) << "only results count";
  std::map<ItemType, int> kinds;
  for (ItemType t : inventory.added) ++kinds[t];
  EXPECT_NEAR(kinds[ItemType::Leaves] / double(gotTree), 0.5, 0.08);
  EXPECT_NEAR(kinds[ItemType::Scrap] / double(gotRock), 0.5, 0.08);
  EXPECT_EQ(kinds.size(), 4u) << "leaves or planks from trees, scrap or stone from rocks";
  inventory.added.clear();
  for (int i = 0; i < 100; ++i) p->handleAxeHitTree(nullptr);
  EXPECT_EQ(inventory.added.size(), 100u);
  EXPECT_TRUE(log.contains("Axe hit tree!"));
  EXPECT_TRUE(log.contains("Hand hit rock!"));
  EXPECT_EQ(toasts.back(), inventory.added.back() == ItemType::Leaves ? "You have harvested leaves from tree."
                                                                       : "You have harvested wood from tree.");
}

// A palm in its box and a free-placed construction, as survival makes them.
class FakePalmBox : public IPalmBox {
  ENG_TYPE(FakePalmBox, IPalmBox)

 public:
  int hits = 0;
  void onAxeHit(bool) override { ++hits; }
};

TEST_F(Melee, WhatABlowHarvestsDependsOnTheToolTheLayerAndTheTag) {
  inventory.install();
  Character* p = player({0, 0, 0});
  auto* audio = p->object()->addComponent<FakeAudio>();
  p->chrAudio = audio;
  frame();
  struct Case {
    const char* what;
    bool axe;
    int layer;
    const char* tag;
    bool harvests;
  };
  const Case cases[] = {
      {"axe, tree", true, 0, "Tree", true},         {"axe, rock on 29", true, 29, "Rock", true},
      {"axe, rock on 0", true, 0, "Rock", false},   {"hands, rock on 0", false, 0, "Rock", true},
      {"hands, tree", false, 0, "Tree", true},      {"hands, tree on 29", false, 29, "Tree", false},
      {"axe, untagged", true, 0, "Untagged", false},
  };
  for (const Case& c : cases) {
    eng::Object* o = thing(c.layer, c.tag);
    p->setWeaponNow(c.axe ? ItemType::Axe : ItemType::Fists);
    // Every harvest hit is recorded against the object's lock-out, whatever it gave.
    int records = 0;
    CharacterSurvivalHooks::recordHit = [&](eng::Object* go) { records += go == o; };
    p->extraTimeDelayBeforeNextMelee = 0;
    p->handleMeleeHit(o);
    EXPECT_EQ(records, c.harvests ? 1 : 0) << c.what;
    EXPECT_FLOAT_EQ(p->extraTimeDelayBeforeNextMelee, 0.5f) << c.what;
    engine.destroyImmediate(o);
  }

  // The axe breaks palm boxes and, on the fourth hit, constructions.
  p->setWeaponNow(ItemType::Axe);
  eng::Object* palm = thing(27, "Untagged", "Palm");
  auto* box = palm->addComponent<FakePalmBox>();
  p->handleMeleeHit(palm);
  EXPECT_EQ(box->hits, 1);
  EXPECT_EQ(audio->destructions, 1);
  eng::Object* construction = engine.createObject("Bench");
  construction->addComponent<IConstructable>();
  eng::Object* seat = engine.createObject("Seat", construction);
  seat->setLayer(27);
  eng::Handle<eng::Object> built(construction);
  for (int i = 1; i <= 4; ++i) {
    p->handleMeleeHit(seat);
    frame();
    EXPECT_EQ(built.alive(), i < 4) << i;
  }
  EXPECT_EQ(toasts[toasts.size() - 2], "You have hit constructable with an axe. Hit it few more times to destroy it.");
  EXPECT_EQ(toasts.back(), "You have destroyed the constructable!");

  // A locked object answers with its cooldown and the pacing is not started.
  CharacterSurvivalHooks::canBeHitAgain = [](eng::Object*, float& cooldown) {
    cooldown = 42.9f;
    return false;
  };
  eng::Object* tree = thing(0, "Tree", "Tree");
  p->extraTimeDelayBeforeNextMelee = 0;
  const size_t before = inventory.added.size();
  p->handleMeleeHit(tree);
  EXPECT_EQ(inventory.added.size(), before);
  EXPECT_EQ(toasts.back(), "Harvestable cooldown: 42 seconds left! Wait or try to harvest something else.");
  EXPECT_FLOAT_EQ(p->extraTimeDelayBeforeNextMelee, 0);
}

TEST_F(Melee, ThePlayersBlowHarvestsWhatTheCameraFacesAQuarterSecondLater) {
  inventory.install();
  Character* p = player({0, 0, 0});
  auto* audio = p->object()->addComponent<FakeAudio>();
  p->chrAudio = audio;
  frame();
  p->setWeaponNow(ItemType::Axe);
  thing(0, "Tree", "Palm tree");
  input(p).bAttack = true;
  frame();
  EXPECT_EQ(p->wpState, CharWeaponState::MeleeMirrored) << "an axe swings with the other arm";
  EXPECT_EQ(audio->shots, 1) << "the swing's sound comes at once";
  EXPECT_TRUE(inventory.added.empty());
  seconds(0.27f);
  ASSERT_EQ(inventory.added.size(), 1u);
  EXPECT_TRUE(log.contains("doing extra melee check for"));
  EXPECT_TRUE(log.contains("Extra melee check hit Palm tree"));
  // Holding the attack keeps the blow state but starts no new blow.
  seconds(0.5f);
  EXPECT_EQ(audio->shots, 1);
  p->onMeleePunchMirroredFinished();
  EXPECT_EQ(p->wpState, CharWeaponState::Idle);
  // A press within half a second of a harvest hit harvests nothing more.
  input(p).bAttack = false;
  frame();
  input(p).bAttack = true;
  p->extraTimeDelayBeforeNextMelee = 0.45f;
  seconds(0.3f);
  EXPECT_EQ(audio->shots, 2);
  EXPECT_EQ(inventory.added.size(), 1u);
  // Farther than 3 m is out of reach.
  p->object()->setPosition({0, 0, -3});
  input(p).bAttack = false;
  p->onMeleePunchMirroredFinished();
  frame();
  input(p).bAttack = true;
  seconds(0.3f);
  EXPECT_EQ(inventory.added.size(), 1u);
}

TEST_F(Melee, HeldFistsAlternateArmsFromOneBlowToTheNext) {
  Character* b = bot({0, 0, 0});
  frame();
  input(b).bAttack = true;
  frame();
  EXPECT_EQ(b->wpState, CharWeaponState::Melee);
  b->onMeleePunchFinished();
  EXPECT_EQ(b->wpState, CharWeaponState::NoWeapon);
  frame();
  EXPECT_EQ(b->wpState, CharWeaponState::MeleeMirrored);
  b->onMeleePunchMirroredFinished();
  frame();
  EXPECT_EQ(b->wpState, CharWeaponState::Melee);
  // A melee weapon held in Idle: every Idle frame is a blow state, only a press a blow.
  b->setWeaponNow(ItemType::Crowbar);
  auto* audio = b->object()->addComponent<FakeAudio>();
  b->chrAudio = audio;
  frame();
  EXPECT_EQ(b->wpState, CharWeaponState::MeleeMirrored);
  EXPECT_EQ(audio->shots, 0) << "held, not pressed";
  b->onMeleePunchMirroredFinished();
  EXPECT_EQ(b->wpState, CharWeaponState::Idle);
}

TEST_F(Melee, TheAxeHighlightsWhatItAimsAtAndTheTorchSwitchesItsFire) {
  std::vector<std::pair<std::string, bool>> colours;
  CharacterSurvivalHooks::setObjectColor = [&](eng::Object* o, const eng::Color& c) {
    colours.emplace_back(o->name(), c == eng::Color{0.5f, 0.5f, 0.5f, 1});
  };
  CharacterSurvivalHooks::restoreObjectColor = [&](eng::Object* o) { colours.emplace_back(o->name(), false); };
  Character* p = player({3, 0, 0});
  frame();
  p->setWeaponNow(ItemType::Axe);
  eng::Object* rock = thing(29, "Rock", "Boulder");
  frames(3);
  ASSERT_EQ(colours.size(), 1u) << "once, not every frame";
  EXPECT_EQ(colours[0], (std::pair<std::string, bool>{"Boulder", true}));
  rock->setPosition({0, 1, 40});
  frame();
  EXPECT_NE(std::find(colours.begin(), colours.end(), std::pair<std::string, bool>{"Boulder", false}), colours.end())
      << "beyond 25 m the highlight goes";

  // The torch's switch on each press (what the torch does is survival's).
  struct FakeTorch : ITorch {
    int toggles = 0;
    void toggleTorch() override { ++toggles; }
  };
  p->setWeaponNow(ItemType::Torch);
  auto* torch = p->curWeapon->object()->addComponent<FakeTorch>();
  for (int i = 0; i < 2; ++i) {
    input(p).bAttack = true;
    frames(3);
    input(p).bAttack = false;
    frame();
  }
  EXPECT_EQ(torch->toggles, 2);
  EXPECT_EQ(p->wpState, CharWeaponState::Idle) << "a torch is no melee weapon";
}

TEST_F(Melee, TheRodCastsAndReelsAndTheHookFliesOutAndBack) {
  struct FakeRod : IFishingRod {
    int pulls = 0;
    std::vector<glm::vec3> throws;
    bool out = false;
    void doPull() override {
      ++pulls;
      out = false;
    }
    void doThrow(const glm::vec3& d) override {
      throws.push_back(d);
      out = true;
    }
    bool isFloaterThrown() const override { return out; }
  };
  Character* p = player({0, 0, 0});
  frame();
  p->setWeaponNow(ItemType::FishingRod);
  auto* rod = p->curWeapon->object()->addComponent<FakeRod>();
  input(p).bAttack = true;
  frame();
  EXPECT_EQ(p->wpState, CharWeaponState::FishingThrow);
  seconds(0.25f);
  ASSERT_EQ(rod->throws.size(), 1u);
  EXPECT_LT(glm::distance(rod->throws[0], p->object()->forward()), 1e-5f) << "cast along the body's facing";
  input(p).bAttack = false;
  p->onFishingThrowFinished();
  EXPECT_EQ(p->wpState, CharWeaponState::Idle);
  input(p).bAttack = true;
  seconds(0.25f);
  EXPECT_EQ(rod->pulls, 1) << "the second cast reels the float in";

  // The hook: thrown on release with the seconds held as its force.
  input(p).bAttack = false;
  p->onFishingThrowFinished();
  frame();
  p->setWeaponNow(ItemType::WP_Harpoon);
  auto* hook = p->curWeapon->object()->addComponent<FakeHookLogic>();
  eng::Object* harpoon = p->curWeapon->object();
  input(p).bAttack = true;
  seconds(1.2f);
  input(p).bAttack = false;
  frame();
  EXPECT_EQ(p->wpState, CharWeaponState::HookThrow);
  EXPECT_NEAR(p->lastHookThrowForce, 1.2f, 1.5f / 60);
  seconds(0.25f);
  ASSERT_EQ(hook->throws, 1);
  EXPECT_NEAR(hook->lastForce, 1.2f, 1.5f / 60);
  EXPECT_EQ(harpoon->parent(), nullptr) << "the harpoon leaves the hand";
  seconds(0.5f);
  EXPECT_EQ(hook->throws, 1) << "one throw per release";

  // Hanging at its target 12 m from the hand, a held attack pulls it back at 22 + 2 m/s.
  hook->hookState = HookState::AtTarget;
  harpoon->setPosition(p->object()->position() + glm::vec3(0, 0, 12));
  input(p).bAttack = true;
  frame();
  const float d0 = glm::distance(harpoon->position(), p->object()->position());
  EXPECT_NEAR(12 - d0, 24.0f / 60, 0.01f);
  EXPECT_TRUE(hook->bAutoPullNow) << "a hook on land keeps coming back without the button";
  input(p).bAttack = false;
  for (int i = 0; i < 120 && hook->pulledOut == 0; ++i) frame();
  EXPECT_EQ(hook->pulledOut, 1);
  EXPECT_EQ(p->wpState, CharWeaponState::Idle);
  EXPECT_TRUE(p->bHookThrowLocked);
  EXPECT_EQ(harpoon->parent(), p->lastHandBone.get());
  // Over water it comes at 9 m/s along the level.
  p->wpState = CharWeaponState::HookThrow;
  hook->hookState = HookState::AtTarget;
  hook->bTargetWater = true;
  hook->bAutoPullNow = false;
  harpoon->setParent(nullptr);
  harpoon->setPosition(p->object()->position() + glm::vec3(0, -2, 5));
  input(p).bAttack = true;
  frame();
  EXPECT_NEAR(5 - glm::length(glm::vec2(harpoon->position().x, harpoon->position().z) -
                               glm::vec2(p->object()->position().x, p->object()->position().z)),
              9.0f / 60, 0.01f);
  EXPECT_FALSE(hook->bAutoPullNow);

  // A harpoon without its hook logic throws nothing and stays ready.
  input(p).bAttack = false;
  frame();
  p->setWeaponNow(ItemType::WP_Harpoon);
  input(p).bAttack = true;
  frames(5);
  input(p).bAttack = false;
  frames(20);
  EXPECT_EQ(p->wpState, CharWeaponState::Idle);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "the harpoon has no hook logic"));
}

}  // namespace
