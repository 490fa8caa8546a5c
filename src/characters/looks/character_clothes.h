#pragma once
// Layered clothes: a shirt, legwear and shoes, each a variation of a garment
// shape, over skin meshes that show what the clothes leave bare. The worn
// variations pick the skin meshes by how far they cover; clothes, skin and
// eyes are tinted through each renderer's own property set on one shared
// cloth material; every visible part switches between a high- and a
// low-detail object by the camera's distance, about once a second.

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_data/material.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class SkinnedMeshRenderer;
class Texture;
}  // namespace eng

enum class ClothType : int { Bad = 0, BodyTorso = 1, BodyLegs = 2, BodyRest = 3, Head = 4, Shirt = 5, Pants = 6, Legs = 7, Shoes = 8 };
// How much of the limb a garment covers.
enum class SleeveMode : int { None = 0, Short = 1, Long = 2 };
enum class CharDetailLevel : int { Low = 0, High = 1 };

struct CharacterSubmesh;

// One look of a garment shape: its texture, whether it may be tinted, its price.
struct CharacterClothVariation {
  std::string name;
  std::string description;
  std::shared_ptr<eng::Material> mat;  // not used
  std::shared_ptr<eng::Texture> tex;
  bool supportColors = false;
  int price = 0;
  CharacterSubmesh* owner = nullptr;
  int varID = 0;  // its index in the list of its cloth type
  bool active = false;  // not used
  bool bVisible = false;
  eng::MaterialPropertyBlock propBlock;
  eng::Handle<eng::SkinnedMeshRenderer> skinnedRenderer;  // the renderer now showing it
  eng::Color color = eng::Color::white;

  SleeveMode getSleeveMode() const;
  // White when the variation takes no colour.
  void SetColor(const eng::Color& c);
  void SetTex(std::shared_ptr<eng::Texture> t);
  // Shows the owner's object of that level (with the shared cloth material) or hides both.
  void setVisible(bool b, CharDetailLevel level);

 private:
  void refreshPropertyBlock();
};

// A garment shape: its high- and low-detail objects and its looks.
struct CharacterSubmesh {
  std::string name;
  ClothType clothType = ClothType::Bad;
  eng::Handle<eng::Object> highPoly;
  eng::Handle<eng::Object> lowPoly;
  SleeveMode sleeve = SleeveMode::None;
  std::vector<CharacterClothVariation> variations;
};

// A skin mesh of the torso or the legs for one covering.
struct CharacterBodyMesh {
  SleeveMode sleeves = SleeveMode::None;
  eng::Handle<eng::Object> highPoly;
  eng::Handle<eng::Object> lowPoly;
  // That level's object, or whichever exists.
  void show(CharDetailLevel level);
  void hide();
};

struct CharacterHeadMesh {
  eng::Handle<eng::Object> highPoly;
  eng::Handle<eng::Object> lowPoly;
  void show(CharDetailLevel level);
  void hide();
};

class CharacterClothes : public eng::Component {
  ENG_TYPE(CharacterClothes, eng::Component)

 public:
  static void describe(eng::TypeBuilder<CharacterClothes>& b);
  CharacterClothes() = default;
  // A copy carries the model data, with its records pointing at its own submeshes.
  CharacterClothes(const CharacterClothes& other);

  // --- model data --------------------------------------------------------------------------
  std::vector<CharacterSubmesh> submeshes;
  std::vector<CharacterBodyMesh> legsmeshes;
  std::vector<CharacterBodyMesh> torsomeshes;
  std::vector<CharacterHeadMesh> headmeshes;
  std::shared_ptr<eng::Texture> eyesTex;
  bool bRunk = false;  // one material colours the whole body
  int bodyStyle = 0;   // not used

  // --- state ---------------------------------------------------------------------------------
  int curShirt = -1, curShoe = -1, curLegs = -1;  // -1: nothing worn
  std::vector<CharacterClothVariation*> shirts, shoes, legs, pants;
  eng::Handle<eng::Object> defPants;
  std::shared_ptr<eng::Material> runkBodyMaterial;
  eng::Color lastColor_skin = eng::Color::white, lastColor_shirt = eng::Color::white,
             lastColor_shoe = eng::Color::white, lastColor_legs = eng::Color::white;
  CharDetailLevel curLodMode = CharDetailLevel::High;
  float timeUntilNextLODUpdate = 0;

  void onCreate() override;
  void update() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

  // --- wearing (-1 or an index at or past the end: nothing) ----------------------------------
  void setShirt(int idx);
  void setLegs(int idx);
  void setShoes(int idx);
  void nextShirt();
  void nextLegs();
  void nextShoes();
  CharacterClothVariation* getActiveLegs() const;
  CharacterClothVariation* getActiveTorso() const;
  // -1 .. count-1, none twice as likely as each variation.
  int getRandomShoesIndex() const;
  int getRandomShirtIndex() const;
  // 0 .. count-1 (never none).
  int getRandomLegsIndex() const;
  static int getRa16();
  void SetRandomClothes();
  void setShirtSupportingColors();
  void setLegsSupportingColors();

  // --- colours ---------------------------------------------------------------------------------
  void setShirtColor(const eng::Color& c);
  void setLegsColor(const eng::Color& c);
  void setShoesColor(const eng::Color& c);
  void SetSkinColor(const eng::Color& c);
  void setRunkBodyColor(const eng::Color& c);
  void SetSkinTexture(int skinId);
  void SetEyesColor(const eng::Color& c);
  // The player's stored clothes, skin colour and clothes colours.
  void setFromPrefs();

  // --- queries and helpers ------------------------------------------------------------------------
  std::vector<CharacterClothVariation*> getVariationsForClothType(ClothType type);
  static CharacterBodyMesh* findBodyMesh(std::vector<CharacterBodyMesh>& meshes, SleeveMode s);
  static SleeveMode getSleeveMode(const CharacterClothVariation* v);
  void setActiveCloth(ClothType type, const CharacterClothVariation* cv);
  void example();
  // The level chosen now: High near the camera, in the menu and on layer 8.
  CharDetailLevel wantedDetailLevel() const;
  void updateBodyMeshes();

 private:
  void wear(int& slot, const std::vector<CharacterClothVariation*>& list, int idx);
  void tintSlot(int slot, const std::vector<CharacterClothVariation*>& list, eng::Color& remembered,
                const eng::Color& c);
  void setSkinProperty(const char* name, const eng::Color* colour, const std::shared_ptr<eng::Texture>& texture);
  void relinkOwners();
};
