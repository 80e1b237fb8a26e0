#include "library/storage/RemnantSweep.h"

#include <set>
#include <vector>

#include "base/files/FilenameUtils.h"
#include "base/files/StagedDirectory.h"
#include "base/logging/Logging.h"

namespace {

// What the library writes where. A bundle's folder (it holds an annotation)
// is the program's own. Any other folder (the root, which may be a folder
// the user chose, a project folder, one the library does not list) may hold
// other programs' files: there only the temporaries of annotations, folder
// descriptions and their conflict copies are the program's, beside its
// hidden trees.
bool marks_a_bundle_folder(const std::string& name) {
  return ends_with(name, ".vnm", true) || ends_with(name, ".vnm-bkp", true);
}

bool is_written_in_folders(const std::string& target) {
  if (ends_with(target, ".vnm", true) || ends_with(target, ".ifd", true)) return true;
  const size_t copy = target.rfind("-conflict-");
  return copy != std::string::npos && ends_with(target.substr(0, copy), ".ifd", true);
}

const StagedDirectory::SweepRule& library_rule() {
  static const StagedDirectory::SweepRule rule{marks_a_bundle_folder, is_written_in_folders};
  return rule;
}

// The folders swept on this thread within its outermost scope.
struct SweepRecord {
  int depth = 0;
  std::set<std::string> swept;
};

SweepRecord& sweep_record() {
  thread_local SweepRecord record;
  return record;
}

void log_remnant_failures(const std::vector<StagedDirectory::Remnant>& failures) {
  for (const StagedDirectory::Remnant& failure : failures)
    log_error("RemnantSweep", Logging::File,
              "cannot remove " + failure.path.to_string() + ", left for the next sweep: " +
                  failure.error->get_full_message());
}

}  // namespace

void RemnantSweep::sweep_folder(const Path& folder) {
  if (folder.empty()) return;
  SweepRecord& record = sweep_record();
  if (record.depth > 0 && !record.swept.insert(folder.to_string()).second) return;
  log_remnant_failures(StagedDirectory::remove_dead_in(folder, library_rule()));
}

void RemnantSweep::sweep_library(const Path& root) {
  if (root.empty()) return;
  log_remnant_failures(StagedDirectory::remove_dead_remnants(root, library_rule()));
}

std::vector<std::string> RemnantSweep::sweep_library_while(const Path& root, const std::function<bool()>& go_on) {
  std::vector<std::string> folders;
  if (!root.empty()) folders.push_back(root.to_string());
  sweep_folders(folders, go_on);
  return folders;
}

void RemnantSweep::sweep_folders(std::vector<std::string>& folders, const std::function<bool()>& go_on) {
  log_remnant_failures(StagedDirectory::remove_dead_remnants_while(folders, go_on, library_rule()));
}

RemnantSweep::Scope::Scope() { ++sweep_record().depth; }

RemnantSweep::Scope::~Scope() {
  SweepRecord& record = sweep_record();
  if (--record.depth == 0) record.swept.clear();
}
