#pragma once
// Which campaign levels the player has finished and which one is being
// played. Each level keeps a count of completions in the preference store
// under "Finished" plus its index; a level opens once the one before it has
// been completed at least once. The campaign page and the scripts that
// decide a level is won use it.

#include <string>

struct CampaignProgress {
  // The zero-based index of the level being played.
  static inline int currentIndex = 0;

  // "Finished" + index: the key of a level's completion count.
  static std::string finishedKey(int index);
  // Level 0 (and below) always; otherwise once the previous level's count is above 0.
  static bool isCampaignLevelUnlocked(int indexZeroBased);
  static void onCampaignLevelStart(int index) { currentIndex = index; }
  // Counts the current level once more, asks the menu to open its campaign
  // page and goes back to the main menu.
  static void onCurrentCampaignLevelComplete();
};
