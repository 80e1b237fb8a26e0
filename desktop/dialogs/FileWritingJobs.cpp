/*
 * Goes through the jobs in order: report progress, produce the content, ask if the target exists,
 * then write. Content is held in memory for one job at a time, and an answer given for all files
 * lasts until the call ends.
 */
#include "desktop/dialogs/FileWritingJobs.h"

#include <memory>

#include <QCoreApplication>

#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "desktop/dialogs/OverwriteQuestion.h"

VNResult<void> confirm_overwrite_existing_files(const std::vector<FileWritingJob>& jobs, const FileWritingStep& step,
                                               size_t* written_count) {
  // overwrite_all means something only once decided_for_all is set; until then each existing
  // target gets its own question.
  bool decided_for_all = false;
  bool overwrite_all = false;
  if (written_count) *written_count = 0;
  for (size_t done = 0; done < jobs.size(); ++done) {
    const FileWritingJob& job = jobs[done];
    // Stopping here returns success, so a caller tells it from a full run by its own step or by
    // the count.
    if (step && !step(done, jobs.size())) return {};
    // Produced before asking, so that a failing job never costs a question.
    VNResult<std::vector<uint8_t>> content = job.produce();
    if (!content.ok()) {
      auto error = std::make_shared<VNError_Files_CannotWriteFile>(job.target.to_string());
      error->with_cause(content.get_error());
      return VNErrorPtr(error);
    }
    if (file_exists(job.target)) {
      bool write = false;
      if (decided_for_all) {
        write = overwrite_all;
      } else {
        const QString question =
            QCoreApplication::translate("FileWritingJobs", "File %1 exists, do you want to overwrite it?")
                .arg(QString::fromStdString(job.target.get_last_part()));
        switch (ask_overwrite_file(question)) {
          case OverwriteAnswer_Yes:
            write = true;
            break;
          case OverwriteAnswer_YesToAll:
            decided_for_all = overwrite_all = true;
            write = true;
            break;
          case OverwriteAnswer_NoToAll:
            decided_for_all = true;
            overwrite_all = false;
            break;
          case OverwriteAnswer_No:
            // Leaves write false for this file alone; the next existing one is asked about again.
            break;
        }
      }
      // A declined job still counts as done for step, but not as written: with three jobs and one
      // declined, step ends at 3 of 3 and written_count at 2.
      if (!write) continue;
    }
    // Never in place: a failed write keeps the user's earlier file whole.
    VNResult<void> written = write_with_backup(job.target, *content, TemporarySweep::own_target);
    if (written.get_error()) return written;
    if (written_count) ++*written_count;
  }
  // The answer is ignored, as no job is left to stop.
  if (step) step(jobs.size(), jobs.size());
  return {};
}
