// Teams and how a body shows them: team names, team colours, the zombie
// look and the choice of skin for the mode. What a colour or skin does to a
// particular model is the looks' business (characters/looks/body_looks.h);
// here is only which look a body gets when.
#include "characters/body/character.h"

#include "characters/body/character_hooks.h"
#include "characters/looks/body_looks.h"

#include "core/deep_child.h"
#include "core/running_game.h"
#include "core/simply_data.h"
#include "core/system_main.h"

#include "engine/log.h"
#include "engine/random.h"
#include "engine/text.h"

#include <array>

namespace {

bool modeIn(std::initializer_list<AIGameMode> modes) {
  for (AIGameMode m : modes)
    if (RunningGame::aiGameMode == m) return true;
  return false;
}

// Models with full-body skins keep their own rules unless they are the old
// layered rig (which has this bone).
bool hasLayeredRig(const Character& ch) {
  return TransformDeepChildExtension::FindDeepChild(ch.object(), "bb_male_Spine") != nullptr;
}

}  // namespace

void Character::setTeam(const std::string& teamName) {
  static constexpr std::array<std::pair<std::string_view, AITeam>, 6> kPrefixes{{
      {"red", AITeam::Reds},
      {"blue", AITeam::Blues},
      {"zom", AITeam::Zombies},
      {"sur", AITeam::Survivors},
      {"none", AITeam::None},
      {"military", AITeam::Reds},
  }};
  const std::string lowered = eng::toLower(teamName);
  bool known = false;
  for (const auto& [prefix, t] : kPrefixes)
    if (lowered.starts_with(prefix)) {
      team = t;
      known = true;
      break;
    }
  if (!known) eng::logWarning("Unknown team {}", teamName);
  setTeamColors();
}

void Character::forceTeamChange(AITeam nt) {
  team = nt;
  if (ICharacterAI* ai = myAI.get()) {
    ai->enemy.reset();
    ai->timeSinceSeenEnemy = 10000;
  }
}

void Character::setTeamColors() {
  eng::Color colour = teamColor_blue;
  if (team == AITeam::Zombies) {
    colour = eng::Color::black;
  } else if (team == AITeam::Reds) {
    colour = teamColor_red;
  } else if (team == AITeam::None) {
    static constexpr std::array<int, 11> kNaturalSkins{3, 4, 5, 6, 7, 10, 8, 9, 11, 12, 15};
    colour = System_Main::SkinColorIdToColor(kNaturalSkins[static_cast<size_t>(eng::random().rangeInt(0, 11))]);
  }
  body_looks::applyTeamColor(*this, colour);
}

void Character::setZombieSkinIfNeeded() {
  body_looks::setZombieLook(*this, isZombie());
}

void Character::setupSkinForTeamIfRequired() {
  const bool clothed = body_looks::hasClothes(*this);
  // 1. The base games dress the player in skin 0 and leave player bodies alone.
  if (modeIn({AIGameMode::OceanSurvival, AIGameMode::BaseBuilding})) {
    if (bLocalPlayer) {
      SetSkin(0);
      return;
    }
    if (!RunningGame::isNetworkGame() && RunningGame::aiGameMode == AIGameMode::BaseBuilding && hasPlayerController())
      return;
  }
  // 2. Online the server's game type decides.
  if (RunningGame::isNetworkGame()) {
    const bool teamGame = RunningGame::isNetTeamGame(), zombieGame = RunningGame::isNetZombieGame();
    if (clothed) {
      if (teamGame) setTeamColors();
      if (zombieGame && isZombie()) body_looks::setZombieLook(*this, true);
    } else if (zombieGame) {
      SetSkin(isZombie() ? 2 : 0);
    } else if (!teamGame) {
      if (hasPlayerController()) SetSkin(System_SimplyData::GetInt("skin_id"));
      return;
    }
  }
  // 3. Blocky models wear their team.
  if (body_looks::isBlocky(*this)) {
    auto zombieLook = [this](bool z) { body_looks::setZombieLook(*this, z); };
    auto clothes = [this](const eng::Color& c) { body_looks::setBlockyClothes(*this, c); };
    if (team == AITeam::Blues) {
      zombieLook(false);
      clothes(eng::Color::blue);
    } else if (team == AITeam::Zombies) {
      zombieLook(true);
    } else if (team == AITeam::Reds) {
      zombieLook(false);
      clothes(eng::Color::red);
    }
  }
  // 4. Full-body skins get their own materials and, in team modes, the team's texture.
  if (!hasLayeredRig(*this)) {
    const bool freeForAll = modeIn({AIGameMode::Deathmatch, AIGameMode::AllVsPlayer, AIGameMode::MazeGame,
                                    AIGameMode::DropOutGame, AIGameMode::ParachutesAttack});
    body_looks::applyTeamSkin(*this, team, team != AITeam::None && !freeForAll);
  }
  // 5. The player's own skin where the mode lets the player look like himself.
  if (bLocalPlayer && !isZombie() &&
      modeIn({AIGameMode::Deathmatch, AIGameMode::AllVsPlayer, AIGameMode::MazeGame, AIGameMode::DropOutGame,
              AIGameMode::TankAttack, AIGameMode::Arena, AIGameMode::SnipersAllVsPlayer, AIGameMode::BaseBuilding,
              AIGameMode::OceanSurvival}))
    SetSkin(System_SimplyData::GetInt("skin_id"));
}

void Character::SetSkin(int id) {
  body_looks::setSkin(*this, id);
}

void Character::setRandomSkin() {
  body_looks::setRandomSkin(*this);
}

void Character::setPlayerSkinColorFromPrefsRUNK() {
  body_looks::setPlayerLookFromPrefs(*this);
}

void Character::SetTransparencyMode(bool state) {
  if (!hasLayeredRig(*this)) body_looks::setTransparency(*this, state);
}
