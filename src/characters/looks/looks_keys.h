#pragma once
// The looks preference keys: the player's model, skin, clothes and add-ons as
// the character page stores them. Every reader (the clothes, the blocky
// models, the add-ons, the spawner and the garage) takes the names from here,
// so a key is spelled in one place.

#include <string>

namespace looks_keys {

inline constexpr const char* kModelId = "model_id";
inline constexpr const char* kWasModelIdSet = "was_model_id_set";
inline constexpr const char* kSkinId = "skin_id";
inline constexpr const char* kSkinColorId = "skin_color_id";
inline constexpr const char* kClothShirt = "cloth_shirt";
inline constexpr const char* kClothLegs = "cloth_legs";
inline constexpr const char* kClothShoes = "cloth_shoes";
inline constexpr const char* kClothShirtColorId = "cloth_shirt_colorId";
inline constexpr const char* kClothLegsColorId = "cloth_legs_colorId";
inline constexpr const char* kClothShoesColorId = "cloth_shoes_colorId";
inline constexpr const char* kClothModel = "cloth_model";

// "addon_" + n and "addon_color_" + n, n in decimal without leading zeros.
inline std::string addon(int category) { return "addon_" + std::to_string(category); }
inline std::string addonColor(int category) { return "addon_color_" + std::to_string(category); }

}  // namespace looks_keys
