/*
 * Checks how the library's root directory is set, opened, watched and chosen by the user. The
 * first fixture works on a library object of its own over a scratch directory and records the
 * paths it announces; the second runs the directory dialog against the installed library, with
 * home directory, settings and directory chooser replaced. The states seen here are 0 for no root,
 * 1 for a usable root and 2 for a root with an error. Setting a root creates the directory, while
 * opening a stored one does not.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <QRadioButton>
#include <QSettings>

#include <gtest/gtest.h>

#include "InstalledLibrary.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "desktop/library/DialogImageLibraryDirectory.h"
#include "desktop/library/ImageLibrary_Qt.h"
#include "desktop/library/VNError_ImageLibrary_CannotCreate.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/support/SettingsSandbox.h"
#include "support/FsScratch.h"
#include "support/QtSpin.h"

namespace {

class ImageLibraryLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The returned pointer is kept in a member so that the subscription lasts as long as the test.
    // The listener writes to told, which is declared before subscription and so is destroyed after
    // it.
    subscription = library.path_changed_listeners.subscribe([this](Path p) { told.push_back(p.to_string()); });
  }
  ScopedEnglishTexts texts;
  FsScratchDir dir;
  ImageLibrary_Qt library;
  // The announced roots in order; tests clear it before a step to see only what that step
  // announces.
  std::vector<std::string> told;
  std::shared_ptr<std::function<void(Path)>> subscription;
};

TEST_F(ImageLibraryLocation, SettingARootCreatesItOrKeepsTheOldOneWithTheError) {
  EXPECT_EQ(library.get_state(), 0);
  EXPECT_TRUE(library.get_root_directory().empty());
  const std::string existing = dir.path().to_string();
  const std::string deep = (dir / "a" / "b" / "c").to_string();
  // A regular file cannot have children, so creating a directory below it fails whatever rights
  // the test runs with.
  ASSERT_TRUE(LocalFile::overwrite(dir / "file", std::vector<uint8_t>{1}).ok());
  const std::string below_file = (dir / "file" / "lib").to_string();
  struct Case {
    std::string path;
    bool fails;
    int32_t state;
    std::string root;
    std::vector<std::string> told;
  };
  // The cases build on each other. The failing third one keeps the root of the second (deep),
  // turns the state to 2 and announces nothing; the fourth shows that a good path afterwards
  // brings the state back to 1.
  const Case cases[] = {
      {existing, false, 1, existing, {existing}},
      {deep, false, 1, deep, {deep}},
      {below_file, true, 2, deep, {}},
      {existing, false, 1, existing, {existing}},
  };
  // An announcement is expected for each successful setting and none for a failed one, hence the
  // clearing in each pass.
  for (const Case& c : cases) {
    told.clear();
    VNErrorPtr error = library.set_root_directory(c.path);
    EXPECT_EQ(error != nullptr, c.fails) << c.path;
    EXPECT_EQ(library.get_state(), c.state) << c.path;
    EXPECT_EQ(library.get_root_directory().to_string(), c.root) << c.path;
    EXPECT_EQ(told, c.told) << c.path;
    if (c.fails) {
      auto cannot = std::dynamic_pointer_cast<const VNError_ImageLibrary_CannotCreate>(error);
      ASSERT_TRUE(cannot);
      EXPECT_EQ(cannot->get_path(), c.path);
      // The returned error and the stored one are the same object. The outer error names the
      // library directory, and its single cause tells which file operation failed.
      EXPECT_EQ(library.get_error(), error);
      ASSERT_EQ(cannot->causes.size(), 1u);
      EXPECT_TRUE(std::dynamic_pointer_cast<const VNError_Files_CannotCreateDirectory>(cannot->causes[0]));
      EXPECT_EQ(cannot->get_message(), "Cannot create the image library directory '" + c.path + "'.");
      EXPECT_EQ(cannot->get_short_message(), "Cannot create the image library directory");
    }
  }
  // All three missing levels a/b/c were created, not just the last.
  EXPECT_TRUE(is_directory(deep));
}

TEST_F(ImageLibraryLocation, ARootThatVanishedValidatesAsMissing) {
  ASSERT_FALSE(library.set_root_directory((dir / "lib").to_string()));
  // Removed without telling the library, which learns of it only through the validation below.
  ASSERT_EQ(rmdir((dir / "lib").to_string().c_str()), 0);
  library.validate_root_directory();
  EXPECT_EQ(library.get_state(), 2);
  // Here the file error is stored directly, not wrapped as a cause the way a failed creation is.
  auto missing = std::dynamic_pointer_cast<const VNError_Files_DirectoryDoesNotExist>(library.get_error());
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->get_message(), "Directory '" + (dir / "lib").to_string() + "' does not exist.");
}

// A stored root taken at start: never created, so that a root that is gone
// does not come back as a new, empty library.
TEST_F(ImageLibraryLocation, OpeningAStoredRootTakesItAsItStands) {
  ASSERT_TRUE(LocalFile::overwrite(dir / "file", std::vector<uint8_t>{1}).ok());
  struct Case {
    std::string path;
    bool fails;
    int32_t state;
    bool missing_error;
  };
  // A missing directory and an impossible one are treated differently. "drive/lib" is still taken
  // as root and announced, with no error returned but state 2 and the error stored; "file/lib"
  // comes back as an error from the call itself.
  const Case cases[] = {
      {dir.path().to_string(), false, 1, false},
      {(dir / "drive" / "lib").to_string(), false, 2, true},
      {(dir / "file" / "lib").to_string(), true, 2, false},
  };
  for (const Case& c : cases) {
    told.clear();
    VNErrorPtr error = library.open_root_directory(c.path);
    EXPECT_EQ(error != nullptr, c.fails) << c.path;
    EXPECT_EQ(library.get_state(), c.state) << c.path;
    // For a refused path only the returned error and the state are checked.
    if (c.fails) continue;
    EXPECT_EQ(library.get_root_directory().to_string(), c.path);
    EXPECT_EQ(told, std::vector<std::string>{c.path});
    EXPECT_EQ(std::dynamic_pointer_cast<const VNError_Files_DirectoryDoesNotExist>(library.get_error()) != nullptr,
              c.missing_error)
        << c.path;
  }
  EXPECT_FALSE(file_exists(dir / "drive"));
}

// A missing root is watched for: the mount point appears, then the library in it.
TEST_F(ImageLibraryLocation, AMissingRootIsAnnouncedWhenItAppears) {
  const Path root = dir / "drive" / "lib";
  ASSERT_FALSE(library.open_root_directory(root.to_string()));
  ASSERT_EQ(library.get_state(), 2);
  // Opening has already announced the missing root once; clearing leaves only what its appearance
  // brings.
  told.clear();
  ASSERT_EQ(mkdir((dir / "drive").to_string().c_str(), 0700), 0);
  // The condition is never true, so this simply lets events run for a while. The parent alone must
  // not count as the root having come back.
  spin_until([] { return false; }, 200);
  EXPECT_EQ(library.get_state(), 2);
  EXPECT_TRUE(told.empty());
  ASSERT_EQ(mkdir(root.to_string().c_str(), 0700), 0);
  ASSERT_TRUE(spin_until([&] { return library.get_state() == 1; }, 10000));
  // Exactly one announcement, although two directories appeared one after the other.
  EXPECT_EQ(told, std::vector<std::string>{root.to_string()});
  EXPECT_FALSE(library.get_error());
}

TEST_F(ImageLibraryLocation, ChoicesAreTheTwoHomeDirectories) {
  // Without a replacement the home directory comes from the user database, which is why the
  // expected value below is read with getpwuid and not from the environment.
  set_user_home_lookup(nullptr);
  const std::vector<LibraryDirectoryChoice> choices = image_library_directory_choices();
  ASSERT_EQ(choices.size(), 2u);
  const std::string home = Path(std::string(getpwuid(getuid())->pw_dir)).to_string();
  EXPECT_EQ(choices[0].path, home + "/Vindral");
  EXPECT_EQ(choices[0].label, "~/Vindral");
  EXPECT_EQ(choices[1].path, home + "/.vindral");
  EXPECT_EQ(choices[1].label, "~/.vindral " + translate("pc:setup-wizard:library:hidden-path-note"));
  EXPECT_EQ(get_image_library_directory_choice(0), choices[0].path);
  EXPECT_EQ(get_image_library_directory_choice(1), choices[1].path);
  // An index outside 0 and 1, on either side, gives an empty string.
  EXPECT_EQ(get_image_library_directory_choice(2), "");
  EXPECT_EQ(get_image_library_directory_choice(-1), "");
}

// The dialog over the installed library, with the home directory of the
// user database pointed at a scratch directory through the choices' paths.
class LibraryDirectoryDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Called for its side effect: the first call creates the library and installs it as the
    // instance.
    installed_library();
    set_user_home_lookup([this] { return (dir / "home").to_string(); });
    prefs = install_counting_preferences();
    // Stands in for the system's directory picker, which a test could not operate: it returns the
    // prepared path and counts how often it is asked.
    set_image_library_directory_chooser([this](QWidget*) {
      ++chooser_runs;
      return picked;
    });
  }
  void TearDown() override {
    // Both replacements capture this fixture, so they must be gone before it is destroyed.
    set_image_library_directory_chooser(nullptr);
    set_user_home_lookup(nullptr);
  }

  // Checks the button of choice (0, 1, 2 custom) and accepts, or cancels for -1.
  ModalAnswerer::Answer choose(int choice) {
    // The answer runs while the dialog is open, and closing the dialog is what lets the call under
    // test continue.
    return [choice](QWidget* w) {
      auto* dialog = qobject_cast<DialogImageLibraryDirectory*>(w);
      ASSERT_TRUE(dialog);
      if (choice < 0) return dialog->reject();
      QRadioButton* buttons[] = {dialog->useDefaultDirectory1, dialog->useDefaultDirectory2,
                                 dialog->useCustomDirectory};
      // Choice 0 checks nothing, so accepting then also proves that the first button is the
      // default.
      if (choice > 0) buttons[choice]->setChecked(true);
      dialog->accept();
    };
  }
  std::string stored_root() {
    // Opened anew for each reading, to see what is stored and not what the preferences hold in
    // memory. A missing key gives an empty string.
    QSettings settings;
    return settings.value("image-library/data-root-directory").toString().toStdString();
  }

  ScopedEnglishTexts texts;
  // Declared before prefs and so destroyed after it: the preferences are loaded and uninstalled
  // while the sandbox is still in place.
  SettingsSandbox sandbox;
  FsScratchDir dir;
  std::shared_ptr<CountingPreferences> prefs;
  // Empty stands for a picker that the user cancelled.
  std::optional<Path> picked;
  int chooser_runs = 0;
};

TEST_F(LibraryDirectoryDialog, ButtonsNameTheDefaultDirectoriesAndTheFirstIsChecked) {
  DialogImageLibraryDirectory dialog(nullptr);
  EXPECT_EQ(dialog.useDefaultDirectory1->text().toStdString(), "Use " + get_image_library_directory_choice(0));
  EXPECT_EQ(dialog.useDefaultDirectory2->text().toStdString(), "Use " + get_image_library_directory_choice(1));
  EXPECT_TRUE(dialog.useDefaultDirectory1->isChecked());
  EXPECT_EQ(dialog.selected_choice(), 0);
  dialog.useDefaultDirectory2->setChecked(true);
  EXPECT_EQ(dialog.selected_choice(), 1);
  dialog.useCustomDirectory->setChecked(true);
  // The custom button has no index among the fixed directories, so it yields no value rather than
  // 2.
  EXPECT_EQ(dialog.selected_choice(), std::nullopt);
}

TEST_F(LibraryDirectoryDialog, TextsComeFromTheCatalogue) {
  texts.mark_translations();
  DialogImageLibraryDirectory dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "[de] Set image library directory");
  // Only the word around the path is translated; the path itself follows unmarked and unchanged.
  EXPECT_EQ(dialog.useDefaultDirectory1->text().toStdString(), "[de] Use " + get_image_library_directory_choice(0));
  EXPECT_EQ(dialog.useCustomDirectory->text().toStdString(), "[de] Use cus&tom directory ...");
}

TEST_F(LibraryDirectoryDialog, CustomDirectoryBecomesRootAndPreferenceOnlyWhenAccepted) {
  const std::string custom = (dir / "custom" / "lib").to_string();
  ASSERT_TRUE(LocalFile::overwrite(dir / "file", std::vector<uint8_t>{1}).ok());
  const std::string refused = (dir / "file" / "lib").to_string();
  struct Case {
    const char* what;
    int choice;
    std::optional<Path> picked;
    std::optional<std::string> result;
    int chooser_runs;
    int error_boxes;
    int saves;
    std::string stored;
  };
  // The cases run in order on the same settings, so "cannot create" must still find the path
  // stored by "custom". In "cancel" a path is ready but the picker is never asked, and "same
  // again" saves once more though nothing changed.
  const Case cases[] = {
      {"cancel", -1, Path(custom), std::nullopt, 0, 0, 0, ""},
      {"picker cancelled", 2, std::nullopt, std::nullopt, 1, 0, 0, ""},
      {"custom", 2, Path(custom), custom, 1, 0, 1, custom},
      {"same again", 2, Path(custom), custom, 1, 0, 1, custom},
      {"cannot create", 2, Path(refused), std::nullopt, 1, 1, 0, custom},
  };
  for (const Case& c : cases) {
    ModalAnswerer answerer;
    answerer.then(choose(c.choice));
    int error_boxes = 0;
    // Queued only where an error box is expected, after the answer for the dialog itself, because
    // the answers are used in that order.
    if (c.error_boxes) answerer.then([&](QWidget* box) {
        ++error_boxes;
        press_key(box, Qt::Key_Escape);
      });
    picked = c.picked;
    chooser_runs = 0;
    prefs->saves = 0;
    EXPECT_EQ(ask_for_image_library_directory(nullptr), c.result) << c.what;
    EXPECT_EQ(chooser_runs, c.chooser_runs) << c.what;
    EXPECT_EQ(error_boxes, c.error_boxes) << c.what;
    EXPECT_EQ(prefs->saves, c.saves) << c.what;
    EXPECT_EQ(stored_root(), c.stored) << c.what;
    if (c.result) {
      EXPECT_EQ(installed_library().get_root_directory().to_string(), *c.result);
      EXPECT_EQ(installed_library().get_state(), 1);
    }
  }
}

TEST_F(LibraryDirectoryDialog, DefaultChoicesCreateTheirDirectories) {
  for (int choice : {0, 1}) {
    ModalAnswerer answerer;
    answerer.then(choose(choice));
    // The replaced home lookup puts both directories under the scratch directory, so the user's
    // real home is left alone.
    const std::string expected = (dir / "home" / (choice == 0 ? "Vindral" : ".vindral")).to_string();
    EXPECT_FALSE(is_directory(expected));
    EXPECT_EQ(ask_for_image_library_directory(nullptr), expected);
    EXPECT_TRUE(is_directory(expected));
    EXPECT_EQ(stored_root(), expected);
    EXPECT_EQ(chooser_runs, 0);
    // The counter is not reset between the passes: 1 save after choice 0, 2 after choice 1.
    EXPECT_EQ(prefs->saves, choice + 1);
  }
}

}  // namespace
