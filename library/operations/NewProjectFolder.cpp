/*
 * Builds a new project folder in a fixed order: complete an empty name from the preferences,
 * create a directory under a free name, give it its number, then fill its IFDFile with numbering
 * options, template and notes, set the access rights, and save. The inputs come from three places:
 * the caller's options, the parent's IFDFile and access list, and the installed preferences.
 * Everything after creation works on a directory that already exists, so an error from those steps
 * returns with the directory in place.
 */
#include "library/operations/NewProjectFolder.h"

#include "base/core/VNError_InternalError.h"
#include "base/files/Directory.h"
#include "base/files/FilenameUtils.h"
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/prefs/CorePrefs_EntityInitialization.h"
#include "library/script/StringScriptFormatter.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/ProjectFolderErrors.h"
#include "library/storage/RemnantSweep.h"

namespace {

// Upper bound on creation attempts, so that names which keep being taken cannot hold the loop
// forever.
constexpr int kMaxFolderCandidates = 1000;

VNErrorPtr cannot_create_folder(const std::string& name, const VNErrorPtr& cause) {
  return error_with_cause(std::make_shared<VNError_ProjectFolder_CannotCreate>(name), cause);
}

std::vector<std::string> top_level_users() {
  AppPreferences* prefs = AppPreferences::get_instance();
  return prefs ? prefs->company_prefs().top_level_directory_users : std::vector<std::string>();
}

// Also false when no library is installed; the new folder then takes its parent's access list.
bool is_library_root(const Path& path) {
  ImageLibrary* library = ImageLibrary::get_instance();
  return library && library->get_root_directory() == path;
}

}  // namespace

VNResult<std::shared_ptr<ProjectFolder>> create_new_project_folder(FolderNumberingOptions numbering,
                                                                  const std::shared_ptr<ProjectFolder>& parent,
                                                                  std::string& name, bool number_title) {
  // The parent's IFDFile is read further down for the numbering flag and the template, so a parent
  // without one is refused before anything is created.
  if (!parent || !parent->get_ifd())
    return cannot_create_folder(name, std::make_shared<VNError_InternalError>("no parent folder"));
  StringScriptFormatter script;
  script.add_folder(parent);
  script.add_now();
  // Title and notes are evaluated at different times but come from this one copy, even if the
  // preferences change in between.
  const CorePrefs_EntityInitialization texts = get_entity_initialization_prefs();  // a copy of this moment
  if (name.empty()) name = script.format_or_error_message(texts.get_folder_title_expr(false));

  const Path directory = parent->get_path();
  RemnantSweep::sweep_folder(directory);
  UniqueFilenameGenerator_AppendNumber generator;
  std::string valid = make_valid_filename(name, FilenameRules_Linux, 2);
  generator.set_base_name(valid, false);
  std::shared_ptr<ProjectFolder> folder;
  // Finding a free name and creating the directory are separate steps, so another creator can win
  // in between. generator.next() then moves past the lost name before the search runs again.
  for (int attempt = 0; !folder; ++attempt, generator.next()) {
    auto free = generate_unique_filename(directory, generator);
    if (!free.ok()) return cannot_create_folder(name, free.get_error());
    std::string title = name;
    if (number_title) title = generator.apply_numbering(title);
    const Path path = directory / generator.get_name();
    auto made = ProjectFolder::create(path, title);
    if (made.ok()) {
      folder = made.value();
    } else if (!is_directory(path) || attempt + 1 >= kMaxFolderCandidates) {
      // Returned without the CannotCreate wrapper. Either nothing stands at path, so a taken name
      // was not the cause, or this was the 1000th attempt (attempt is 999).
      return made.get_error();
    }
    // else another creator took the name since the search: try the next one
  }

  // The parent's flag decides whether the new folder itself gets a number; the numbering argument
  // only concerns what the new folder will contain.
  if (parent->get_ifd()->content_numbering_for_folders) {
    auto next = ProjectFolder::next_content_number(*parent);
    if (!next.ok()) return cannot_create_folder(name, next.get_error());
    if (VNErrorPtr err = folder->set_number(next.value())) return cannot_create_folder(name, err);
  }
  std::shared_ptr<IFDFile> ifd = folder->get_ifd();
  ifd->content_numbering_enabled = numbering.enabled;
  // With numbering off, start and increment keep the values that creation gave them.
  if (numbering.enabled) {
    ifd->content_start = numbering.start;
    ifd->content_increment = numbering.increment;
  }
  if (parent->get_ifd()->entity_template) ifd->set_template(parent->get_ifd()->entity_template);
  if (is_library_root(directory)) {
    for (const std::string& user : top_level_users()) folder->set_user_access(AccessRights::Entry{user, true, true});
  } else {
    folder->set_access_rights_if_changed(parent->get_access_rights());
  }
  ifd->set_user_notes(script.format_or_error_message(texts.folder_notes));
  // Saved here, so that no caller can lose the settings and notes above.
  folder->set_ifd_state(ProjectFolder::IFDState::Modified);
  auto saved = folder->save();
  if (!saved.ok()) return cannot_create_folder(name, saved.get_error());
  return folder;
}
