/*
 * Unlocks campaign levels from stored completion counts, and on a win raises the current level's
 * count and returns to the menu.
 */
#include "core/campaign_progress.h"

#include "core/core.h"
#include "core/scene_main_menu.h"
#include "core/simply_data.h"

std::string CampaignProgress::finishedKey(int index) { return "Finished" + std::to_string(index); }

bool CampaignProgress::isCampaignLevelUnlocked(int indexZeroBased) {
  if (indexZeroBased <= 0) return true;
  // Level 3 opens once "Finished2" holds 1 or more.
  return System_SimplyData::GetInt(finishedKey(indexZeroBased - 1)) > 0;
}

void CampaignProgress::onCurrentCampaignLevelComplete() {
  const std::string key = finishedKey(currentIndex);
  System_SimplyData::SetInt(key, System_SimplyData::GetInt(key) + 1);
  Scene_MainMenu::bOnStartOpenCampaign = true;
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
}
