// The file dialogs: filters and suffix sets from type masks, the open,
// directory and save dialogs answered as a user would, the suffix loop with
// its replace question, the overwrite question and the batch writer.

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "base/files/FileErrors.h"
#include "base/files/SysCalls.h"
#include "desktop/dialogs/FileDialogs.h"
#include "desktop/dialogs/FileTypeMask.h"
#include "desktop/dialogs/FileWritingJobs.h"
#include "desktop/dialogs/OverwriteQuestion.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "support/FsScratch.h"

namespace {

using Suffixes = std::set<std::string>;

// The expected filter texts are compared as whole strings, so the wording, the order of the
// patterns and the spaces between them all count. The name dialogs match entries by the patterns
// in the parentheses, as Qt does.
const QString kAny = "Any files (*)";
const QString kJpeg = "JPEG image (*.jpg *.jpeg)";
const QString kPng = "PNG image (*.png)";
const QString kVni = "Vindral images (*.vni)";
const QString kVnf = "Vindral folders (*.vnf)";
const QString kPdf = "PDF documents (*.pdf)";
const QString kCsv = "CSV table (*.csv)";
const QString kXlsx = "XLSX spreadsheet table (*.xlsx)";
const QString kDxf = "AutoCAD DXF (*.dxf)";
const QString kZip = "ZIP archive (*.zip)";

QString q(const Path& p) { return QString::fromStdString(p.to_string()); }

// A message box answer: keeps its text and clicks button.
ModalAnswerer::Answer click(QMessageBox::StandardButton button, QString* text = nullptr,
                            QString* title = nullptr) {
  // Everything is captured by value because the answer runs later, while the dialog is open. The
  // strings behind text and title must therefore outlive the call that opens the box. A widget
  // that is no message box and a box without the wanted button both end as a null b and share one
  // failure path.
  return [button, text, title](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    QAbstractButton* b = box ? box->button(button) : nullptr;
    if (!b) {
      ADD_FAILURE() << "no such button on " << w->metaObject()->className();
      // The run goes on to its failures instead of waiting.
      if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
      else
        w->close();
      return;
    }
    // Text and title are read before the click, while the box is certain to be open.
    if (text) *text = box->text();
    if (title) *title = box->windowTitle();
    b->click();
  };
}

// The low four bits are the image types and give five suffixes, as JPEG has two. Bits 0x00F0 add
// nothing: JPEG with 0x0010 still gives jpg and jpeg. FileType_Any adds no suffix either, so
// 0x81FF yields the five image suffixes and vni.
TEST(FileTypeMask, SuffixSetsOfMasks) {
  struct Case {
    FileTypeMask mask;
    Suffixes expected;
  };
  const Case cases[] = {
      {0, {}},
      {0x00F0, {}},  // the meaningless bits alone
      {FileType_Any, {}},
      {0x00FF, {"jpg", "jpeg", "png", "heic", "avif"}},
      {FileType_JPEG | 0x0010, {"jpg", "jpeg"}},
      {0x81FF, {"jpg", "jpeg", "png", "heic", "avif", "vni"}},
      {FileType_PDF, {"pdf"}},
      {FileType_VNF | FileType_CSV | FileType_XLSX | FileType_DXF | FileType_ZIP,
       {"vnf", "csv", "xlsx", "dxf", "zip"}},
      {0xFFFF, {"jpg", "jpeg", "png", "heic", "avif", "vni", "vnf", "pdf", "csv", "xlsx", "dxf", "zip"}},
  };
  for (const Case& c : cases) EXPECT_EQ(make_file_suffix_set(c.mask), c.expected) << std::hex << c.mask;
}

// HEIC and AVIF have suffixes but no filter, so a mask of just these two gives an empty list,
// combined or not. With combine set, JPEG and PNG merge into one "Image files" entry, even when
// only one of them is in the mask: 0x00FF gives two entries without it and one with it. Other
// types keep their own entry either way.
TEST(FileTypeMask, FiltersInTheirOrder) {
  struct Case {
    FileTypeMask mask;
    bool combine;
    QStringList expected;
  };
  const Case cases[] = {
      {0, true, {}},
      {0, false, {}},
      {0x00F0, true, {}},
      {FileType_HEIC | FileType_AVIF, true, {}},
      {FileType_HEIC | FileType_AVIF, false, {}},
      {FileType_Any, false, {kAny}},
      {0x00FF, false, {kJpeg, kPng}},
      {0x00FF, true, {"Image files (*.jpg *.jpeg *.png)"}},
      {FileType_PNG, true, {"Image files (*.png)"}},
      {FileType_JPEG, true, {"Image files (*.jpg *.jpeg)"}},
      {0x81FF, true, {kAny, "Image files (*.jpg *.jpeg *.png)", kVni}},
      {FileType_PDF, true, {kPdf}},
      {0xFFFF, false, {kAny, kJpeg, kPng, kVni, kVnf, kPdf, kCsv, kXlsx, kDxf, kZip}},
      {0xFF00, true, {kAny, kVni, kVnf, kPdf, kCsv, kXlsx, kDxf, kZip}},
  };
  // The whole list is compared, so the order is part of the check: any file first, then images,
  // then the remaining types.
  for (const Case& c : cases)
    EXPECT_EQ(make_file_dialog_filters(c.mask, c.combine), c.expected) << std::hex << c.mask << " " << c.combine;
}

// The dialog calls block until the dialog is answered, so a test queues its answers before it
// makes the call. They are used up in the order they were queued, one for each dialog or message
// box that opens.
class FileDialogs : public ::testing::Test {
 protected:
  ScopedEnglishTexts texts;
  FsScratchDir dir;
  ModalAnswerer answerer;
};

TEST_F(FileDialogs, OpenDialogReturnsTheChosenFiles) {
  fs_write_text(dir / "a.jpg", "a");
  fs_write_text(dir / "b c.vni", "b");
  SeenFileDialog seen;
  answerer.then_files({q(dir / "a.jpg"), q(dir / "b c.vni")}, &seen);
  QWidget parent;
  // The flag true allows several files and shows up as ExistingFiles; false gives ExistingFile
  // below. The name with a space must come back as one path.
  const std::vector<Path> paths = ask_open_file_names(&parent, "Import images", true, 0x81FF);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].to_string(), (dir / "a.jpg").to_string());
  EXPECT_EQ(paths[1].to_string(), (dir / "b c.vni").to_string());
  EXPECT_EQ(seen.title, "Import images");
  // The open dialog uses the combined image filter, unlike the save dialog, which lists JPEG and
  // PNG apart.
  EXPECT_EQ(seen.filters, QStringList({kAny, "Image files (*.jpg *.jpeg *.png)", kVni}));
  EXPECT_EQ(seen.selected_filter, kAny);
  EXPECT_EQ(seen.file_mode, QFileDialog::ExistingFiles);
  EXPECT_EQ(seen.accept_mode, QFileDialog::AcceptOpen);
  EXPECT_EQ(seen.view_mode, QFileDialog::Detail);
  EXPECT_TRUE(seen.has_parent);
  EXPECT_EQ(seen.name_field, "");

  // The mask here is PDF, yet the chosen a.jpg is returned. The mask shapes the filters of the
  // open dialog and does not check the result.
  answerer.then_files({q(dir / "a.jpg")}, &seen);
  const std::vector<Path> one = ask_open_file_names(nullptr, "Logo", false, FileType_PDF);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].to_string(), (dir / "a.jpg").to_string());
  EXPECT_EQ(seen.file_mode, QFileDialog::ExistingFile);
  EXPECT_EQ(seen.filters, QStringList({kPdf}));

  // A cancelled open dialog gives an empty list. No answer left pending means that each expected
  // dialog really opened.
  answerer.then_cancel_file_dialog();
  EXPECT_TRUE(ask_open_file_names(nullptr, "Import", true, 0x81FF).empty());
  EXPECT_EQ(answerer.pending(), 0);
}

TEST_F(FileDialogs, DirectoryDialogListsDirectoriesOnly) {
  fs_mkdir(dir / "target");
  SeenFileDialog seen;
  answerer.then_directory(q(dir / "target"), &seen);
  const std::optional<Path> chosen = ask_directory_name(nullptr, "Export into");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->to_string(), (dir / "target").to_string());
  EXPECT_EQ(seen.title, "Export into");
  EXPECT_EQ(seen.file_mode, QFileDialog::Directory);
  EXPECT_EQ(seen.accept_mode, QFileDialog::AcceptOpen);
  EXPECT_EQ(seen.view_mode, QFileDialog::Detail);
  // Only directories are offered, but hidden ones and drives are among them; the entries "." and
  // ".." are left out.
  EXPECT_TRUE(seen.dirs_only);
  EXPECT_EQ(seen.listing, QDir::AllDirs | QDir::Hidden | QDir::Drives | QDir::NoDotAndDotDot);
  EXPECT_FALSE(seen.has_parent);

  // Cancel gives an empty optional, which keeps it apart from a chosen path.
  answerer.then_cancel_file_dialog();
  EXPECT_FALSE(ask_directory_name(nullptr, "Export into"));
}

TEST_F(FileDialogs, SaveDialogCompletesAndChecksSuffixes) {
  const std::string d = dir.path().to_string();
  struct Case {
    std::string proposed;
    FileTypeMask mask;
    QString typed;
    SplitPath expected;
    QString filter;  // the filter selected as the dialog opened
  };
  const QString jpeg = "JPEG image (*.jpg *.jpeg)", png = "PNG image (*.png)";
  // A name without a suffix takes the one of the proposed name, not the first of its filter: "w"
  // proposed as photo.jpeg becomes w.jpeg. A typed suffix is matched without regard to case and
  // kept as typed, so Report.PDF stays PDF. The split is at the last dot, so a.b.pdf has the stem
  // a.b, and a lone trailing dot counts as no suffix. HEIC and AVIF pass because the suffix set
  // knows them, although no filter shows them. With FileType_Any and no proposed suffix, the
  // suffix stays empty.
  const Case cases[] = {
      {d + "/out.pdf", FileType_PDF, "report", {d, "report", "pdf"}, kPdf},
      {d + "/out.pdf", FileType_PDF, "Report.PDF", {d, "Report", "PDF"}, kPdf},
      {d + "/out.pdf", FileType_PDF, "a.b.pdf", {d, "a.b", "pdf"}, kPdf},
      {d + "/out.pdf", FileType_PDF, "name.", {d, "name", "pdf"}, kPdf},
      {d + "/photo.jpg", 0x00FF, "x.HEIC", {d, "x", "HEIC"}, jpeg},
      {d + "/photo.jpg", 0x00FF, "x.avif", {d, "x", "avif"}, jpeg},
      {d + "/photo.jpg", 0x00FF, "x.JPG", {d, "x", "JPG"}, jpeg},
      {d + "/photo.jpg", 0x00FF, "x.jpeg", {d, "x", "jpeg"}, jpeg},
      {d + "/photo.png", 0x00FF, "y", {d, "y", "png"}, png},
      {d + "/photo.PNG", 0x00FF, "z.png", {d, "z", "png"}, png},
      {d + "/photo.jpeg", 0x00FF, "w", {d, "w", "jpeg"}, jpeg},
      // no filter of its own: the first one stays
      {d + "/photo.heic", 0x00FF, "v", {d, "v", "heic"}, jpeg},
      {d + "/notes", FileType_Any, "plain", {d, "plain", ""}, "Any files (*)"},
      {d + "/out.zip", FileType_ZIP, QString::fromStdString(d + "/abs"), {d, "abs", "zip"}, "ZIP archive (*.zip)"},
  };
  for (const Case& c : cases) {
    SeenFileDialog seen;
    // None of the resulting files exists in the scratch directory, so no replace question follows
    // and one answer per case is enough.
    answerer.then_save_name(c.typed, &seen);
    const std::optional<SplitPath> got = ask_save_file_name(nullptr, c.proposed, c.mask, "wrong suffix");
    ASSERT_TRUE(got) << c.typed.toStdString();
    EXPECT_EQ(got->directory, c.expected.directory) << c.typed.toStdString();
    EXPECT_EQ(got->stem, c.expected.stem) << c.typed.toStdString();
    EXPECT_EQ(got->suffix, c.expected.suffix) << c.typed.toStdString();
    EXPECT_EQ(seen.accept_mode, QFileDialog::AcceptSave);
    EXPECT_EQ(seen.file_mode, QFileDialog::AnyFile);
    EXPECT_EQ(seen.view_mode, QFileDialog::Detail);
    EXPECT_EQ(seen.filters, make_file_dialog_filters(c.mask, false));
    // The proposed path is taken apart for the dialog: its directory becomes the starting folder
    // and its file name the content of the name field.
    EXPECT_EQ(seen.directory.toStdString(), d);
    EXPECT_EQ(seen.name_field.toStdString(), split_path(c.proposed).get_filename());
    // The selected filter follows the suffix of the proposed name, again ignoring case: photo.PNG
    // selects the PNG entry.
    EXPECT_EQ(seen.selected_filter, c.filter) << c.proposed;
  }
  EXPECT_EQ(answerer.pending(), 0);
}

// One call runs through all three answers. "notes.txt" is outside the PDF mask, so the given
// message appears and the dialog opens again with the typed stem and the proposed suffix,
// notes.pdf. Only the cancel in that second dialog ends the loop, with an empty result.
TEST_F(FileDialogs, SaveDialogWithAWrongSuffixAsksAgainWithTheProposedSuffix) {
  SeenFileDialog first, second;
  QString message, message_title;
  answerer.then_save_name("notes.txt", &first);
  answerer.then(click(QMessageBox::Ok, &message, &message_title));
  answerer.then_cancel_file_dialog(&second);
  EXPECT_FALSE(ask_save_file_name(nullptr, (dir / "out.pdf").to_string(), FileType_PDF, "Must be a PDF file"));
  EXPECT_EQ(message, "Must be a PDF file");
  EXPECT_EQ(message_title, "Error");
  EXPECT_EQ(second.name_field, "notes.pdf");
  EXPECT_EQ(answerer.pending(), 0);
}

TEST_F(FileDialogs, CompletedNameThatExistsIsReplacedOnlyAfterTheQuestion) {
  fs_write_text(dir / "report.pdf", "old");
  const std::string proposed = (dir / "out.pdf").to_string();

  // No: asked again with the completed name; Yes then gives it.
  SeenFileDialog reopened;
  QString question;
  // The typed "report" does not exist as such, so the file dialog has nothing to ask. Completion
  // turns it into report.pdf, which does exist, and only then does the replace question come up.
  // Without that second check the completed name would be accepted unasked.
  answerer.then_save_name("report");
  answerer.then(click(QMessageBox::No, &question));
  answerer.then_save_name("report", &reopened);
  answerer.then(click(QMessageBox::Yes));
  const std::optional<SplitPath> got = ask_save_file_name(nullptr, proposed, FileType_PDF, "wrong");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->get_filename(), "report.pdf");
  EXPECT_EQ(question, "report.pdf already exists.\nDo you want to replace it?");
  EXPECT_EQ(reopened.name_field, "report.pdf");
  EXPECT_EQ(reopened.directory.toStdString(), dir.path().to_string());
  EXPECT_EQ(answerer.pending(), 0);

  // A full name that exists: the dialog's own question, asked once.
  int boxes = 0;
  answerer.then_save_name("report.pdf");
  answerer.then([&boxes](QWidget* w) {
    ++boxes;
    click(QMessageBox::Yes)(w);
  });
  // The counter still holds the answers of the first half, so only the difference is checked: one
  // file dialog and one message box. A second replace question for the same name would need a
  // third answer.
  const int before = answerer.answered();
  const std::optional<SplitPath> full = ask_save_file_name(nullptr, proposed, FileType_PDF, "wrong");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->get_filename(), "report.pdf");
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(answerer.answered() - before, 2);
  EXPECT_EQ(fs_read_text(dir / "report.pdf"), "old");  // the dialogs write nothing
}

TEST_F(FileDialogs, OverwriteQuestionAnswers) {
  struct Case {
    QMessageBox::StandardButton button;
    OverwriteAnswer expected;
  };
  const Case cases[] = {
      {QMessageBox::Yes, OverwriteAnswer_Yes},
      {QMessageBox::No, OverwriteAnswer_No},
      {QMessageBox::YesToAll, OverwriteAnswer_YesToAll},
      {QMessageBox::NoToAll, OverwriteAnswer_NoToAll},
  };
  for (const Case& c : cases) {
    // The values start out different from what is expected, has_parent as true for instance, so
    // the checks cannot pass if the box never opened. They are copied inside the answer because
    // the box belongs to the call and must not be touched once it has returned.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QAbstractButton* default_button = nullptr;
    QAbstractButton* no_button = nullptr;
    bool has_parent = true;
    QString text;
    answerer.then([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_TRUE(box);
      icon = box->icon();
      buttons = box->standardButtons();
      default_button = box->defaultButton();
      no_button = box->button(QMessageBox::No);
      has_parent = box->parentWidget() != nullptr;
      text = box->text();
      box->button(c.button)->click();
    });
    EXPECT_EQ(ask_overwrite_file("File x exists"), c.expected);
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll | QMessageBox::NoToAll);
    // No is the default, so pressing Enter without reading keeps the existing file. Only the two
    // pointers are compared here; the buttons themselves are no longer used.
    EXPECT_EQ(default_button, no_button);
    EXPECT_FALSE(has_parent);
    EXPECT_EQ(text, "File x exists");
  }
}

// Five targets "f1.jpg" .. "f5.jpg"; the marked ones exist with "old".
class BatchWriter : public FileDialogs {
 protected:
  // The path is built from the current directory on each call, so it follows when a test replaces
  // where.
  Path target(int i) const { return *where / ("f" + std::to_string(i) + ".jpg"); }
  // The string needs one character for each of the five targets; character i - 1 belongs to target
  // i. Existing files are created right away, while the content is produced only when a job runs.
  // The jobs hold a pointer to the fixture and must not outlive it.
  std::vector<FileWritingJob> jobs(const std::string& existing) {
    std::vector<FileWritingJob> out;
    for (int i = 1; i <= 5; ++i) {
      const Path target = this->target(i);
      if (existing[i - 1] == 'x') fs_write_text(target, "old");
      out.push_back({target, [this, i]() -> VNResult<std::vector<uint8_t>> {
                       produced.push_back(i);
                       return fs_bytes("new" + std::to_string(i));
                     }});
    }
    return out;
  }
  // Per target: "n" new content, "o" old content, "-" missing.
  std::string states() {
    // Any content other than "old" counts as new, so the result tells whether a target was
    // replaced, not with which text.
    std::string s;
    for (int i = 1; i <= 5; ++i) {
      const Path target = this->target(i);
      if (!fs_exists(target))
        s += '-';
      else
        s += fs_read_text(target) == "old" ? 'o' : 'n';
    }
    return s;
  }
  // The numbers of the producers that ran, in the order of their calls.
  std::vector<int> produced;
  // Held by pointer so that a test can swap in an empty directory between cases.
  std::unique_ptr<FsScratchDir> where = std::make_unique<FsScratchDir>();
};

TEST_F(BatchWriter, AnswersOverFiveTargets) {
  struct Case {
    std::string existing;  // "x": the target exists
    std::vector<QMessageBox::StandardButton> answers;
    std::vector<QString> questions;  // the names asked about
    std::string expected;
  };
  // Yes and No settle one target, the "to all" answers also the later ones. Yes then NoToAll over
  // five existing files replaces f1, keeps f2 and keeps f3 to f5 unasked: "noooo". Missing targets
  // are written without a question, even after NoToAll: in ".x..x" f2 and f5 stay old while f1, f3
  // and f4 are new, "nonno".
  const Case cases[] = {
      {".....", {}, {}, "nnnnn"},
      {"xxxxx", {QMessageBox::Yes, QMessageBox::NoToAll}, {"f1.jpg", "f2.jpg"}, "noooo"},
      {"xxxxx", {QMessageBox::YesToAll}, {"f1.jpg"}, "nnnnn"},
      {"xxxxx", {QMessageBox::No, QMessageBox::YesToAll}, {"f1.jpg", "f2.jpg"}, "onnnn"},
      {"x.x.x", {QMessageBox::No, QMessageBox::Yes, QMessageBox::No}, {"f1.jpg", "f3.jpg", "f5.jpg"}, "onnno"},
      {".x..x", {QMessageBox::NoToAll}, {"f2.jpg"}, "nonno"},
  };
  for (const Case& c : cases) {
    where = std::make_unique<FsScratchDir>();
    produced.clear();
    std::vector<QString> asked;
    for (QMessageBox::StandardButton b : c.answers)
      answerer.then([&asked, b](QWidget* w) {
        QString text;
        // The inner answer fills text before it clicks, so the question is complete when it is
        // recorded.
        click(b, &text)(w);
        asked.push_back(text);
      });
    // The jobs are built after the directory was swapped and the record cleared, since they create
    // the existing files and take their paths from that directory.
    const std::vector<FileWritingJob> batch = jobs(c.existing);
    EXPECT_FALSE(confirm_overwrite_existing_files(batch).get_error()) << c.existing;
    EXPECT_EQ(states(), c.expected) << c.existing;
    // Producers run for all five targets, in order, including those whose files are kept.
    EXPECT_EQ(produced, std::vector<int>({1, 2, 3, 4, 5})) << c.existing;
    ASSERT_EQ(asked.size(), c.questions.size()) << c.existing;
    for (size_t i = 0; i < asked.size(); ++i)
      EXPECT_EQ(asked[i], "File " + c.questions[i] + " exists, do you want to overwrite it?");
    EXPECT_EQ(answerer.pending(), 0);
  }
}

// A minimal error that serves as a recognisable cause.
class TextError : public VNError {
 public:
  std::string get_message() const override { return "no pixels"; }
};

TEST_F(BatchWriter, ProducerErrorStopsTheBatch) {
  std::vector<FileWritingJob> batch = jobs(".....");
  auto cause = std::make_shared<TextError>();
  // Index 2 is target f3. Its producer still records its number, so the order of calls stays
  // visible.
  batch[2].produce = [this, cause]() -> VNResult<std::vector<uint8_t>> {
    produced.push_back(3);
    return VNErrorPtr(cause);
  };
  const VNErrorPtr error = confirm_overwrite_existing_files(batch).get_error();
  ASSERT_TRUE(error);
  auto* cannot = dynamic_cast<const VNError_Files_CannotWriteFile*>(error.get());
  ASSERT_TRUE(cannot);
  EXPECT_EQ(cannot->get_path(), target(3).to_string());
  EXPECT_EQ(error->get_message(), "Cannot write file '" + target(3).to_string() + "'.");
  ASSERT_EQ(error->causes.size(), 1u);
  // The pointers are compared: the error carries the very object the producer returned, not a copy
  // or just its text.
  EXPECT_EQ(error->causes[0], cause);
  // Files written before the failure stay; f1 and f2 are not rolled back. Producers 4 and 5 are
  // never called.
  EXPECT_EQ(states(), "nn---");
  EXPECT_EQ(produced, std::vector<int>({1, 2, 3}));
}

TEST_F(BatchWriter, FailedWriteKeepsTheOldFileWhole) {
  // Both existing files are covered by the single YesToAll queued next.
  const std::vector<FileWritingJob> batch = jobs("xx...");
  answerer.then(click(QMessageBox::YesToAll));
  // The disk fills up in the middle of the second file.
  SysCalls sys = SysCalls::real();
  int writes = 0;
  sys.write = [&writes](int fd, const void* buffer, size_t count) -> ssize_t {
    // The first write, for f1, goes through; from the second on each fails with ENOSPC. The count
    // relies on the few bytes of "new1" going out in one write.
    if (++writes >= 2) {
      errno = ENOSPC;
      return -1;
    }
    // The real function is fetched afresh, because sys.write is this lambda and calling it would
    // recurse.
    return SysCalls::real().write(fd, buffer, count);
  };
  VNErrorPtr error;
  {
    // The replacement is limited to the batch call, so the checks that follow read the directory
    // with the real calls.
    SysCalls::Scoped scoped(sys);
    error = confirm_overwrite_existing_files(batch).get_error();
  }
  ASSERT_TRUE(error);
  EXPECT_EQ(fs_chain_errno(error), ENOSPC);
  // f2 still reads "old" although its write failed, so the new content cannot have gone straight
  // into the target.
  EXPECT_EQ(states(), "no---");
  EXPECT_EQ(fs_names(where->path()), std::vector<std::string>({"f1.jpg", "f2.jpg"}));  // no temporary left
  EXPECT_EQ(produced, std::vector<int>({1, 2}));
}

TEST_F(BatchWriter, TargetDirectoryThatCannotBeWritten) {
  // A file where the directory should be stops even root.
  fs_write_text(*where / "plain", "x");
  std::vector<FileWritingJob> batch = jobs(".....");
  // The second job now points below a regular file, which can hold no entries. states() goes on
  // looking at the usual f2.jpg, which nothing writes any more, hence its "-".
  batch[1].target = *where / "plain/f2.jpg";
  const VNErrorPtr error = confirm_overwrite_existing_files(batch).get_error();
  ASSERT_TRUE(error);
  EXPECT_EQ(states(), "n----");
  EXPECT_EQ(fs_read_text(*where / "plain"), "x");
}

// Qt's own widget dialog, typed into as a user does.
class WidgetFileDialog : public FileDialogs {
 protected:
  // The helpers below look up child widgets by object name, and these exist only in Qt's own
  // dialog, not in a native one. The attribute holds for the whole application, so TearDown has to
  // reset it for the tests that follow.
  void SetUp() override { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true); }
  void TearDown() override { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); }

  // Return in the name field; a second one when the first only closed the
  // field's completion list.
  static void press_return(QWidget* dialog) {
    auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
    QTest::keyClick(field, Qt::Key_Return);
    // The second Return is sent only if this dialog is still open and on top. Otherwise the first
    // one has done its work, and another key press would go to a dialog that is finished or
    // covered by a message box.
    if (dialog->isVisible() && QApplication::activeModalWidget() == dialog) QTest::keyClick(field, Qt::Key_Return);
  }

  // Types text into the name field (replacing what it shows) and presses Enter.
  static ModalAnswerer::Answer type(const QString& text, SeenFileDialog* seen = nullptr,
                                    QStringList* combo = nullptr, QString* combo_current = nullptr) {
    return [=](QWidget* w) {
      // The snapshot is taken before any typing, so its name field shows what the dialog proposed.
      if (seen) *seen = see_file_dialog(w);
      auto* field = w->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_TRUE(field);
      ASSERT_TRUE(field->isVisible());
      if (combo) {
        auto* types = w->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_TRUE(types);
        combo->clear();
        for (int i = 0; i < types->count(); ++i) *combo << types->itemText(i);
        if (combo_current) *combo_current = types->currentText();
      }
      field->setFocus();
      // Select all and delete first, or the typed text would be mixed with the proposed name.
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(field, Qt::Key_Delete);
      QTest::keyClicks(field, text);
      press_return(w);
    };
  }
};

TEST_F(WidgetFileDialog, OpenShowsTheFiltersInOrder) {
  fs_write_text(dir / "photo.jpg", "x");
  QStringList combo;
  QString current;
  // The full path is typed because the call names no starting folder.
  answerer.then(type(q(dir / "photo.jpg"), nullptr, &combo, &current));
  const std::vector<Path> paths = ask_open_file_names(nullptr, "Import", true, 0x81FF);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].to_string(), (dir / "photo.jpg").to_string());
  EXPECT_EQ(combo, QStringList({kAny, "Image files (*.jpg *.jpeg *.png)", kVni}));
  EXPECT_EQ(current, kAny);
}

TEST_F(WidgetFileDialog, SaveSuffixLoopAsTheUserSeesIt) {
  fs_write_text(dir / "final.pdf", "old");
  SeenFileDialog first, second, third;
  QStringList combo;
  QString error_text, replace_text;
  // The six answers follow one call through its loop. notes.txt brings the error box; the dialog
  // returns with notes.pdf. The typed path "final" is completed to final.pdf, which exists, and No
  // opens the dialog a third time with that name. Return then accepts a name that exists as shown,
  // so the dialog itself asks, and Yes ends the loop without a further question.
  answerer.then(type("notes.txt", &first, &combo));
  answerer.then(click(QMessageBox::Ok, &error_text));
  answerer.then(type(q(dir / "final"), &second));
  answerer.then(click(QMessageBox::No, &replace_text));
  answerer.then([&third](QWidget* w) {  // accepts the name it shows
    third = see_file_dialog(w);
    press_return(w);
  });
  answerer.then(click(QMessageBox::Yes));  // the dialog's own question for the name it saw
  const std::optional<SplitPath> got =
      ask_save_file_name(nullptr, (dir / "out.pdf").to_string(), FileType_PDF, "Must be a PDF file");
  ASSERT_TRUE(got);
  EXPECT_EQ(combo, QStringList({kPdf}));
  EXPECT_EQ(first.name_field, "out.pdf");
  EXPECT_EQ(error_text, "Must be a PDF file");
  EXPECT_EQ(second.name_field, "notes.pdf");
  EXPECT_EQ(replace_text, "final.pdf already exists.\nDo you want to replace it?");
  EXPECT_EQ(third.name_field, "final.pdf");
  EXPECT_EQ(third.directory.toStdString(), dir.path().to_string());
  // Joined again, the three parts give the full path, with the directory taken from the typed
  // path.
  EXPECT_EQ(ensure_trailing_slash(*got), (dir / "final.pdf").to_string());
  EXPECT_EQ(answerer.pending(), 0);
}

}  // namespace
