/*
 * Chooses the title and notes expressions for new images and the title expression for folders, and
 * builds the variables they are formatted with. Titles sit in slots picked by source kind and, for
 * imported files and PDF pages, by whether there is a file name; notes have one string per image
 * kind. format_image_texts takes the chosen expressions and runs them on a root that the caller
 * has built beforehand. The make_ functions returning a StringScriptFormatter supply values and
 * the describe_ functions supply help for the same names, so a variable added on one side needs
 * its counterpart on the other.
 */
#include "library/prefs/CorePrefs_EntityInitialization.h"

#include "base/core/TextLookup.h"
#include "library/script/ScriptDescription.h"
#include "library/script/ScriptObject_Description_Exif.h"
#include "library/script/ScriptObject_Description_Filename.h"
#include "library/script/ScriptObject_Description_Int.h"
#include "library/script/ScriptObject_Exif.h"
#include "library/script/ScriptObject_Filename.h"
#include "library/script/ScriptObject_Int.h"
#include "library/script/StringScriptFormatter.h"

namespace {

// Only a call without raw asks is_set and may fall back to the translated default. An unset folder
// slot thus gives the text of "entity-initialization:folder-title", while raw returns
// user_expression untouched.
std::string title_expr(const InitialTitleSlot& slot, bool raw) {
  if (raw) return slot.user_expression;
  return slot.is_set ? slot.user_expression : lookup_text(slot.default_message_id);
}

void add_file_name(StringScriptFormatter& formatter, const NewImageSource& source, const std::string& file_name) {
  // Only a definite False leaves the variable out; an undecided flag adds it, even if file_name is
  // empty. title_slot uses the same test, so a title from a with-name slot finds "filename"
  // defined.
  if (source.has_file_name != TriBool::False)
    formatter.set_member("filename", std::make_shared<ScriptObject_Filename>(file_name));
}

}  // namespace

// The slots receive message ids, not texts, so nothing is translated here. Notes have no such
// default and start empty.
CorePrefs_EntityInitialization::CorePrefs_EntityInitialization()
    : camera_title_("entity-initialization:image-title:camera"),
      import_title_with_name_("entity-initialization:image-title:import-with-name"),
      import_title_without_name_("entity-initialization:image-title:import-without-name"),
      canvas_title_("entity-initialization:image-title:canvas"),
      pdf_page_title_with_name_("entity-initialization:image-title:pdf-page-with-name"),
      pdf_page_title_without_name_("entity-initialization:image-title:pdf-page-without-name"),
      folder_title_("entity-initialization:folder-title") {}

const InitialTitleSlot* CorePrefs_EntityInitialization::title_slot(const NewImageSource& source) const {
  // An undecided flag counts as named. The camera and canvas cases below ignore it, having one
  // slot each.
  const bool named = source.has_file_name != TriBool::False;
  switch (source.kind) {
    case kNewImageFromCamera:
      return &camera_title_;
    case kNewImageFromImportedFile:
      return named ? &import_title_with_name_ : &import_title_without_name_;
    case kNewImageFromPdfPage:
      return named ? &pdf_page_title_with_name_ : &pdf_page_title_without_name_;
    case kNewImageCanvas:
      return &canvas_title_;
    default:
      // Callers must test for null; they turn it into an empty expression or false.
      return nullptr;
  }
}

std::string* CorePrefs_EntityInitialization::notes_of(int32_t kind) {
  // The cast to a const pointer selects the const overload. Without it this call would pick this
  // same method and recurse without end.
  return const_cast<std::string*>(static_cast<const CorePrefs_EntityInitialization*>(this)->notes_of(kind));
}

const std::string* CorePrefs_EntityInitialization::notes_of(int32_t kind) const {
  switch (kind) {
    case kNewImageFromCamera:
      return &camera_notes_;
    case kNewImageFromImportedFile:
      return &import_notes_;
    case kNewImageFromPdfPage:
      return &pdf_page_notes_;
    case kNewImageCanvas:
      return &canvas_notes_;
    default:
      return nullptr;
  }
}

std::string CorePrefs_EntityInitialization::get_image_title_expr(const NewImageSource& source, bool raw) const {
  const InitialTitleSlot* slot = title_slot(source);
  return slot ? title_expr(*slot, raw) : std::string();
}

void CorePrefs_EntityInitialization::set_image_title_expr(const NewImageSource& source,
                                                          const std::string& expression) {
  // These two flags are not opposites. True gives with_name only, False gives without_name only,
  // and undecided gives both, so both slots are written. Reading back with an undecided source
  // then returns the with-name slot, which holds the same expression.
  const bool with_name = source.has_file_name != TriBool::False;
  const bool without_name = source.has_file_name != TriBool::True;
  switch (source.kind) {
    case kNewImageFromCamera:
      camera_title_.set(expression);
      break;
    case kNewImageFromImportedFile:
      if (with_name) import_title_with_name_.set(expression);
      if (without_name) import_title_without_name_.set(expression);
      break;
    case kNewImageFromPdfPage:
      if (with_name) pdf_page_title_with_name_.set(expression);
      if (without_name) pdf_page_title_without_name_.set(expression);
      break;
    case kNewImageCanvas:
      canvas_title_.set(expression);
      break;
    default:
      break;
  }
}

bool CorePrefs_EntityInitialization::is_image_title_expr_set(const NewImageSource& source) const {
  const InitialTitleSlot* slot = title_slot(source);
  // For an undecided source this reports on the with-name slot alone, even if the other one is
  // set.
  return slot && slot->is_set;
}

std::string CorePrefs_EntityInitialization::get_image_notes_expr(int32_t kind) const {
  const std::string* notes = notes_of(kind);
  return notes ? *notes : std::string();
}

void CorePrefs_EntityInitialization::set_image_notes_expr(int32_t kind, std::string expression) {
  // The expression is moved only when the kind has a notes string; for other kinds it is dropped.
  if (std::string* notes = notes_of(kind)) *notes = std::move(expression);
}

InitialImageTexts CorePrefs_EntityInitialization::format_image_texts(const NewImageSource& source,
                                                                     const StringScriptFormatter& root) const {
  InitialImageTexts texts;
  // Asking without raw means an unset title is formatted from its default. A kind without a slot
  // gives an empty expression, which is still passed to the formatter.
  texts.title = root.format_or_error_message(get_image_title_expr(source, false));
  const std::string notes = get_image_notes_expr(source.kind);
  // Unlike titles, empty notes are not formatted at all, and texts.notes stays as it was
  // constructed.
  if (!notes.empty()) texts.notes = root.format_or_error_message(notes);
  return texts;
}

std::string CorePrefs_EntityInitialization::get_folder_title_expr(bool raw) const {
  return title_expr(folder_title_, raw);
}

StringScriptFormatter CorePrefs_EntityInitialization::make_script_root(const NewImageSource& source,
                                                                       std::shared_ptr<ProjectFolder> folder,
                                                                       const std::string& file_name,
                                                                       const Exif* exif) {
  StringScriptFormatter formatter;
  formatter.add_folder(std::move(folder));
  add_file_name(formatter, source, file_name);
  formatter.add_now();
  // The pointer decides here, not source.has_exif. With null the name "exif" is left undefined
  // rather than bound to an empty object.
  if (exif) formatter.set_member("exif", std::make_shared<ScriptObject_Exif>(exif));
  return formatter;
}

StringScriptFormatter CorePrefs_EntityInitialization::make_pdf_page_script_root(
    const NewImageSource& source, std::shared_ptr<ProjectFolder> folder, const std::string& file_name,
    int32_t page_number) {
  StringScriptFormatter formatter;
  formatter.add_folder(std::move(folder));
  add_file_name(formatter, source, file_name);
  // page_number goes in unchanged, so the caller must already count from 1.
  formatter.set_member("page", std::make_shared<ScriptObject_Int>(page_number));
  formatter.add_now();
  return formatter;
}

std::shared_ptr<ScriptObject_Description_KeyValuePairs> CorePrefs_EntityInitialization::describe_script_root(
    const NewImageSource& source) {
  // Starts from the folder help, which already holds "folder" and "now", and adds what only images
  // have.
  ScriptDescriptionRoot root = describe_folder_script_root();
  if (source.has_file_name != TriBool::False)
    root->set_member("filename", std::make_shared<ScriptObject_Description_Filename>(),
                     lookup_text("stringscript:root:member:import_image_filename"));
  // An undecided flag still lists "exif". The help can therefore name a variable that
  // make_script_root leaves out when it is given no Exif.
  if (source.has_exif != TriBool::False)
    root->set_member("exif", std::make_shared<ScriptObject_Description_Exif>(),
                     lookup_text("stringscript:root:member:import_image_exif"));
  return root;
}

// Uses the name "filename" as describe_script_root does, but with a help text of its own, and does
// not look at has_exif.
std::shared_ptr<ScriptObject_Description_KeyValuePairs> CorePrefs_EntityInitialization::describe_pdf_page_script_root(
    const NewImageSource& source) {
  ScriptDescriptionRoot root = describe_folder_script_root();
  if (source.has_file_name != TriBool::False)
    root->set_member("filename", std::make_shared<ScriptObject_Description_Filename>(),
                     lookup_text("stringscript:root:member:import_pdf_filename"));
  root->set_member("page", std::make_shared<ScriptObject_Description_Int>(),
                   lookup_text("stringscript:root:member:imported_pdf_page"));
  return root;
}

// Common base of the script help: the image and PDF page variants add to the root returned here,
// so a member added here shows up in those too.
std::shared_ptr<ScriptObject_Description_KeyValuePairs> CorePrefs_EntityInitialization::describe_folder_script_root() {
  ScriptDescriptionRoot root = make_script_root_description();
  std::string folder_help;
  add_folder_script_description(root, folder_help);
  add_now_script_description(root);
  return root;
}

std::shared_ptr<ScriptObject_Description_KeyValuePairs> CorePrefs_EntityInitialization::make_script_description(
    const NewImageSource& source) {
  return describe_script_root(source);
}

std::shared_ptr<ScriptObject_Description_KeyValuePairs>
CorePrefs_EntityInitialization::make_pdf_page_script_description() {
  // A known file name makes the help include "filename". The EXIF flag has no effect, since the
  // called function does not read it.
  return describe_pdf_page_script_root({kNewImageFromPdfPage, TriBool::True, TriBool::False});
}

std::shared_ptr<ScriptObject_Description_KeyValuePairs>
CorePrefs_EntityInitialization::make_entity_initialization_description() {
  return describe_folder_script_root();
}
