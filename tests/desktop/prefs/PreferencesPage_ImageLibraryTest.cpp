#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "desktop/library/DialogImageLibraryDirectory.h"
#include "desktop/library/ImageLibrary_Qt.h"
#include "desktop/prefs/PreferencesPage_ImageLibrary.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/widgets/ElidedLabel.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/storage/ImageLibrary.h"
#include "library/support/TestImageLibrary.h"

namespace preferences_page_image_library_test {

class LibraryPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok()); }
  void TearDown() override {
    set_image_library_directory_chooser(nullptr);
    TestImageLibrary::install();
  }
  PreferencesPage_ImageLibrary* open(QtDialogPreferences& dialog) {
    dialog.show_section(21);
    return dynamic_cast<PreferencesPage_ImageLibrary*>(dialog.page_of(21));
  }
  std::string settings_text() {
    QSettings().sync();
    std::ifstream in(QSettings().fileName().toStdString());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Answers every error box with Escape, counting them.
  int errors_shown = 0;
  void count_error_box(ModalAnswerer& answerer) {
    answerer.then([this](QWidget* w) {
      errors_shown += qobject_cast<QMessageBox*>(w) != nullptr;
      press_key(w, Qt::Key_Escape);
    });
  }
};

TEST_F(LibraryPage, TheNearestItemOfTheStoredDelay) {
  struct Case {
    int32_t stored;
    int item;
    int32_t in_memory;  // the delay right after the page was built
    int32_t applied;
  };
  const Case cases[] = {
      {44640, 4, 44640, 44640}, {100, 1, 60, 60},     {10, 0, 10, 0},         {750, 1, 60, 60},
      {5760, 2, 1440, 1440},    {10080, 3, 10080, 10080}, {600000000, 6, 525600000, 525600000},
  };
  for (const Case& c : cases) {
    prefs->purge_delay_minutes = c.stored;
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_ImageLibrary* page = open(dialog);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->delay_box()->currentIndex(), c.item) << c.stored;
    EXPECT_EQ(prefs->purge_delay_minutes, c.in_memory) << c.stored;
    dialog.show_section(4);
    EXPECT_EQ(prefs->purge_delay_minutes, c.applied) << c.stored;
    EXPECT_NE(settings_text().find("purge-delay=" + std::to_string(c.applied)), std::string::npos) << c.stored;
  }
  ASSERT_EQ(purge_interval_minutes.size(), 7u);
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_ImageLibrary* page = open(dialog);
  EXPECT_EQ(page->delay_box()->itemText(3), "Keep for one week");
  page->delay_box()->setCurrentIndex(6);
  dialog.accept();
  EXPECT_NE(settings_text().find("purge-delay=525600000"), std::string::npos);
}

TEST_F(LibraryPage, TheRootLabelAndTheSetButton) {
  {
    prefs->data_root_directory_is_set = false;
    translations.mark_translations();
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_ImageLibrary* page = open(dialog);
    EXPECT_EQ(page->directory_label()->full_text().toStdString(), "[de] undefined");
    EXPECT_TRUE(page->set_button()->isEnabled());
    EXPECT_EQ(page->directory_label()->elide_mode(), Qt::ElideLeft);
  }
  prefs->data_root_directory = library_root();
  prefs->data_root_directory_is_set = true;
  for (bool in_use : {false, true}) {
    std::promise<void> taken, done;
    std::thread holder;
    if (in_use) {
      holder = std::thread([&] {
        auto lock = DataLocker::get_instance().lock(library_root() / "photo", LockMode::Update, false, "lock:editor");
        taken.set_value();
        done.get_future().wait();
      });
      taken.get_future().wait();
    }
    {
      QtDialogPreferences dialog(nullptr);
      PreferencesPage_ImageLibrary* page = open(dialog);
      EXPECT_EQ(page->directory_label()->full_text().toStdString(), library_root().to_string());
      EXPECT_EQ(page->set_button()->isEnabled(), !in_use);
    }
    if (holder.joinable()) {
      done.set_value();
      holder.join();
    }
  }
}

TEST_F(LibraryPage, SettingTheRoot) {
  auto library = std::make_shared<ImageLibrary_Qt>();
  ImageLibrary::set_instance(library);
  ASSERT_EQ(library->set_root_directory(library_root().to_string()), nullptr);
  prefs->data_root_directory = library_root();
  prefs->data_root_directory_is_set = true;
  std::ofstream((sandbox.home() / "a-file").to_string()) << "x";
  struct Case {
    const char* what;
    std::optional<Path> chosen;
    bool error;
    Path root_after;
  };
  const Case cases[] = {
      {"cancelled", std::nullopt, false, library_root()},
      {"a directory that cannot be made", sandbox.home() / "a-file" / "below", true, library_root()},
      {"a new directory", sandbox.home() / "elsewhere", false, sandbox.home() / "elsewhere"},
      {"the same again", sandbox.home() / "elsewhere", false, sandbox.home() / "elsewhere"},
  };
  for (const Case& c : cases) {
    set_image_library_directory_chooser([&](QWidget*) { return c.chosen; });
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_ImageLibrary* page = open(dialog);
    errors_shown = 0;
    ModalAnswerer answerer;
    count_error_box(answerer);
    QTest::mouseClick(page->set_button(), Qt::LeftButton);
    EXPECT_EQ(errors_shown, c.error ? 1 : 0) << c.what;
    EXPECT_EQ(prefs->data_root_directory, c.root_after) << c.what;
    EXPECT_EQ(library->get_root_directory(), c.root_after) << c.what;
    EXPECT_EQ(page->directory_label()->full_text().toStdString(), c.root_after.to_string()) << c.what;
    if (c.chosen && !c.error) {
      EXPECT_NE(settings_text().find(c.root_after.to_string()), std::string::npos) << c.what;
    }
  }
}

TEST_F(LibraryPage, PurgeNowWithoutARootShowsTheError) {
  auto library = std::make_shared<ImageLibrary_Qt>();  // no root
  ImageLibrary::set_instance(library);
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_ImageLibrary* page = open(dialog);
  ModalAnswerer answerer;
  count_error_box(answerer);
  QTest::mouseClick(page->purge_button(), Qt::LeftButton);
  EXPECT_EQ(errors_shown, 1);
  EXPECT_EQ(page->purge_button()->text(), "Purge images in trashcan now!");
}

}  // namespace preferences_page_image_library_test
