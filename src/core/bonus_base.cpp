// The grant of a packaged bonus base: the copy into the data folder and the
// removal of its cipher layer.
#include "core/system_main.h"

#include "core/engine_systems.h"
#include "core/game_hooks.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/text.h"

#include <vector>

namespace {

// Numbers past the count of saves that are tried before a grant gives up.
constexpr int kFreeNumberTries = 1000;

}  // namespace

bool System_Main::decryptFile(std::span<const uint8_t> bytes, const std::filesystem::path& target) {
  std::vector<uint8_t> out(bytes.begin(), bytes.end());
  if (IS_CUR_MAP_ENCODED) {
    const auto key = GameConfig::bonusBaseKey();
    if (!key) {
      eng::logError("System_Main::decryptFile: cannot remove the cipher of {} without its key; nothing written",
                    target.string());
      return false;
    }
    for (size_t i = 0; i < out.size(); ++i) out[i] ^= (*key)[i % key->size()];
  }
  if (!eng::files::writeAll(target, out)) {
    eng::logError("System_Main::decryptFile: could not write {}", target.string());
    return false;
  }
  return true;
}

bool System_Main::decryptFile(const std::filesystem::path& source, const std::filesystem::path& target) {
  const auto bytes = eng::files::readAll(source);
  if (!bytes) {
    eng::logError("System_Main::decryptFile: could not read {}", source.string());
    return false;
  }
  return decryptFile(*bytes, target);
}

bool System_Main::GiveHiddenMap(const std::string& saveName, int goldAmount, bool isEncoded) {
  IS_CUR_MAP_ENCODED = isEncoded;
  if (gameHooks.giveGold) gameHooks.giveGold(goldAmount, 1.0f);

  // The name comes from the bonus offer: it must stay inside both folders.
  const auto packaged = eng::files::safeJoin(GameConfig::packagedAssetsFolder(), saveName + ".sav");
  if (!packaged) {
    eng::logError("System_Main::GiveHiddenMap: refused the base name '{}'", eng::escapeForLog(saveName));
    return false;
  }

  // The next number after the existing saves; a number already taken (after
  // other saves were deleted) moves on to the next free one, so a new grant is
  // never refused and no file is replaced.
  const std::optional<std::vector<std::string>> saves = gameHooks.getSavesAll ? gameHooks.getSavesAll() : std::nullopt;
  const int first = saves ? static_cast<int>(saves->size()) + 1 : 1;
  std::optional<std::filesystem::path> target;
  for (int n = first; n < first + kFreeNumberTries && !target; ++n) {
    auto candidate = eng::files::safeJoin(eng::files::dataFolder(), saveName + "_" + std::to_string(n) + ".sav");
    if (!candidate) return false;
    if (!eng::files::exists(*candidate)) target = std::move(candidate);
  }
  if (!target) {
    System_UINotification::SafeShow("You already have this Base!");
    return false;
  }

  const auto bytes = eng::files::readAll(*packaged);
  if (!bytes) {
    eng::logError("System_Main::GiveHiddenMap: the packaged base {} cannot be read", packaged->string());
    return false;
  }
  if (!decryptFile(*bytes, *target)) return false;
  System_UINotification::SafeShow("You received the Base!");
  eng::logInfo("System_Main::GiveHiddenMap: {} copied to {}", saveName, target->filename().string());
  if (gameHooks.openLoadBaseWindow) gameHooks.openLoadBaseWindow();
  return true;
}
