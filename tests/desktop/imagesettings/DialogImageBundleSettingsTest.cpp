#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files/SysCalls.h"
#include "base/locks/ChangeOperation.h"
#include "base/locks/DataLocker.h"
#include "desktop/imagesettings/DialogImageBundleSettings.h"
#include "desktop/support/MessageBoxAnswer.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/support/StoredTemplates.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/LibraryBundleOperations.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ImageLibrary.h"
#include "library/support/SettingsSandbox.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplateStore.h"

namespace dialog_image_bundle_settings_test {

class BundleSettings : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    LibraryBundleOperations::install();
    bundle = library_bundle("Shore");
    ASSERT_TRUE(bundle);
    heard = ImageLibrary::get_instance()->get_change_listeners().subscribe([this](ChangeOperation op) {
      std::lock_guard<std::mutex> hold(heard_mutex);
      records.push_back(op);
    });
  }
  void TearDown() override { AnnotationBundle::install_operations(nullptr, nullptr); }
  // The annotation as stored in the bundle's folder now.
  nlohmann::json stored(const std::shared_ptr<DataBundle>& b) {
    return nlohmann::json::parse(decoded_file_text(b->get_path() / DataBundle::kAnnotationFileName));
  }
  int count(int operation) {
    std::lock_guard<std::mutex> hold(heard_mutex);
    int n = 0;
    for (const ChangeOperation& op : records) n += op.operation == operation;
    return n;
  }
  static void type(QWidget* field, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) line->clear();
    if (auto* notes = qobject_cast<QPlainTextEdit*>(field)) notes->clear();
    QTest::keyClicks(field, text);
  }
  // Answers the next modal widget with Escape, noting whether it was a message box and its text.
  void answer_box(ModalAnswerer& answerer) {
    answerer.then([this](QWidget* d) {
      auto* box = qobject_cast<QMessageBox*>(d);
      seen_message_box = box != nullptr;
      if (box) seen_text = box->text();
      press_key(d, Qt::Key_Escape);
    });
  }
  static void press(QWidget* d, QDialogButtonBox::StandardButton which) {
    static_cast<DialogImageBundleSettings*>(d)->button_box()->button(which)->click();
  }

  std::shared_ptr<DataBundle> bundle;
  std::mutex heard_mutex;
  std::vector<ChangeOperation> records;
  std::shared_ptr<std::function<void(ChangeOperation)>> heard;
  bool seen_message_box = false;
  QString seen_text;
};

TEST_F(BundleSettings, OkWritesTheFieldsAndRenamesTheFolder) {
  struct Case {
    const char* what;
    const char* title;
    const char* number;
    bool number_kept;
    int number_stored;
    bool renamed;
  };
  const Case cases[] = {
      {"a new title and a padded number", "Harbour", "00042", true, 42, true},
      {"the same title, the number cleared", "Harbour", "", false, 0, false},
  };
  for (const Case& c : cases) {
    records.clear();
    const Path before = bundle->get_path();
    ModalAnswerer answerer;
    QString shown_title;
    bool template_disabled = false, copy_hidden = false;
    answerer.then([&](QWidget* d) {
      auto* dialog = static_cast<DialogImageBundleSettings*>(d);
      shown_title = dialog->windowTitle();
      template_disabled = !dialog->template_box()->isEnabled();
      copy_hidden = dialog->copy_button()->isHidden();
      type(dialog->title_field(), c.title);
      type(dialog->number_field(), c.number);
      type(dialog->notes_field(), "low tide");
      press(d, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(run_image_bundle_settings_dialog(bundle, nullptr)) << c.what;
    EXPECT_EQ(shown_title, "Image settings");
    EXPECT_TRUE(template_disabled);
    EXPECT_TRUE(copy_hidden);
    const nlohmann::json doc = stored(bundle);
    EXPECT_EQ(bundle->get_title(), c.title) << c.what;
    EXPECT_EQ(bundle->get_vnm_file()->has_number, c.number_kept) << c.what;
    if (c.number_kept) EXPECT_EQ(bundle->get_vnm_file()->number, c.number_stored) << c.what;
    EXPECT_EQ(bundle->get_vnm_file()->get_user_notes(), "low tide");
    EXPECT_NE(doc.dump().find("low tide"), std::string::npos) << c.what;
    EXPECT_EQ(doc.dump().find("\"Shore\""), std::string::npos) << c.what;
    EXPECT_EQ(bundle->get_path() != before, c.renamed) << c.what;
    EXPECT_TRUE(std::filesystem::is_directory(bundle->get_path().to_string())) << c.what;
    EXPECT_EQ(bundle->get_path().get_last_part(), "Harbour") << c.what;
    EXPECT_EQ(count(ChangeOperation::path_changed), c.renamed ? 1 : 0) << c.what;
  }
}

// The data scheme: a store template chosen in the list reaches the annotation
// with the other fields at OK; Cancel leaves the image without one.
TEST_F(BundleSettings, TheChosenDataSchemeIsWrittenAtOk) {
  register_template_kinds();
  const nlohmann::json rooms{{"class", "custom"}, {"id", "s1"}, {"name", "Rooms"}, {"derived", {{"tags", nlohmann::json::array()}}}};
  ASSERT_TRUE(load_stored_templates(sandbox, nlohmann::json::array({rooms})));
  for (QDialogButtonBox::StandardButton which : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
    ModalAnswerer answerer;
    bool enabled = false;
    answerer.then([&](QWidget* d) {
      auto* dialog = static_cast<DialogImageBundleSettings*>(d);
      enabled = dialog->template_box()->isEnabled();
      dialog->template_box()->setFocus();
      QTest::keyClick(dialog->template_box(), Qt::Key_Down);
      type(dialog->notes_field(), "scheme");
      press(d, which);
    });
    (void)run_image_bundle_settings_dialog(bundle, nullptr);
    EXPECT_TRUE(enabled);
    const nlohmann::json doc = stored(bundle);
    const bool ok = which == QDialogButtonBox::Ok;
    EXPECT_EQ(doc.dump().find("\"s1\"") != std::string::npos, ok) << doc.dump();
    EXPECT_EQ(bundle->get_templates().size(), ok ? 1u : 0u);
  }
  TemplateStore::get()->clear();
}

TEST_F(BundleSettings, ASiblingOfTheSameTitleIsAskedAboutUnlessDeleted) {
  std::shared_ptr<DataBundle> taken = library_bundle("Taken");
  std::shared_ptr<DataBundle> gone = library_bundle("Gone");
  ASSERT_TRUE(taken && gone);
  gone->update_vnm_file([](VNMFile& vnm) { vnm.deletion_time = 1000; });
  ASSERT_EQ(gone->write_vnm_file(), nullptr);
  struct Case {
    const char* title;
    QMessageBox::StandardButton answer;  // NoButton: no question
    bool accepted;
  };
  const Case cases[] = {
      {"Taken", QMessageBox::No, false}, {"Taken", QMessageBox::Yes, true}, {"Gone", QMessageBox::NoButton, true}};
  for (const Case& c : cases) {
    std::unique_ptr<MessageBoxAnswer> question;
    if (c.answer != QMessageBox::NoButton) question = std::make_unique<MessageBoxAnswer>(c.answer);
    ModalAnswerer answerer;
    bool still_open = false;
    answerer.then([&](QWidget* d) {
      type(static_cast<DialogImageBundleSettings*>(d)->title_field(), c.title);
      press(d, QDialogButtonBox::Ok);
      still_open = d->isVisible();
      if (still_open) press(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(run_image_bundle_settings_dialog(bundle, nullptr), c.accepted) << c.title;
    EXPECT_EQ(still_open, !c.accepted) << c.title;
    if (question) EXPECT_EQ(question->boxes.size(), 1u) << c.title;
    EXPECT_EQ(bundle->get_title(), c.accepted ? c.title : "Shore") << c.title;
  }
}

TEST_F(BundleSettings, AnImageInUseIsRefusedNamingItsHolder) {
  std::promise<void> taken, done;
  std::thread holder([&] {
    auto lock = DataLocker::get_instance().lock(bundle->get_path(), LockMode::Update, false, "lock:editor");
    taken.set_value();
    done.get_future().wait();
  });
  taken.get_future().wait();
  ModalAnswerer answerer;
  answer_box(answerer);
  EXPECT_FALSE(run_image_bundle_settings_dialog(bundle, nullptr));
  done.set_value();
  holder.join();
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_EQ(seen_text.toStdString(), "Cannot rename image 'Shore because it is currently in use by 'editor'.");
}

// A failed write puts the previous notes, number and data scheme back in
// memory, so that a later save by another path does not store what the user
// gave up.
TEST_F(BundleSettings, AFailedWriteThenCancelLeavesNothingForTheNextSave) {
  register_template_kinds();
  const auto scheme = [](const char* id, const char* name) {
    return nlohmann::json{
        {"class", "custom"}, {"id", id}, {"name", name}, {"derived", {{"tags", nlohmann::json::array()}}}};
  };
  ASSERT_TRUE(load_stored_templates(sandbox, nlohmann::json::array({scheme("s1", "Rooms"), scheme("s2", "Walls")})));
  std::shared_ptr<const EntityTemplate> rooms;
  for (const auto& t : TemplateStore::get()->get_templates_const())
    if (t->get_id() == "s1") rooms = t;
  ASSERT_TRUE(rooms);
  bundle->update_vnm_file([&](VNMFile& vnm) {
    vnm.set_user_notes("kept");
    vnm.set_number(7);
    vnm.set_template(rooms);
  });
  ASSERT_EQ(bundle->write_vnm_file(), nullptr);
  {
    SysCalls failing = SysCalls::real();
    failing.rename = [](const char* from, const char* to) {
      if (std::strstr(to, DataBundle::kAnnotationFileName)) return errno = EIO, -1;
      return ::rename(from, to);
    };
    SysCalls::Scoped installed(failing);
    MessageBoxAnswer error(QMessageBox::Ok);
    ModalAnswerer answerer;
    QString notes_after, number_after;
    int walls = -1;
    answerer.then([&](QWidget* d) {
      auto* dialog = static_cast<DialogImageBundleSettings*>(d);
      type(dialog->notes_field(), "given up");
      type(dialog->number_field(), "99");
      walls = dialog->template_box()->findText("Walls");
      dialog->template_box()->setCurrentIndex(walls);
      press(d, QDialogButtonBox::Ok);
      notes_after = dialog->notes_field()->toPlainText();
      number_after = dialog->number_field()->text();
      press(d, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(run_image_bundle_settings_dialog(bundle, nullptr));
    EXPECT_EQ(error.boxes.size(), 1u);
    EXPECT_EQ(notes_after, "given up");  // the dialog kept the user's edits
    EXPECT_EQ(number_after, "99");
    EXPECT_GT(walls, 0);
  }
  ASSERT_EQ(bundle->write_vnm_file(), nullptr);
  const nlohmann::json doc = stored(bundle);
  EXPECT_EQ(doc.dump().find("given up"), std::string::npos);
  EXPECT_EQ(bundle->get_vnm_file()->get_user_notes(), "kept");
  EXPECT_EQ(bundle->get_vnm_file()->number, 7);
  EXPECT_EQ(doc.dump().find("\"s2\""), std::string::npos) << doc.dump();
  ASSERT_EQ(bundle->get_templates().size(), 1u);
  EXPECT_EQ(bundle->get_templates().front()->get_id(), "s1");
  TemplateStore::get()->clear();
  // The lock went with the dialog.
  EXPECT_TRUE(DataLocker::get_instance().lock(bundle->get_path(), LockMode::Exclusive, false, "lock:test")->is_held());
}

TEST_F(BundleSettings, RenameOutcomes) {
  struct Case {
    const char* what;
    int fail_annotation_write;  // which write of the annotation fails (0: none)
    bool fail_folder_rename;
    bool accepted;
    const char* informative;  // of the error box; null: no box
  };
  const Case cases[] = {
      {"the title cannot be stored", 2, false, false, ""},
      {"the folder keeps its name", 0, true, true,
       "Vindral will list the image with your new name, but the name in storage could not be changed."},
  };
  for (const Case& c : cases) {
    int annotation_writes = 0;
    SysCalls failing = SysCalls::real();
    failing.rename = [&](const char* from, const char* to) {
      if (std::strstr(to, DataBundle::kAnnotationFileName) && ++annotation_writes == c.fail_annotation_write)
        return errno = EIO, -1;
      if (c.fail_folder_rename && std::strstr(to, "Renamed") && !std::strstr(to, DataBundle::kAnnotationFileName))
        return errno = EIO, -1;
      return ::rename(from, to);
    };
    const auto real_noreplace = failing.rename_noreplace;
    failing.rename_noreplace = [&](const char* from, const char* to) {
      if (c.fail_folder_rename && std::strstr(to, "Renamed")) return errno = EIO, -1;
      return real_noreplace(from, to);
    };
    SysCalls::Scoped installed(failing);
    ModalAnswerer answerer;
    QString informative;
    bool box = false, still_open = false;
    answerer.then([&](QWidget* d) {
      ModalAnswerer inner;
      inner.then([&](QWidget* m) {
        box = true;
        if (auto* mb = qobject_cast<QMessageBox*>(m)) informative = mb->informativeText();
        press_key(m, Qt::Key_Escape);
      });
      type(static_cast<DialogImageBundleSettings*>(d)->title_field(), "Renamed");
      press(d, QDialogButtonBox::Ok);
      still_open = d->isVisible();
      if (still_open) press(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(run_image_bundle_settings_dialog(bundle, nullptr), c.accepted) << c.what;
    EXPECT_EQ(still_open, !c.accepted) << c.what;
    EXPECT_TRUE(box) << c.what;
    if (c.informative && *c.informative) EXPECT_EQ(informative, c.informative) << c.what;
    // A title that could not be stored is not kept in memory either.
    EXPECT_EQ(bundle->get_title(), c.accepted ? "Renamed" : "Shore") << c.what;
  }
}

TEST_F(BundleSettings, ABundleWithoutAnnotationIsRefusedWithItsLoadError) {
  auto unloaded = std::make_shared<DataBundle>();
  std::filesystem::create_directories((library_root() / "empty").to_string());
  ASSERT_NE(unloaded->load(library_root() / "empty"), nullptr);
  ASSERT_NE(unloaded->get_load_error(), nullptr);
  ModalAnswerer answerer;
  answer_box(answerer);
  EXPECT_FALSE(run_image_bundle_settings_dialog(unloaded, nullptr));
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_TRUE(seen_message_box);
  EXPECT_EQ(seen_text.toStdString(), unloaded->get_load_error()->get_message());
}

}  // namespace dialog_image_bundle_settings_test
