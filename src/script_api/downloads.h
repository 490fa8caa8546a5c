#pragma once
// What the download built-ins reach that is not built yet: the
// cross-promotion window, installed by the layer that provides it.

#include <functional>
#include <string>

namespace SVM::FunctionAccessors {

struct CrossPromotionHooks {
  // Downloads and shows a banner (address, banner name, top title, bottom
  // title, button title); ignored while another banner request is under way.
  static inline std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                                   const std::string&)>
      downloadAndShowBanner;
};

}  // namespace SVM::FunctionAccessors
