#pragma once
// Rewarded videos as the dialogs and menus ask for them. No video is shown in
// this build: the ads layer answers at once, before the request returns, and
// without the ads layer the reward is granted at once in the same way. A video
// that completes while the menu has asked to quit ends the game instead.

#include "ui/ui_hooks.h"

#include <functional>
#include <string>

void showRewardVideo(const std::string& name, std::function<void(AdsFrameworkRewardVideoResult)> listener);
