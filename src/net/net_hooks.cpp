/*
 * Puts every hook back to empty, so callers fall back to their behaviour without it; a hook added
 * to the struct needs a line here or it outlives the reset.
 */
#include "net/net_hooks.h"

namespace net {

void NetHooks::resetAll() {
  beginConnect = nullptr;
  updateNetGame = nullptr;
  censorText = nullptr;
  setLookingGameVisible = nullptr;
  setLookingGameText = nullptr;
  showMultiplayerConnectingWindow = nullptr;
  showYesNoDialog = nullptr;
  setLifeFunctionsVisible = nullptr;
  setCraftingButtonActive = nullptr;
  showRewardVideo = nullptr;
  promoShowMessage = nullptr;
  promoDownloadAndShowBanner = nullptr;
  addRaftBuildables = nullptr;
  addRaftItems = nullptr;
}

}  // namespace net
