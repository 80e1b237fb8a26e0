/*
 * Fills the drawing-tools group with its defaults and resolves ids and indexes to texts and
 * palettes. The prefix texts start in English, become translations once reset_prefix_texts runs,
 * and are handed out as copies, so a text taken earlier does not change with them.
 */
#include "editcore/prefs/CorePrefs_DrawingTools.h"

#include "base/i18n/TranslationPool.h"

namespace {

// Indexed by PrefixText, like kEnglishPrefixes: index 2 picks circle-radius here and "r:" there. A
// new enum value needs an entry in both, as a left-out initializer is a null pointer that
// std::string cannot take.
const char* const kPrefixIds[PrefixText_Count] = {
    "prefs:editor:drawing-tools:prefix-text:general-area",
    "prefs:editor:drawing-tools:prefix-text:general-perimeter",
    "prefs:editor:drawing-tools:prefix-text:circle-radius",
    "prefs:editor:drawing-tools:prefix-text:circle-diameter",
    "prefs:editor:drawing-tools:prefix-text:circle-area",
    "prefs:editor:drawing-tools:prefix-text:circle-circumference",
    "prefs:editor:drawing-tools:prefix-text:circle-arc-length",
};
const char* const kEnglishPrefixes[PrefixText_Count] = {"A:", "P:", "r:", "d:", "A:", "C:", "s:"};

}  // namespace

CorePrefs_DrawingTools::CorePrefs_DrawingTools() {
  custom_palette_.resize(8, 6);
  custom_palette_.set_id("custom");
  custom_palette_.set_name(translate("editor:styling:color-palette:custom:name"));
  for (uint32_t i = 0; i < PrefixText_Count; ++i) prefix_texts_[i] = kEnglishPrefixes[i];
}

std::string CorePrefs_DrawingTools::get_prefix_text(uint32_t index) const {
  return index < PrefixText_Count ? prefix_texts_[index] : std::string();
}

void CorePrefs_DrawingTools::reset_prefix_texts() {
  for (uint32_t i = 0; i < PrefixText_Count; ++i) prefix_texts_[i] = translate(kPrefixIds[i]);
}

std::string CorePrefs_DrawingTools::prefix_text_message_id(uint32_t index) {
  return index < PrefixText_Count ? kPrefixIds[index] : std::string();
}

// The result refers to a member, so edits through it change this group. An unknown id ends at the
// standard palette.
ColorPalette& CorePrefs_DrawingTools::get_palette(const std::string& id) {
  if (id == standard_palette_.get_id()) return standard_palette_;
  if (id == custom_palette_.get_id()) return custom_palette_;
  return standard_palette_;
}

std::string CorePrefs_DrawingTools::text_entry_opening_message_id(int32_t value) {
  switch (value) {
    case TextEntryOpening_Never:
      return "prefs:editor:drawing-tools:textbox:auto-open-entry:no";
    case TextEntryOpening_IfMultiple:
      return "prefs:editor:drawing-tools:textbox:auto-open-entry:if-multiple";
    case TextEntryOpening_Always:
      return "prefs:editor:drawing-tools:textbox:auto-open-entry:yes";
  }
  return {};
}
