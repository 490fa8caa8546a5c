// The body itself: the built-in figure, assembly and the registry, the 22
// registry queries, teams and colours, the special modes, the start steps,
// the name label, the friend tag, the input record and the navigation notice.
#include "body_fixture.h"

#include "characters/body/character_type_info.h"
#include "characters/body/friendly_tag.h"
#include "characters/looks/character_clothes.h"

#include "core/debug_overlays.h"
#include "core/deep_child.h"
#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "core/simply_data.h"

#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_world.h"
#include "engine/scene_data/animator.h"
#include "engine/scene_data/renderer.h"
#include "engine/ui/text.h"

#include <cfloat>
#include <cmath>

namespace {

using namespace body_test;

// Builds character bodies with `player()` and `bot()`, or with `assembleFigureBody` where neither
// a controller nor a bot brain is wanted, then advances the engine by frames and reads the results
// back. The bodies meet in the static list `Character::chars`, so the order in which a test
// creates them is part of what it expects. Game mode, network state, map name and stored settings
// are statics too, and a test sets them before making the body that reads them. A body starts
// during its first frames, so values set at start are checked only after a `frame()`.
class CharacterBody : public BodyTest {};

// The search goes through all depths below `root` and yields null for a name it does not find,
// which the `bb_male_body` check relies on. Most callers use the result without a test, so a
// renamed bone or mesh crashes them instead of giving a readable failure.
eng::Object* child(eng::Object* root, const char* name) { return TransformDeepChildExtension::FindDeepChild(root, name); }

// Looks first at the shared template and then at a body assembled from it, because the avatar, the
// layers and the joint links matter on the copy. Pointers used further down are checked with
// ASSERT, which ends the test before a null is followed.
TEST_F(CharacterBody, TheFigureCarriesTheBonesPartsAndRagdollTheBodyLooksUp) {
  eng::Object* fig = CharacterFigure::figureTemplate(engine);
  ASSERT_NE(fig, nullptr);
  ASSERT_NE(fig->getComponent<CharacterTypeInfo>(), nullptr);
  EXPECT_EQ(fig->getComponent<CharacterTypeInfo>()->type, CharacterType::BopBop);
  // EXPECT lets the loop run on after a miss, so one run names all the missing bones.
  for (const char* bone : {"pelvis", "Spine", "spine_01", "Neck", "Head", "jaw", "bb_male_RightHand"})
    EXPECT_NE(child(fig, bone), nullptr) << bone;
  EXPECT_EQ(child(fig, "bb_male_body"), nullptr) << "a model with that part would count as Default";
  // Scale is inherited, so an object hung on this hand with a local scale of 1 shows at a
  // hundredth of its size, as long as the bones above are unscaled. It needs a local scale of 100
  // to keep its own size.
  EXPECT_FLOAT_EQ(child(fig, "bb_male_RightHand")->localScale().x, 0.01f);
  ASSERT_NE(child(fig, "Miotla"), nullptr);
  // The broom belongs to the figure from the beginning but is switched off. The flying mode test
  // sees it become active while the mode runs and inactive again afterwards.
  EXPECT_FALSE(child(fig, "Miotla")->activeSelf());

  // The humanoid avatar names the bones.
  Character* ch = CharacterFigure::assembleFigureBody(engine, {0, 0, 0}, false);
  ASSERT_NE(ch, nullptr);
  auto* animator = ch->getComponent<eng::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->boneTransform(eng::HumanBone::Head)->name(), "Head");
  EXPECT_EQ(animator->boneTransform(eng::HumanBone::Jaw)->name(), "jaw");
  EXPECT_EQ(animator->boneTransform(eng::HumanBone::RightHand)->name(), "bb_male_RightHand");
  EXPECT_EQ(ch->characterType, CharacterType::BopBop);
  EXPECT_EQ(ch->object()->layer(), eng::Layers::fromName("Character"));

  // Every visible part is a skinned renderer (skin meshes, clothes, the
  // sub-models of blocky models) on the model's root, moved by the bones; the
  // skin starts white, and each part's material is the body's own, with the blood off.
  std::vector<eng::SkinnedMeshRenderer*> parts;
  ch->object()->getComponentsInChildren(parts);
  // A lower bound, so the figure can gain parts without breaking this check.
  ASSERT_GE(parts.size(), 4u);
  for (auto* r : parts) EXPECT_EQ(r->object()->parent(), ch->object()) << r->object()->name();
  auto* head = child(ch->object(), "Head_High")->getComponent<eng::Renderer>();
  EXPECT_EQ(head->effectiveColor("_SkinColor"), eng::Color::white.toVec4());
  // Zero is the value of a body that is not a zombie.
  // `AZombieLooksBloodyAndThePlayerSeesTheDebugOverlay` follows the same property to 1 and back as
  // the team changes.
  EXPECT_FLOAT_EQ(head->material()->getFloat("_UseBlood"), 0);

  // Seven kinematic ragdoll bodies held by six character joints, hit boxes on "Hitboxes".
  EXPECT_EQ(ch->ragdollBodies.size(), 7u);
  std::vector<eng::CharacterJoint*> joints;
  ch->object()->getComponentsInChildren(joints);
  // Seven bodies linked without a loop need 7 - 1 = 6 joints. With one fewer a limb would come
  // away from the rest when the body falls.
  EXPECT_EQ(joints.size(), 6u);
  for (auto* j : joints) {
    ASSERT_NE(j->connectedBody(), nullptr);
    // A joint that still pointed at the template's bones after the copy would pass the null check
    // above, so the owner of the connected body is checked as well.
    EXPECT_TRUE(j->connectedBody()->object()->isChildOf(ch->object())) << "joints join the copy's own bones";
  }
  // This is the living state: kinematic bodies are not moved by gravity or forces. Death reverses
  // both properties, and the ragdoll test in the damage tests expects the same bodies to be
  // non-kinematic and on the "Character" layer.
  for (const auto& rb : ch->ragdollBodies) {
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(rb->object()->layer(), eng::Layers::fromName("Hitboxes"));
  }
}

// Follows `Character::chars` through creation, start and destruction. Comparing whole vectors
// checks the order as well as the members, and queries such as `getFirstAI` depend on that order.
TEST_F(CharacterBody, BodiesRegisterOnceFromCreationToDestruction) {
  Character* p = player({0, 1, 0});
  // The local player's capsule is 1.65 m by 0.25 m on a 55 degree slope limit.
  auto* cc = p->getComponent<eng::CharacterController>();
  ASSERT_NE(cc, nullptr);
  EXPECT_FLOAT_EQ(cc->height(), 1.65f);
  EXPECT_FLOAT_EQ(cc->radius(), 0.25f);
  EXPECT_FLOAT_EQ(cc->slopeLimit(), 55);
  // Half the height is 0.825, so the capsule reaches from 0.875 - 0.825 = 0.05 to 0.875 + 0.825 =
  // 1.70 above the body's origin.
  EXPECT_FLOAT_EQ(cc->center().y, 0.875f);
  EXPECT_NE(p->getComponent<eng::NavMeshObstacle>(), nullptr);
  Character* a = bot({3, 0, 0});
  Character* b = bot({6, 0, 0});
  // No frame has run yet, so the bodies must have entered the list when they were created and not
  // when they started.
  EXPECT_EQ(Character::chars, (std::vector<Character*>{p, a, b}));
  frames(2);
  EXPECT_EQ(Character::chars.size(), 3u) << "starting does not register a second time";
  EXPECT_TRUE(p->started() && a->started());
  // The removal is checked one frame later, and the remaining bodies must close up in their old
  // order.
  engine.destroy(a->object());
  frame();
  EXPECT_EQ(Character::chars, (std::vector<Character*>{p, b}));
}

// The controller's body is looked up once and kept: a kept body that goes is
// noticed, and a controller without one finds a body added later.
TEST_F(CharacterBody, TheControllersOwnBodyIsKeptUntilItGoes) {
  Character* p = player({0, 1, 0});
  const IPlayerCharacter* pc = playerOf(p);
  eng::Object* o = p->object();
  EXPECT_EQ(pc->ownBody(), p);
  // The second call must give the same body as the first, now that the lookup has been done and
  // its result kept.
  EXPECT_EQ(pc->ownBody(), p);
  // Only the body component goes, and at once. The object and its controller live on, so
  // `ownBody()` has to notice that the body it kept is gone and must not return a dangling
  // pointer.
  engine.destroyImmediate(p);
  EXPECT_EQ(pc->ownBody(), nullptr);
  // The call just before this found nothing. That empty answer must not be kept, or this new body
  // would stay unknown to the controller.
  auto* later = o->addComponent<Character>();
  EXPECT_EQ(pc->ownBody(), later);
}

// A tag is hidden by shrinking it to scale 0 while its object stays alive, so the checks read the
// scale: 0.4 when shown, 0 when hidden. Two conditions are tried in turn, the player's `friendly`
// flag and the presence of a local player, and after them the tag's own lifetime.
TEST_F(CharacterBody, TheFriendTagSitsOverAFriendsHeadAndGoesWithItsBody) {
  floor();
  Character* p = player({0, 0, 0});
  Character* friendBody = bot({4, 0, 0});
  EXPECT_FALSE(p->myTag) << "the local player has no tag";
  FriendlyTag* tag = friendBody->myTag.get();
  ASSERT_NE(tag, nullptr);
  eng::Object* tagObject = tag->object();
  frames(2);
  const glm::vec3 head = child(friendBody->object(), "Head")->position();
  // The tag hangs 0.8 above the head bone in world space. Comparing the distance to that point
  // covers all three axes at once.
  EXPECT_NEAR(glm::distance(tagObject->position(), head + glm::vec3(0, 0.8f, 0)), 0, 1e-4);
  EXPECT_FLOAT_EQ(tagObject->localScale().x, 0.4f);
  playerOf(p)->friendly = false;
  frame();
  EXPECT_FLOAT_EQ(tagObject->localScale().x, 0);
  // The flag goes back to true before the player is destroyed, so the scale of 0 afterwards can
  // only come from the missing player and not from the flag.
  playerOf(p)->friendly = true;
  engine.destroy(p->object());
  frames(2);
  EXPECT_FLOAT_EQ(tagObject->localScale().x, 0) << "hidden while no local player exists";
  // A handle reports whether its object still exists. The raw `tagObject` pointer could not be
  // used for that once the object is gone.
  eng::Handle<eng::Object> tagHandle(tagObject);
  engine.destroy(friendBody->object());
  frames(2);
  EXPECT_FALSE(tagHandle) << "the tag goes with its owner";
}

// The registry's answers over a fixed crowd: a player, two living blue bots
// (one following the player), a living and a dead red bot, and a vehicle
// driver body whose autopilot is alive while its own health is 0.
TEST_F(CharacterBody, RegistryQueriesCountAndSearchTheCrowd) {
  EXPECT_EQ(Character::countAlives(), 0);
  EXPECT_EQ(Character::findMinDistSQUAREToAnyChar({0, 0, 0}), FLT_MAX) << "no body: the largest float";
  EXPECT_EQ(Character::getFirstAI(), nullptr);

  Character* p = player({0, 0, 0});
  Character* blue1 = bot({3, 0, 0}, AITeam::Blues);
  Character* blue2 = bot({0, 0, 4}, AITeam::Blues);
  aiOf(blue2)->myLeader = p;
  Character* red = bot({10, 0, 0}, AITeam::Reds);
  Character* deadRed = bot({0, 2, 20}, AITeam::Reds);
  // Health is written directly, so none of the steps of a death through damage take place. For the
  // registry's queries a health of 0 is enough to count as dead.
  deadRed->health = 0;
  Character* driver = CharacterFigure::assembleFigureBody(engine, {50, 0, 0}, false);
  driver->team = AITeam::Reds;
  driver->health = 0;
  driver->myAIVeh = driver->object()->addComponent<FakeVehicleAI>();

  // The five are the player, both blues, the living red and the driver, whose autopilot is alive.
  // The counts below take away from these: without the player 4, and without its follower `blue2`
  // as well 3.
  EXPECT_EQ(Character::countAlives(), 5);
  EXPECT_EQ(Character::countDeads(), 1);
  EXPECT_EQ(Character::countAlivesExceptPlayer(), 4);
  EXPECT_EQ(Character::countAlivesExceptPlayerOrQueen(), 3) << "neither the player nor its follower";
  // The living reds are `red` and the driver. `countTeamLiveOrDead` below adds `deadRed` and gives
  // 3.
  EXPECT_EQ(Character::countTeamAlive(AITeam::Reds), 2);
  EXPECT_EQ(Character::countTeamAliveExceptPlayer(AITeam::Blues), 2);
  EXPECT_EQ(Character::countTeamLiveOrDead(AITeam::Reds), 3);
  // From here on the driver is dead, which is why it is missing from the lists of the living below
  // and appears in `getDeadCharsExceptPlayer`.
  static_cast<FakeVehicleAI*>(driver->myAIVeh.get())->alive = false;
  EXPECT_EQ(Character::countAlives(), 4) << "the driver body lives and dies with its autopilot";

  // Ranges are strict.
  EXPECT_TRUE(Character::isAnyAliveCharWithinRange({3, 0, 2}, 2.01f));
  EXPECT_FALSE(Character::isAnyAliveCharWithinRange({3, 0, 2}, 2.0f));
  // The dead red is only 1 m from this point, well inside 1.5, so nothing but its death keeps it
  // out.
  EXPECT_FALSE(Character::isAnyCharWithinRange(AITeam::Reds, {0, 2, 21}, 1.5f)) << "the dead red does not count";
  EXPECT_TRUE(Character::isAnyCharWithinRange(AITeam::Reds, {10, 0, 1}, 1.5f));
  // These searches return squared distances: `deadRed` is 2 m away in z, which gives 4. Callers
  // must compare the result with a squared range.
  EXPECT_FLOAT_EQ(Character::findMinDistSQUAREToAnyChar({0, 2, 22}), 4) << "dead bodies count here";
  // The height difference of 28 m is ignored and only the 1 m in z remains, squared to 1.
  EXPECT_FLOAT_EQ(Character::findMinDistXZSQUAREToAnyChar({0, 30, 21}), 1);
  EXPECT_FLOAT_EQ(Character::findMinDistSQUAREToAnyCharAliveExceptTeam({9, 0, 0}, AITeam::Blues), 1);
  // Leaving out a team that has no members here changes nothing, so the red at 1 m is still the
  // nearest.
  EXPECT_EQ(Character::findMinDistSQUAREToAnyCharAliveExceptTeam({9, 0, 0}, AITeam::Zombies), 1);

  EXPECT_EQ(Character::getAliveCharsExceptPlayer(), (std::vector<Character*>{blue1, blue2, red}));
  EXPECT_EQ(Character::getAliveCharsAIs(), (std::vector<Character*>{blue1, blue2, red}));
  EXPECT_EQ(Character::getAliveCharsAIsFromTeam(AITeam::Reds), (std::vector<Character*>{red}));
  EXPECT_EQ(Character::getDeadCharsExceptPlayer(), (std::vector<Character*>{deadRed, driver}));
  EXPECT_EQ(Character::getFirstAI(), blue1);
  // Among the blues without the player, `blue1` has index 0 and `blue2` index 1. The next check
  // shows that dead bodies take an index too: `red` is 0 and `deadRed` 1.
  EXPECT_EQ(Character::findIndexInTeamExceptPlayer(blue2), 1) << "the player is skipped";
  EXPECT_EQ(Character::findIndexInTeamExceptPlayer(deadRed), 1);

  // Eye points: not computed yet, so every body is measured from the origin.
  EXPECT_EQ(Character::getCharactersInRange({0, 0, 0}, 0.5f).size(), 6u);
  frame();
  // Range is measured to the eyes, which for a standing body are 1.1 above its position. The query
  // point lies on the eye point of `blue1`.
  EXPECT_EQ(Character::getCharactersInRange({3, 1.1f, 0}, 0.5f), (std::vector<Character*>{blue1}));

  // The oldest dead body goes first; without dead bodies nothing goes.
  deadRed->timeOfDeath = 5;
  // The smaller time of death is the older one, so with 2 against 5 the driver goes first although
  // `deadRed` comes earlier in the list.
  driver->timeOfDeath = 2;
  eng::Handle<eng::Object> driverObject(driver->object());
  Character::deleteTheOldestDeadBody();
  frame();
  EXPECT_FALSE(driverObject);
  // Reviving the last dead body leaves nothing to delete, so the second call must keep all five
  // that remain.
  deadRed->health = 100;
  Character::deleteTheOldestDeadBody();
  frame();
  EXPECT_EQ(Character::chars.size(), 5u);

  // Both removals shorten the list at once, with no frame in between. The frame after them checks
  // that the end of the destroyed objects does not take the player out as well.
  Character::removeAllCharactersExceptTeam(AITeam::Blues);
  EXPECT_EQ(Character::chars, (std::vector<Character*>{p, blue1, blue2}));
  Character::removeAllAIs();
  EXPECT_EQ(Character::chars, (std::vector<Character*>{p})) << "the local player stays";
  frame();
  EXPECT_EQ(Character::chars.size(), 1u);
}

TEST_F(CharacterBody, TeamNamesAreMatchedByPrefixAndEveryChangeRepaints) {
  struct Case {
    const char* name;
    AITeam expected;
    bool known;
  };
  const Case cases[] = {
      {"red", AITeam::Reds, true},          {"BLUEBERRIES", AITeam::Blues, true},
      {"Zombies", AITeam::Zombies, true},   {"survivors", AITeam::Survivors, true},
      {"none", AITeam::None, true},         {"Military police unit", AITeam::Reds, true},
      {"", AITeam::Survivors, false},       {"green", AITeam::Survivors, false},
  };
  // The default model wears layered clothes: a team colour lands on its trousers.
  Character* ch = bot({0, 0, 0});
  auto* clothes = ch->getComponent<CharacterClothes>();
  ASSERT_NE(clothes, nullptr);
  // A marker that a repaint has to replace. Without it a skipped repaint would go unnoticed
  // whenever the old colour happened to be the right one.
  const eng::Color unpainted{0.1f, 0.2f, 0.3f, 1};
  auto painted = [&] { return clothes->lastColor_legs; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ch->team = AITeam::Survivors;
    // Clearing the log keeps a warning of an earlier case from counting for this one.
    log.clear();
    // Trousers have to be on first, because a colour for an empty slot is dropped and the marker
    // would never be stored.
    clothes->setLegs(0);
    clothes->setLegsColor(unpainted);
    ch->setTeam(c.name);
    EXPECT_EQ(ch->team, c.expected);
    // Works both ways: an unknown name must be warned about and a known one must not.
    EXPECT_EQ(log.contains(eng::LogLevel::Warning, std::string("Unknown team ") + c.name), !c.known);
    EXPECT_NE(painted(), unpainted) << "the colours are reapplied in every case";
  }
  // Team colours: zombies black, reds and blues their colours, no team a natural skin.
  const std::pair<AITeam, eng::Color> colours[] = {{AITeam::Zombies, eng::Color::black},
                                                   {AITeam::Reds, Character::teamColor_red},
                                                   {AITeam::Blues, Character::teamColor_blue},
                                                   {AITeam::Survivors, Character::teamColor_blue}};
  for (const auto& [team, colour] : colours) {
    ch->team = team;
    ch->setTeamColors();
    EXPECT_EQ(painted(), colour);
  }
  // Without a team there is no single right colour, so one of eleven skin colours is accepted.
  // Repeating the call twenty times gives different picks a chance to appear.
  for (int i = 0; i < 20; ++i) {
    ch->team = AITeam::None;
    ch->setTeamColors();
    bool natural = false;
    for (int id : {3, 4, 5, 6, 7, 10, 8, 9, 11, 12, 15}) natural |= painted() == System_Main::SkinColorIdToColor(id);
    EXPECT_TRUE(natural);
  }
  // A bot forced onto another team forgets its enemy.
  aiOf(ch)->enemy = ch;
  ch->forceTeamChange(AITeam::Zombies);
  EXPECT_FALSE(aiOf(ch)->enemy);
  EXPECT_FLOAT_EQ(aiOf(ch)->timeSinceSeenEnemy, 10000);
}

// First sets the remaining times on a bot without running a frame, then lets a player's modes run
// out. Flying time adds up while invisibility is replaced, so 5 and 5 give 10 but 10 and then 3
// give 3.
TEST_F(CharacterBody, SpecialModesAddUpAndEndThroughTheCountdownWithTheirMessage) {
  Character* ch = bot({0, 0, 0});
  ch->enableInvisibleMode(10);
  ch->enableInvisibleMode(3);
  EXPECT_FLOAT_EQ(ch->remainingInvisibleModeTime, 3) << "invisibility replaces what was left";
  ch->enableFlyingMode(5);
  ch->enableFlyingMode(5);
  ch->enableSuperSpeedMode(2);
  ch->enableSuperJumpMode(0.3f);
  EXPECT_FLOAT_EQ(ch->remainingFlyingModeTime, 10);
  // Stopping shortens the rest to at most half a second and does not set it to 0, so the mode
  // still ends through the countdown: 10 becomes 0.5, and the jump mode's 0.3 stays as it is.
  ch->stopFlyingMode();
  ch->stopJumpMode();
  EXPECT_FLOAT_EQ(ch->remainingFlyingModeTime, 0.5f);
  EXPECT_FLOAT_EQ(ch->remainingSuperJumpModeTime, 0.3f) << "less than half a second stays";

  // The player's countdown: the broom shows while flying, the left label
  // lists the modes, and each end has its toast.
  std::vector<std::string> toasts, labels;
  gameHooks.showToast = [&](const std::string& t) { toasts.push_back(t); };
  CharacterHudHooks::updateLeftScreenLabel = [&](const std::string& t) { labels.push_back(t); };
  floor();
  Character* p = player({5, 0, 0});
  p->enableFlyingMode(1.5f);
  p->enableSuperSpeedMode(3.2f);
  frames(3);
  EXPECT_TRUE(child(p->object(), "Miotla")->activeSelf());
  ASSERT_FALSE(labels.empty());
  // The label shows whole seconds that are not rounded up. After the first frames slightly less
  // than 1.5 and 3.2 are left, which read as 1 and 3.
  EXPECT_EQ(labels.front(), "FLYING: 1\nSUPER SPEED: 3\n");
  // With the three frames before, about 1.65 s have passed: more than the 1.5 of flying, while
  // about 1.55 s of super speed remain. So exactly one toast is expected. The bot, left with 0.5 s
  // of flying and 0.3 s of jumping, must add none.
  seconds(1.6f);
  EXPECT_FALSE(child(p->object(), "Miotla")->activeSelf());
  EXPECT_EQ(toasts, (std::vector<std::string>{"Your flying mode has ended! Now you will hit the ground!"}));
  seconds(2);
  EXPECT_EQ(toasts.back(), "Your super speed mode has ended! Now you are as slow as ebola!");
  // The toast hook holds a reference to the local `toasts`, so it has to be cleared before that
  // vector goes out of scope.
  gameHooks = {};
}

TEST_F(CharacterBody, StartSetsUpHealthWaterRulesAndTheNameLabel) {
  struct Case {
    int lvl;
    float health;
  };
  // The stored level selects a base health of 200, 150 or 100, and the local player's 30 comes on
  // top: 200 + 30 = 230 for level 0. The level is written before the body is made because the
  // start reads it.
  for (const Case c : {Case{0, 230}, Case{1, 180}, Case{2, 130}}) {
    System_SimplyData::SetInt("lvl", c.lvl);
    Character* p = player({0, 0, 0});
    frame();
    EXPECT_FLOAT_EQ(p->health, c.health) << "level " << c.lvl << ": base plus the local player's 30";
    EXPECT_FLOAT_EQ(p->curSprintTime, 10);
    // Each round removes its player, so the next one is again the only local player.
    engine.destroy(p->object());
    frame();
  }
  struct Water {
    const char* map;
    AIGameMode mode;
    bool kills;
  };
  // For "FirstIsland" the answer depends on the mode as well as on the map: deadly in the arena,
  // harmless in deathmatch. Map and mode are set before the bot exists because its start decides
  // the flag.
  for (const Water w : {Water{"WorldTest", AIGameMode::Deathmatch, true}, Water{"FirstIsland", AIGameMode::Arena, true},
                        Water{"VestraBeach", AIGameMode::Arena, false}, Water{"FirstIsland", AIGameMode::Deathmatch, false}}) {
    Scene_Play::requestedMapName = w.map;
    RunningGame::aiGameMode = w.mode;
    Character* b = bot({0, 0, 0});
    frame();
    EXPECT_EQ(b->bKillUnderWater, w.kills) << w.map;
  }
  RunningGame::aiGameMode = AIGameMode::Deathmatch;
  // A zombie starts with zombie health.
  Character* z = bot({0, 0, 0}, AITeam::Zombies);
  frame();
  // A zombie bot gets a flat 150, without the 30 that a local player has added.
  EXPECT_FLOAT_EQ(z->health, 150);
  // This test lays no floor, so the answer cannot come from touching the ground.
  EXPECT_FALSE(z->isInAir()) << "bots count as on the ground";
}

// The label over a body: offline it goes at its first refresh; online it
// shows network players' censored names, to team mates only in team games.
TEST_F(CharacterBody, TheNameLabelStaysOnlyOverNetworkPlayers) {
  Character* offline = bot({0, 0, 0});
  frames(2);
  EXPECT_FALSE(offline->debugText);
  EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(offline->object(), "DebugText"), nullptr);

  CharacterHudHooks::censorUserText = [](const std::string& s) { return s == "Rude" ? std::string("****") : s; };
  struct Case {
    MultiGameType type;
    AITeam team;
    bool kept, shown;
  };
  // The player is Blue. A Red's label shows where nobody fights, exists but is inactive in the
  // team game, and in the free-for-all the label goes even over a body of the same team.
  const Case cases[] = {
      {MultiGameType::NOFIGHTING, AITeam::Reds, true, true},
      {MultiGameType::ENDLESS_TDM, AITeam::Blues, true, true},
      {MultiGameType::ENDLESS_TDM, AITeam::Reds, true, false},
      {MultiGameType::ENDLESS_DM, AITeam::Blues, false, false},
  };
  RunningGame::netState = 3;
  floor();
  Character* me = player({0, 0, 0}, AITeam::Blues);
  for (const Case& c : cases) {
    // The game type is static and changes for the bodies of earlier rounds too, so only the body
    // made in this round is examined.
    RunningGame::netGameType = c.type;
    Character* other = bot({2, 0, 0}, c.team, "Rude");
    frames(2);
    SCOPED_TRACE(multiGameTypeName(c.type));
    EXPECT_EQ(other->debugText.alive(), c.kept);
    // Without a label there is nothing more to check, which is how the free-for-all case ends.
    if (eng::Object* label = other->debugText.get()) {
      EXPECT_EQ(label->activeSelf(), c.shown);
      EXPECT_EQ(label->parent(), other->object());
      EXPECT_FLOAT_EQ(label->localPosition().y, 2);
      EXPECT_EQ(other->debug_tm->text, "****");
      EXPECT_FLOAT_EQ(other->debug_tm->characterSize, 0.4f);
    }
  }
  EXPECT_FALSE(me->debugText) << "never over the player";
}

TEST_F(CharacterBody, AZombieLooksBloodyAndThePlayerSeesTheDebugOverlay) {
  floor();
  Character* z = bot({0, 0, 0}, AITeam::Blues);
  frames(2);
  // No camera sees it, so the head shows its low-detail mesh.
  auto blood = [&] { return child(z->object(), "Head_Low")->getComponent<eng::Renderer>()->material()->getFloat("_UseBlood"); };
  EXPECT_FLOAT_EQ(blood(), 0);
  // The team is written directly, without `setTeam`, so the blood has to follow from the body's
  // own update in the next frame.
  z->team = AITeam::Zombies;
  frame();
  EXPECT_FLOAT_EQ(blood(), 1);
  z->team = AITeam::Reds;
  frame();
  EXPECT_FLOAT_EQ(blood(), 0);

  eng::Object* panel = engine.createObject("DebugText");
  auto* text = panel->addComponent<eng::ui::Text>();
  panel->addComponent<DebugText>()->txt = text;
  Character* p = player({3, 0, 0});
  frames(3);
  // Only the beginning and the end of the text are compared, which leaves the lines between them
  // free to change.
  EXPECT_TRUE(text->text().starts_with("1. No weapon\n2. Rifle\n"));
  EXPECT_TRUE(text->text().ends_with("Weapon: None\nWeapon state: NoWeapon"));
  (void)p;
}

// Checks how a direction becomes movement values, where a body's name and network id come from,
// and how the eye height follows the posture.
TEST_F(CharacterBody, InputWalksTowardADirectionAndIdentityFollowsTheDriver) {
  Character* ch = bot({0, 0, 0});
  CharacterInput& in = input(ch);
  in.yaw = 0;
  // The result is normalised, so a length of 5 still gives 1, and walking forwards is negative.
  // Turned by 90 degrees, the same direction becomes purely sideways movement.
  in.setupMovingTowards({0, 0, 5});
  EXPECT_NEAR(in.forwardMove, -1, 1e-6);
  EXPECT_NEAR(in.sideMove, 0, 1e-6);
  in.yaw = 90;
  in.setupMovingTowards({0, 0, 1});
  EXPECT_NEAR(in.forwardMove, 0, 1e-6);
  EXPECT_NEAR(in.sideMove, 1, 1e-6);
  // A direction with a NaN in it must leave the last values as they were. Otherwise the NaN would
  // spread into the movement.
  in.setupMovingTowards({NAN, 0, 1});
  EXPECT_NEAR(in.sideMove, 1, 1e-6) << "refused";
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "setupMovingTowards"));

  System_SimplyData::SetString("playername", "Ann");
  floor();
  Character* p = player({4, 0, 0});
  EXPECT_EQ(p->getNickName(), "Ann");
  EXPECT_EQ(ch->getNickName(), "Bot");
  ch->setNickName("Bert");
  EXPECT_EQ(aiOf(ch)->nickName, "Bert");
  Character* net = CharacterFigure::assembleFigureBody(engine, {8, 0, 0}, false);
  auto* np = net->object()->addComponent<INetPlayer>();
  np->playerName = "Remote";
  np->playerID = 7;
  net->myNetPlayer = np;
  EXPECT_EQ(net->getNickName(), "UnnamedPlayer") << "offline a network player has no name";
  // The name depends on being online: the same body answers "UnnamedPlayer" before this line and
  // "Remote" after it.
  RunningGame::netState = 3;
  EXPECT_EQ(net->getNickName(), "Remote");
  EXPECT_EQ(net->getNetClientId(), 7);
  // A body without a network player has the id -1.
  EXPECT_EQ(ch->getNetClientId(), -1);

  // Eye heights: standing, crouched, forced swimming.
  frame();
  const float y = ch->object()->position().y;
  for (auto [crouch, swim, h] : {std::tuple{false, false, 1.1f}, {true, false, 0.75f}, {false, true, 0.5f}}) {
    ch->bCrouch = crouch;
    ch->bForceSwimming = swim;
    // `getEyes()` returns a stored point, so a change of posture shows only after this call or the
    // next update.
    ch->recalcEyes();
    EXPECT_NEAR(ch->getEyes().y, y + h, 1e-5);
  }
  // The loop leaves the body in forced swimming, so the aim point 0.4 above the origin is the one
  // for that posture.
  EXPECT_NEAR(ch->getPosForAutoAim().y, y + 0.4f, 1e-5);
  ch->health = 55;
  EXPECT_EQ(ch->getHealthPercentage(), 55);
}

TEST_F(CharacterBody, ANavigationRebuildReachesEveryBotBrain) {
  Character* a = bot({0, 0, 0});
  Character* b = bot({3, 0, 0});
  // Has no bot brain to pass the notice on to. The rebuild and the direct call at the end both
  // have to get by without one.
  Character* plain = CharacterFigure::assembleFigureBody(engine, {6, 0, 0}, false);
  eng::NavWorld::of(engine).surfaceChanged();
  EXPECT_EQ(aiOf(a)->navChanges, 1);
  EXPECT_EQ(aiOf(b)->navChanges, 1);
  plain->onNavmeshModified();  // a body without a brain ignores it
}

}  // namespace
