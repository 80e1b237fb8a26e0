#pragma once
// The preference group of the title and notes expressions that new camera
// images, imported images, PDF pages, canvases and folders get, and the
// script roots those expressions are formatted against. Used on the GUI
// thread; code that creates entities works on a copy taken at that moment.

#include <cstdint>
#include <memory>
#include <string>

#include "library/prefs/InitialImageTexts.h"
#include "library/prefs/InitialTitleSlot.h"
#include "library/prefs/NewImageSource.h"

class Exif;
class ProjectFolder;
class ScriptObject_Description_KeyValuePairs;
class StringScriptFormatter;

class CorePrefs_EntityInitialization {
 public:
  CorePrefs_EntityInitialization();
  virtual ~CorePrefs_EntityInitialization() = default;
  CorePrefs_EntityInitialization(const CorePrefs_EntityInitialization&) = default;
  CorePrefs_EntityInitialization& operator=(const CorePrefs_EntityInitialization&) = default;

  // The title expression for source (kind 1 to 4; empty for others): with
  // raw the user's expression (empty when none is set), else the user's
  // when set and otherwise the translation of the slot's default, looked up
  // at each call so that it follows the interface language.
  std::string get_image_title_expr(const NewImageSource& source, bool raw) const;
  // Stores expression in the slot source addresses; for imported images and
  // PDF pages an undecided file-name flag writes both slots. An empty
  // expression returns the slot to its default. Other kinds change nothing.
  void set_image_title_expr(const NewImageSource& source, const std::string& expression);
  // Whether the slot source addresses holds a user expression (false for kinds outside 1 to 4).
  bool is_image_title_expr_set(const NewImageSource& source) const;
  // The notes expression of kind 1 to 4; empty for other kinds.
  std::string get_image_notes_expr(int32_t kind) const;
  // Stores the notes expression of kind 1 to 4; other kinds change nothing.
  void set_image_notes_expr(int32_t kind, std::string expression);
  // The title and notes of a new image of source, formatted on root: an
  // expression that fails gives its error's message instead.
  InitialImageTexts format_image_texts(const NewImageSource& source, const StringScriptFormatter& root) const;
  // The folder title expression, by the rule of get_image_title_expr.
  std::string get_folder_title_expr(bool raw) const;
  // Stores the folder title expression; empty returns it to its default.
  void set_folder_title_expr(const std::string& expression) { folder_title_.set(expression); }

  // The variables of a new image's script: "folder" (also for an empty
  // folder), "filename" (file_name with "stem" and "suffix") unless the
  // source has no file name, "now", and "exif" when exif is not null; the
  // caller keeps exif alive while the formatter is used.
  static StringScriptFormatter make_script_root(const NewImageSource& source, std::shared_ptr<ProjectFolder> folder,
                                                const std::string& file_name, const Exif* exif);
  // The variables of an imported PDF page's script: "folder", "filename"
  // unless the source has no file name, "page" (page_number, 1-based), "now".
  static StringScriptFormatter make_pdf_page_script_root(const NewImageSource& source,
                                                         std::shared_ptr<ProjectFolder> folder,
                                                         const std::string& file_name, int32_t page_number);
  // The help of make_script_root's variables: "folder", "now", "filename"
  // unless the source has no file name, "exif" unless it has no EXIF data.
  static std::shared_ptr<ScriptObject_Description_KeyValuePairs> describe_script_root(const NewImageSource& source);
  // The help of make_pdf_page_script_root's variables: "folder", "now",
  // "filename" (the PDF file) unless the source has no file name, "page".
  static std::shared_ptr<ScriptObject_Description_KeyValuePairs> describe_pdf_page_script_root(
      const NewImageSource& source);
  // The help of the variables of the other initial texts (folder titles and
  // notes): "folder" and "now".
  static std::shared_ptr<ScriptObject_Description_KeyValuePairs> describe_folder_script_root();
  // The help the initial-texts page shows: for an image source as
  // describe_script_root, for PDF pages with a known file name and for
  // folders as the two others.
  static std::shared_ptr<ScriptObject_Description_KeyValuePairs> make_script_description(const NewImageSource& source);
  static std::shared_ptr<ScriptObject_Description_KeyValuePairs> make_pdf_page_script_description();
  static std::shared_ptr<ScriptObject_Description_KeyValuePairs> make_entity_initialization_description();

  // The notes expression of new folders, read and written directly.
  std::string folder_notes;

 protected:
  // The slot of source; null for kinds outside 1 to 4.
  const InitialTitleSlot* title_slot(const NewImageSource& source) const;
  // The notes of kind; null for kinds outside 1 to 4.
  std::string* notes_of(int32_t kind);
  const std::string* notes_of(int32_t kind) const;

  InitialTitleSlot camera_title_;
  InitialTitleSlot import_title_with_name_;
  InitialTitleSlot import_title_without_name_;
  InitialTitleSlot canvas_title_;
  InitialTitleSlot pdf_page_title_with_name_;     // lasts until the program ends
  InitialTitleSlot pdf_page_title_without_name_;  // lasts until the program ends
  std::string camera_notes_;
  std::string import_notes_;
  std::string canvas_notes_;
  std::string pdf_page_notes_;
  InitialTitleSlot folder_title_;
};
