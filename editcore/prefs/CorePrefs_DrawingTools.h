#pragma once
// The drawing-tools preference group: the colour the toolbar offers, the
// recently used colours, the palettes, the free-hand delay, preset texts,
// when a new text box opens its entry, the implicit reference in exports
// and the prefix texts of dimension labels. Used on the GUI thread; element
// constructors read the prefix texts as copies.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editcore/prefs/ColorHistory.h"
#include "editcore/style/ColorPalette.h"
#include "editcore/style/ElementColor.h"

// Indexes of the prefix texts.
enum PrefixText : uint32_t {
  PrefixText_GeneralArea = 0,
  PrefixText_GeneralPerimeter = 1,
  PrefixText_CircleRadius = 2,
  PrefixText_CircleDiameter = 3,
  PrefixText_CircleArea = 4,
  PrefixText_CircleCircumference = 5,
  PrefixText_CircleArcLength = 6,
  PrefixText_Count = 7,
};

// When the text entry of a newly placed text box opens.
enum TextEntryOpening : int32_t {
  TextEntryOpening_Never = 0,
  TextEntryOpening_IfMultiple = 1,  // when the text tool places several notes in a row
  TextEntryOpening_Always = 2,
};

class CorePrefs_DrawingTools {
 public:
  // The defaults, with the English prefix texts.
  CorePrefs_DrawingTools();
  virtual ~CorePrefs_DrawingTools() = default;

  // A copy of prefix text index (PrefixText); "" beyond the last.
  std::string get_prefix_text(uint32_t index) const;
  // Replaces the prefix texts by the translations of their message ids.
  void reset_prefix_texts();
  // The message id of prefix text index; "" beyond the last.
  static std::string prefix_text_message_id(uint32_t index);
  // The custom palette for its id, else the standard palette.
  ColorPalette& get_palette(const std::string& id);
  // The message id that names a text entry opening value; "" for others.
  static std::string text_entry_opening_message_id(int32_t value);

  ElementColor default_color = ElementColor::from_index(0);  // the toolbar's colour without an active element
  ColorHistory recently_used_colors;
  std::string selected_palette_id = "standard";  // the palette the colour popup shows
  float freehand_release_delay_secs = 1.0f;      // seconds until a free-hand stroke ends by itself
  std::vector<std::string> preset_texts;         // ready-made texts for text boxes
  int32_t text_entry_opening = TextEntryOpening_IfMultiple;
  bool show_implicit_reference_in_exported_image = true;

 private:
  ColorPalette standard_palette_;
  ColorPalette custom_palette_;
  std::array<std::string, PrefixText_Count> prefix_texts_;
};
