/*
 * Moves the title and notes expressions for new images and folders between memory and the
 * "entity-initialization" group. Titles go through InitialTitleSlot::set(), which also decides
 * whether the built-in default applies, while notes are plain strings that are overwritten. An
 * absent or mistyped member leaves its target alone, so loading does not reset expressions already
 * in memory.
 */
#include "library/prefs/JsonPrefs_EntityInitialization.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "library/prefs/PreferencesSection.h"

namespace {
const char* const kGroup = "entity-initialization";
const char* const kCameraTitle = "new-image-title-expr-camera";
const char* const kImportTitleWithName = "new-image-title-expr-import-with-filename";
const char* const kImportTitleWithoutName = "new-image-title-expr-import-without-filename";
const char* const kCanvasTitle = "new-image-title-expr-new-canvas";
const char* const kCameraNotes = "new-image-notes-expr-camera";
const char* const kImportNotes = "new-image-notes-expr-import-image";
const char* const kPdfPageNotes = "new-image-notes-expr-pdf-page";
const char* const kCanvasNotes = "new-image-notes-expr-canvas";
const char* const kFolderTitle = "new-folder-title-expr";
const char* const kFolderNotes = "new-folder-notes-expr";

// The text of member name; none when it is absent or (recorded) no text.
std::optional<std::string> stored_text(JsonParser& parser, const char* name) {
  // The optional keeps an absent member apart from a stored empty text. The difference matters for
  // titles: none leaves the slot as it is, while "" sends it back to its default.
  if (!parser.has_member(name)) return std::nullopt;
  const nlohmann::json& value = parser.current_node()[name];
  if (!value.is_string()) {
    record_wrong_type(parser, name);
    return std::nullopt;
  }
  return value.get<std::string>();
}
}  // namespace

VNErrorPtr JsonPrefs_EntityInitialization::load() {
  const nlohmann::json section = read_preferences_section();
  JsonParser parser(section, "[config]");
  // A group of another type is recorded and read as no group: the slots stay.
  JsonParserScopePtr group = parser.enter_optional(kGroup);
  if (!group) return parser.get_error();
  // Assigning user_expression directly would leave is_set out of step; set() updates both. A
  // stored "" clears an earlier user expression and makes is_set false.
  const auto title = [&](InitialTitleSlot& slot, const char* name) {
    if (std::optional<std::string> text = stored_text(parser, name)) slot.set(std::move(*text));
  };
  const auto notes = [&](std::string& target, const char* name) {
    if (std::optional<std::string> text = stored_text(parser, name)) target = std::move(*text);
  };
  title(camera_title_, kCameraTitle);
  title(import_title_with_name_, kImportTitleWithName);
  title(import_title_without_name_, kImportTitleWithoutName);
  title(canvas_title_, kCanvasTitle);
  notes(camera_notes_, kCameraNotes);
  notes(import_notes_, kImportNotes);
  notes(pdf_page_notes_, kPdfPageNotes);
  notes(canvas_notes_, kCanvasNotes);
  title(folder_title_, kFolderTitle);
  notes(folder_notes, kFolderNotes);
  return parser.get_error();
}

VNResult<void> JsonPrefs_EntityInitialization::save() const {
  // A slot on its default is written as "", which load() turns into the default again. The
  // default's message identifier is not stored, so the default stays the one the slot was built
  // with. All ten members are written each time, so a cleared expression also replaces its old
  // stored text.
  const nlohmann::json group = {
      {kCameraTitle, camera_title_.user_expression},
      {kImportTitleWithName, import_title_with_name_.user_expression},
      {kImportTitleWithoutName, import_title_without_name_.user_expression},
      {kCanvasTitle, canvas_title_.user_expression},
      {kCameraNotes, camera_notes_},
      {kImportNotes, import_notes_},
      {kPdfPageNotes, pdf_page_notes_},
      {kCanvasNotes, canvas_notes_},
      {kFolderTitle, folder_title_.user_expression},
      {kFolderNotes, folder_notes},
  };
  // The path repeats the text of kGroup after a "/"; the two must stay equal, or load() would not
  // find what was saved.
  return store_preferences_values({{"/entity-initialization", group}});
}
