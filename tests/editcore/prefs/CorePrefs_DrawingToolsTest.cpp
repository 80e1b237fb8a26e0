/*
 * Checks the drawing tool settings: the prefix texts put before measured values, the two colour
 * palettes and the default values. The prefix texts are held in the settings object and looked up
 * in the translations when reset_prefix_texts runs, so a change of translations needs another
 * reset. Lookups by index or id answer unknown input with an empty text or the standard palette
 * instead of failing.
 */
#include "editcore/prefs/CorePrefs_DrawingTools.h"

#include <gtest/gtest.h>

#include "base/i18n/BuiltinCoreTexts.h"
#include "support/TestTranslations.h"

namespace {

const char* const kEnglishPrefixes[PrefixText_Count] = {"A:", "P:", "r:", "d:", "A:", "C:", "s:"};

TEST(DrawingTools, PrefixTextsByIndex) {
  CorePrefs_DrawingTools prefs;
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(prefs.get_prefix_text(i), kEnglishPrefixes[i]) << i;
  EXPECT_EQ(prefs.get_prefix_text(PrefixText_CircleArea), "A:");
  // Seven is the first index past the end and 0xffffffff the largest a uint32_t holds, which is
  // also what -1 turns into.
  EXPECT_EQ(prefs.get_prefix_text(7), "");
  EXPECT_EQ(prefs.get_prefix_text(0xffffffffu), "");
  EXPECT_EQ(CorePrefs_DrawingTools::prefix_text_message_id(6), "prefs:editor:drawing-tools:prefix-text:circle-arc-length");
  EXPECT_EQ(CorePrefs_DrawingTools::prefix_text_message_id(7), "");
}

TEST(DrawingTools, PrefixTextsFollowTheTranslations) {
  CorePrefs_DrawingTools prefs;
  // A new object has the English texts without any translation; the reset replaces them by what
  // the lookup gives.
  prefs.reset_prefix_texts();
  // Without a translation pool every id comes back as it is.
  EXPECT_EQ(prefs.get_prefix_text(1), "prefs:editor:drawing-tools:prefix-text:general-perimeter");
  // With the built-in texts registered as at start-up, each prefix is its
  // English text again: a built-in text that differs shows on every label.
  ScopedTranslationPool pool;
  register_core_texts(pool.pool());
  // The ids fetched by the first reset are still held, so the texts must be fetched again after
  // registering.
  prefs.reset_prefix_texts();
  for (uint32_t i = 0; i < PrefixText_Count; ++i)
    EXPECT_EQ(prefs.get_prefix_text(i), kEnglishPrefixes[i]) << CorePrefs_DrawingTools::prefix_text_message_id(i);
}

TEST(DrawingTools, PalettesByTheirIds) {
  CorePrefs_DrawingTools prefs;
  ColorPalette& standard = prefs.get_palette("standard");
  ColorPalette& custom = prefs.get_palette("custom");
  EXPECT_EQ(standard.get_id(), "standard");
  EXPECT_EQ(custom.get_id(), "custom");
  // Both palettes start with the same 48 colours (8 columns by 6 rows), so only their addresses
  // and ids tell them apart.
  EXPECT_NE(&standard, &custom);
  EXPECT_EQ(custom.get_columns(), 8);
  EXPECT_EQ(custom.get_rows(), 6);
  for (int n = 0; n < 48; ++n) EXPECT_EQ(custom.get_color(n), standard.get_color(n)) << n;
  // Ids are matched exactly, so "Custom" gets the standard palette.
  for (const char* id : {"", "Custom", "other"}) EXPECT_EQ(&prefs.get_palette(id), &standard) << id;
}

TEST(DrawingTools, Defaults) {
  CorePrefs_DrawingTools prefs;
  EXPECT_EQ(prefs.default_color, ElementColor::from_index(0));
  EXPECT_TRUE(prefs.recently_used_colors.entries.empty());
  EXPECT_EQ(prefs.recently_used_colors.max_entries, 8);
  EXPECT_EQ(prefs.selected_palette_id, "standard");
  EXPECT_EQ(prefs.freehand_release_delay_secs, 1.0f);
  EXPECT_TRUE(prefs.preset_texts.empty());
  EXPECT_EQ(prefs.text_entry_opening, 1);
  EXPECT_TRUE(prefs.show_implicit_reference_in_exported_image);
  EXPECT_EQ(CorePrefs_DrawingTools::text_entry_opening_message_id(2), "prefs:editor:drawing-tools:textbox:auto-open-entry:yes");
  EXPECT_EQ(CorePrefs_DrawingTools::text_entry_opening_message_id(3), "");
}

}  // namespace
