/*
 * Connects the editing core to the library by handing it three static functions. They take and
 * return AnnotationBundle pointers while the library works on DataBundle, so bundles are cast on
 * the way in and out. A bundle of another kind is an error for copy, but evaluate goes on without
 * it.
 */
#include "library/operations/LibraryBundleOperations.h"

#include "base/core/VNError_InternalError.h"
#include "base/files/Directory.h"
#include "editcore/document/AnnotationBundle.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/script/ScriptReferences.h"
#include "library/script/StringScriptFormatter.h"
#include "library/storage/DataBundle.h"

void LibraryBundleOperations::install() {
  AnnotationBundle::install_operations(&open, &copy);
  AnnotationBundle::install_evaluator(&evaluate);
}

std::string LibraryBundleOperations::evaluate(const std::shared_ptr<AnnotationBundle>& bundle, const std::string& text) {
  // Plain text leaves here before spaces are stripped or a formatter is built, so it stays exactly
  // as typed.
  if (!contains_script_reference(text)) return text;
  StringScriptFormatter formatter;
  // The cast gives null for a null or other bundle; the formatter then knows only the current
  // time.
  if (auto library_bundle = std::dynamic_pointer_cast<DataBundle>(bundle)) formatter.add_data_bundle(library_bundle);
  formatter.add_now();
  return formatter.format_or_error_message(strip_spaces_in_script_references(text, true));
}

VNResult<std::shared_ptr<AnnotationBundle>> LibraryBundleOperations::open(const Path& folder) {
  auto opened = DataBundle::open(folder.to_string());
  if (!opened.ok()) return opened.get_error();
  // The converted pointer shares ownership with the opened one, so both refer to the same bundle
  // object.
  return std::shared_ptr<AnnotationBundle>(opened.value());
}

VNResult<std::shared_ptr<AnnotationBundle>> LibraryBundleOperations::copy(
    const std::shared_ptr<AnnotationBundle>& source, const Path& new_folder) {
  auto bundle = std::dynamic_pointer_cast<DataBundle>(source);
  if (!bundle) return VNErrorPtr(std::make_shared<VNError_InternalError>("not a library bundle"));
  // The copy makes its folder itself; an empty one a caller made for it
  // (a private temporary name) gives way; one with content stays and fails.
  if (is_directory(new_folder)) (void)delete_directory_recursive(new_folder, false).get_error();
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::at_path;
  logic.target_path = new_folder.to_string();
  auto copied = logic.import_copy_of_bundle(bundle, false);
  if (!copied.ok()) return copied.get_error();
  return std::shared_ptr<AnnotationBundle>(copied.value());
}
