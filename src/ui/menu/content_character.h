#pragma once
// Content_Character: the main-menu page on which the player chooses the model,
// the full-body skin, the skin colour, the clothes with their colours and the
// add-ons. Every choice is previewed at once on the garage's presentation
// character; "put on" keeps it for 100 gold in the looks preferences, which
// the whole game dresses the player from. ClothViewItem is one list entry,
// ClothColorPicker the 4 x 4 colour grid that recolours the selected piece.

#include "ui/menu/content.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Texture2D;
}
namespace eng::ui {
class RectTransform;
class Scrollbar;
class Text;
class Image;
}  // namespace eng::ui
struct CharacterClothVariation;
class Content_Character;

class ClothViewItem : public eng::Component {
  ENG_TYPE(ClothViewItem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<ClothViewItem>& b);

  eng::Handle<eng::ui::Text> txt_title;
  int clothId = 0;
  std::string cat;
  CharacterClothVariation* variat = nullptr;  // cloth entries only; owned by the presentation character
  eng::Handle<eng::Object> splitter;
  eng::Handle<eng::ui::Image> bg;

  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;
};

class ClothColorPicker : public eng::Component {
  ENG_TYPE(ClothColorPicker, eng::Component)

 public:
  static void describe(eng::TypeBuilder<ClothColorPicker>& b);
  static inline int scale = 1;
  static constexpr int count = 4;  // colours per row

  std::shared_ptr<eng::Texture2D> tex;
  bool Allow = false;
  eng::Handle<Content_Character> content_characters;
  int size = scale * 16;
  int dsize = size / count;

  // The cloth colour id shown in cell column c, row r from the bottom.
  static int idForCell(int column, int rowFromBottom);
  // The id picked at (u, v): u across from the left edge, v down from the
  // top edge, both 0..1 over the grid; none outside. Ids past the grid's
  // edges are clamped to 0..15.
  static std::optional<int> pickAt(float u, float v, int textureSize = 16);

  void OnTap() { Allow = true; }
  void OnUntap() { Allow = false; }

  void onCreate() override;
  void update() override;
};

class Content_Character : public IContent {
  ENG_TYPE(Content_Character, IContent)

 public:
  static void describe(eng::TypeBuilder<Content_Character>& b);
  static constexpr int kPutOnPrice = 100;
  static constexpr float kDefaultViewHeight = 354.42f;
  static constexpr float kListViewHeight = 228.0f;
  static constexpr const char* kPresentationName = "PresentationCharacter";

  eng::Handle<ClothViewItem> entryTemplate;
  eng::Handle<eng::ui::Scrollbar> scrollbar_clothView;
  eng::Handle<eng::Object> clothViewContentTransf;
  std::vector<eng::Handle<ClothViewItem>> clothItems;
  eng::Handle<eng::Object> btn_back;
  eng::Handle<eng::Object> btn_wear;
  eng::Handle<eng::Object> btn_buyGold;
  eng::Handle<eng::ui::RectTransform> middleBox;
  eng::Handle<eng::ui::Text> txt_clothViewTitle;
  eng::Handle<eng::Object> clothColorPicker;
  eng::Handle<ClothViewItem> selectedClothItem;
  int selectedClothColorId = 0;
  eng::Color selectedColor{0.5f, 0.5f, 0.5f, 1.0f};
  eng::Color activeColor{0.0f, 1.0f, 0.0f, 1.0f};
  eng::Color defColor{0.0f, 0.0f, 0.0f, 1.0f};

  void OnShow() override {}
  void OnHide() override { DoAction("show_default"); }
  void DoAction(const std::string& name);
  void OnClothItemSelected(ClothViewItem* item);
  void OnCharacterColorPickerChangedColor(int clothColorId);
  ClothViewItem* AddClothViewItem(const std::string& name, int clothId, const std::string& cat);
  void CleanClothView();
  void UpdateClothViewColors();
  // True when something was stored.
  bool ProcessClothChange();

  void onCreate() override;

 private:
  eng::Object* presentation() const;
  void showDefaultView();
  void showListView(const std::string& name);
  void setTitle(const std::string& title);
  void setMiddleBoxHeight(float height);
  void previewEntry(ClothViewItem& item, eng::Object& figure);
  // The add-on category n of "prefix" + n on the presentation character; none otherwise.
  std::optional<int> addonCategoryOf(const std::string& cat, const std::string& prefix) const;
  // The stored value an entry's category is compared with; none for categories without a key.
  std::optional<int> storedValueFor(const ClothViewItem& item) const;
  // Whether put on would change nothing that is stored.
  bool wouldStoreNothingNew(const ClothViewItem& item) const;
};
