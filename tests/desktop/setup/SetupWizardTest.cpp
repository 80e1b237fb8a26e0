/*
 * Drives the setup wizard with clicks and key presses, then checks what its two pages show and
 * what ends up in the settings store, the library and the home folder. Many tests run a table of
 * cases; those that vary the starting state clear the store or install a new library for each case
 * before they build a page or wizard. Where a modal window will open, its answer is queued with
 * ModalAnswerer before the call that opens it.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include "SetupFixture.h"
#include "base/files/FileIO.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/library/ImageLibrary_Qt.h"
#include "desktop/setup/RenderSvgPixmap.h"
#include "desktop/setup/SetupWizard.h"
#include "desktop/setup/WizardPage_Library.h"
#include "desktop/setup/WizardPage_Locale.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/UnprivilegedRun.h"
#include "editcore/units/Unit.h"

namespace setup_wizard_test {

// Stored units are compared as text, so the expected text comes from Unit's own serialiser. Inch
// with prefix 0, for example, gives {"base-unit":"inch"}.
QString unit_json(int32_t base, int8_t prefix = 0) { return QString::fromStdString(Unit(base, prefix).to_json_string()); }

// A radio button only takes clicks on its indicator and text, so it is
// clicked at its indicator; other buttons in their middle.
void click(QAbstractButton* button) {
  if (qobject_cast<QRadioButton*>(button))
    return QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
  QTest::mouseClick(button, Qt::LeftButton);
}

// Shows the wizard and walks to the library page as a user would.
void to_library_page(SetupWizard& wizard) {
  // A QWizard has no current page until it is shown, so this comes before the click on Next. The
  // assertion below only leaves this helper when it fails; the calling test goes on.
  wizard.show();
  click(wizard.button(QWizard::NextButton));
  ASSERT_EQ(wizard.currentPage(), wizard.library_page());
}

class SetupWizardTest : public SetupFixture {};

// The stored default format picks the entries the locale page opens with.
TEST_F(SetupWizardTest, StoredFormatSelectsTheUnitEntries) {
  struct Case {
    const char* what;
    std::map<QString, QVariant> stored;
    // The expected indexes in the two unit lists.
    int length, area;
  };
  const QString g = "default-dimension-format/";
  // Lengths run from 0 to 6: millimetres, centimetres, metres, inch, foot, interleaved, fractional
  // inches. Areas run from 0 to 3: square centimetres, square metres, square inches, square feet.
  // A stored unit that fits no entry leaves index 0, not the default 1, so kilometres expect the
  // same 0 as millimetres.
  const Case cases[] = {
      {"built-in defaults", {}, 1, 1},
      {"millimetres", {{g + "metric-length-unit", unit_json(BaseUnit::Meter, -3)}}, 0, 1},
      {"metres", {{g + "metric-length-unit", unit_json(BaseUnit::Meter, 0)}}, 2, 1},
      {"kilometres select nothing", {{g + "metric-length-unit", unit_json(BaseUnit::Meter, 3)}}, 0, 1},
      {"inch",
       {{g + "length-template", "length-decimal-imperial"}, {g + "imperial-length-unit", unit_json(BaseUnit::Inch)}},
       3, 1},
      {"foot",
       {{g + "length-template", "length-decimal-imperial"}, {g + "imperial-length-unit", unit_json(BaseUnit::Foot)}},
       4, 1},
      {"interleaved", {{g + "length-template", "length-imperial-interleaved"}}, 5, 1},
      {"fractional inches", {{g + "length-template", "length-imperial-fractional-inches"}}, 6, 1},
      {"square centimetres", {{g + "metric-area-unit", unit_json(BaseUnit::Meter2, -2)}}, 1, 0},
      {"square kilometres select nothing", {{g + "metric-area-unit", unit_json(BaseUnit::Meter2, 6)}}, 1, 0},
      {"sq inch",
       {{g + "area-template", "area-decimal-imperial"}, {g + "imperial-area-unit", unit_json(BaseUnit::Inch2)}},
       1, 2},
      {"sq feet",
       {{g + "area-template", "area-decimal-imperial"}, {g + "imperial-area-unit", unit_json(BaseUnit::Foot2)}},
       1, 3},
      // Bad input: a template name that is no template keeps the default;
      // a unit text that is no JSON leaves the unit undefined, so nothing matches.
      {"unknown template", {{g + "length-template", "{not json"}}, 1, 1},
      {"unit that is no JSON", {{g + "metric-length-unit", "{\"base-unit\":"}}, 0, 1},
      {"area unit that is no JSON", {{g + "metric-area-unit", "meter2"}}, 1, 0},
  };
  for (const Case& c : cases) {
    // store_and_load only adds keys. Without the clearing, the fractional-inches template would
    // still be stored in the square-centimetres case, which would then open at length 6 instead of
    // 1.
    QSettings().clear();
    store_and_load(c.stored);
    // Built after the preferences are loaded, since the entries are already selected when the
    // constructor returns. No wizard is needed for that.
    WizardPage_Locale page(nullptr);
    // The counts are fixed as well, so that an added or lost entry shows up beside the indexes it
    // shifts.
    EXPECT_EQ(page.comboBox_lengthUnit->count(), 7) << c.what;
    EXPECT_EQ(page.comboBox_areaUnit->count(), 4) << c.what;
    EXPECT_EQ(page.comboBox_lengthUnit->currentIndex(), c.length) << c.what;
    EXPECT_EQ(page.comboBox_areaUnit->currentIndex(), c.area) << c.what;
  }
}

// Finishing writes the picked entries' keys; keys an entry does not write stay.
TEST_F(SetupWizardTest, EachEntryWritesItsKeysAndLeavesTheOthers) {
  const QString g = "default-dimension-format/";
  struct Case {
    int length, area;
    // An empty unit key marks an entry that writes a template but no unit.
    QString length_template, length_unit_key, length_unit;
    int length_decimals;  // -1: the key keeps the seeded 7
    QString area_template, area_unit_key, area_unit;
    int area_decimals;
  };
  // Every length entry and every area entry is picked at least once. In {2, 2}, metres with square
  // inches, the length decimals become 2, while the area decimals keep the seeded 7 and the metric
  // area unit keeps the seeded yard.
  const Case cases[] = {
      {0, 0, "length-decimal-metric", "metric-length-unit", unit_json(BaseUnit::Meter, -3), 0,
       "area-decimal-metric", "metric-area-unit", unit_json(BaseUnit::Meter2, -2), 1},
      {1, 1, "length-decimal-metric", "metric-length-unit", unit_json(BaseUnit::Meter, -2), 1,
       "area-decimal-metric", "metric-area-unit", unit_json(BaseUnit::Meter2, 0), 2},
      {2, 2, "length-decimal-metric", "metric-length-unit", unit_json(BaseUnit::Meter, 0), 2,
       "area-decimal-imperial", "imperial-area-unit", unit_json(BaseUnit::Inch2), -1},
      {3, 3, "length-decimal-imperial", "imperial-length-unit", unit_json(BaseUnit::Inch), -1,
       "area-decimal-imperial", "imperial-area-unit", unit_json(BaseUnit::Foot2), -1},
      {4, 1, "length-decimal-imperial", "imperial-length-unit", unit_json(BaseUnit::Foot), -1,
       "area-decimal-metric", "metric-area-unit", unit_json(BaseUnit::Meter2, 0), 2},
      {5, 1, "length-imperial-interleaved", "", "", -1, "area-decimal-metric", "metric-area-unit",
       unit_json(BaseUnit::Meter2, 0), 2},
      {6, 1, "length-imperial-fractional-inches", "", "", -1, "area-decimal-metric", "metric-area-unit",
       unit_json(BaseUnit::Meter2, 0), 2},
  };
  // No entry writes a yard, and none writes 7 decimals, so a seeded value that is still there
  // proves that its key was left alone.
  const QString seeded_unit = unit_json(BaseUnit::Yard);
  for (const Case& c : cases) {
    QSettings().clear();
    store_and_load({{"other/key", "kept"}});
    {
      // Seeded after the preferences were loaded, so the seeds are in the store but not in the
      // preferences in memory. If finishing wrote keys beyond those of the picked entries, it
      // would overwrite a seed and the checks below would see it.
      QSettings settings;
      for (const char* key : {"metric-length-unit", "imperial-length-unit", "metric-area-unit", "imperial-area-unit"})
        settings.setValue(g + key, seeded_unit);
      for (const char* key : {"num-metric-length-decimals", "num-metric-area-decimals"}) settings.setValue(g + key, 7);
    }
    SetupWizard wizard(nullptr);
    // Picked before the wizard is shown, so the choice also has to survive the showing and the
    // turn to the next page.
    wizard.locale_page()->comboBox_lengthUnit->setCurrentIndex(c.length);
    wizard.locale_page()->comboBox_areaUnit->setCurrentIndex(c.area);
    to_library_page(wizard);
    click(wizard.button(QWizard::FinishButton));
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    const std::string what = "length " + std::to_string(c.length) + ", area " + std::to_string(c.area);
    EXPECT_EQ(stored(g + "length-template").toString(), c.length_template) << what;
    EXPECT_EQ(stored(g + "area-template").toString(), c.area_template) << what;
    for (const char* key : {"metric-length-unit", "imperial-length-unit", "metric-area-unit", "imperial-area-unit"}) {
      // Comparing a const char* with a QString compares the text, not pointers. A key named by
      // neither column expects the yard; for the interleaved entry, whose unit key is empty, that
      // holds for both length units.
      const QString expected = key == c.length_unit_key ? c.length_unit : key == c.area_unit_key ? c.area_unit
                                                                                                 : seeded_unit;
      EXPECT_EQ(stored(g + key).toString(), expected) << what << " " << key;
    }
    EXPECT_EQ(stored(g + "num-metric-length-decimals").toInt(), c.length_decimals < 0 ? 7 : c.length_decimals)
        << what;
    EXPECT_EQ(stored(g + "num-metric-area-decimals").toInt(), c.area_decimals < 0 ? 7 : c.area_decimals) << what;
    EXPECT_EQ(stored("other/key").toString(), "kept");
  }
  // Units are compact JSON as text.
  EXPECT_NE(settings_text().find("base-unit"), std::string::npos);
  EXPECT_EQ(unit_json(BaseUnit::Inch).toStdString(), "{\"base-unit\":\"inch\"}");
}

// Which button the library page checks, and what it chooses, per library state.
TEST_F(SetupWizardTest, LibraryPageShowsTheCurrentRoot) {
  // Only these two folders are made; "Vindral" and "gone" stay missing for the cases that need a
  // root which isn't there.
  ASSERT_TRUE(QDir().mkpath(home("elsewhere")));
  ASSERT_TRUE(QDir().mkpath(home(".vindral")));
  struct Case {
    const char* what;
    QString root;   // empty: no root set
    bool open_as_stored;  // taken as it stands (a root that may be gone)
    int checked;    // 0, 1 the offered folders, 2 the custom one
    QString chosen;
  };
  // The button follows the path and not the folder's existence: a missing ~/Vindral still checks
  // the first button, and a missing other folder the custom one.
  const Case cases[] = {
      {"no root", "", false, 0, home("Vindral")},
      {"hidden default", home(".vindral"), false, 1, home(".vindral")},
      {"other folder", home("elsewhere"), false, 2, home("elsewhere")},
      {"default that is gone", home("Vindral"), true, 0, home("Vindral")},
      {"other folder that is gone", home("gone"), true, 2, home("gone")},
  };
  for (const Case& c : cases) {
    // A new library for each case, so that "no root" really has none and no case inherits the root
    // set before it. It is installed before the page is built, because the page is handed no
    // library.
    library = std::make_shared<ImageLibrary_Qt>();
    ImageLibrary::set_instance(library);
    if (!c.root.isEmpty()) {
      if (c.open_as_stored) {
        library->open_root_directory(c.root.toStdString());
      } else {
        ASSERT_FALSE(library->set_root_directory(c.root.toStdString())) << c.what;
      }
    }
    WizardPage_Library page(nullptr);
    // Asserted, since the two buttons are indexed right below.
    ASSERT_EQ(page.choice_buttons().size(), 2u) << c.what;
    EXPECT_EQ(page.choice_buttons()[0]->text(), "~/Vindral") << c.what;
    EXPECT_EQ(page.choice_buttons()[1]->text(), "~/.vindral (hidden directory)") << c.what;
    QRadioButton* buttons[] = {page.choice_buttons()[0], page.choice_buttons()[1], page.radioButton_imageLibrary_custom};
    // All three buttons are looked at, so two checked at once fail as well as a wrong one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons[i]->isChecked(), i == c.checked) << c.what << " " << i;
    ASSERT_TRUE(page.chosen_directory()) << c.what;
    EXPECT_EQ(QString::fromStdString(*page.chosen_directory()), c.chosen) << c.what;
    // The line shows a path only when the custom button is checked; an offered folder leaves it
    // empty.
    EXPECT_EQ(page.lineEdit_imageDirectory->text(), c.checked == 2 ? c.chosen : QString()) << c.what;
    // A folder that doesn't exist yet doesn't block finishing, as the cases without a folder on
    // disk show.
    EXPECT_TRUE(page.isComplete()) << c.what;
  }
}

// Each step a user takes on the library page: the checked button, the
// chosen folder and whether Finish is enabled.
TEST_F(SetupWizardTest, LibraryPageChoiceAndFinish) {
  // One wizard goes through the whole table, so each case starts from the state the one before it
  // left, and the order of the rows matters.
  SetupWizard wizard(nullptr);
  to_library_page(wizard);
  WizardPage_Library* page = wizard.library_page();
  QAbstractButton* finish = wizard.button(QWizard::FinishButton);
  QLineEdit* line = page->lineEdit_imageDirectory;
  enum Step { ClickOffered0, ClickOffered1, ClickCustom, Type, Leave, PickCancel, PickPath };
  struct Case {
    const char* what;
    Step step;
    QString text;  // typed (replacing the line) or picked
    int checked;
    QString chosen;
    bool finish_enabled;
  };
  const QString typed = home("typed");
  const QString picked_path = home("picked");
  // Finish depends on the path's form: an empty or relative path turns it off, an absolute one
  // turns it on even though the folder doesn't exist. Returning to an offered folder turns it on
  // again.
  const Case cases[] = {
      {"opened", ClickOffered0, "", 0, home("Vindral"), true},
      {"custom with an empty line", ClickCustom, "", 2, "", false},
      {"a relative path", Type, "relative/lib", 2, "relative/lib", false},
      {"an absolute path", Type, typed, 2, typed, true},
      {"left", Leave, "", 2, typed, true},
      {"the hidden default", ClickOffered1, "", 1, home(".vindral"), true},
      // Typing while an offered folder is checked checks the custom one.
      {"typing over an offered choice", Type, typed + "2", 2, typed + "2", true},
      {"back to the first", ClickOffered0, "", 0, home("Vindral"), true},
      {"chooser cancelled", PickCancel, "", 0, home("Vindral"), true},
      {"chooser answered", PickPath, picked_path, 2, picked_path, true},
  };
  for (const Case& c : cases) {
    switch (c.step) {
      case ClickOffered0: click(page->choice_buttons()[0]); break;
      case ClickOffered1: click(page->choice_buttons()[1]); break;
      case ClickCustom:
        // Emptied first, so the step starts from a blank line whatever was in it.
        line->clear();
        click(page->radioButton_imageLibrary_custom);
        break;
      case Type:
        line->setFocus();
        // Select and delete make the typed text replace the old one. Each character is then a key
        // press of its own, so the page passes through every partial path, and only its final
        // state is checked.
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, c.text);
        break;
      case Leave:
        // Tab takes the focus away, which ends the editing; the typed path and the checked button
        // must stay as they were.
        QTest::keyClick(line, Qt::Key_Tab);
        break;
      case PickCancel:
        // The fixture's chooser returns picked at the time it runs, so it is set before the click.
        // Without a value it acts as a cancelled dialog, which must change neither the choice nor
        // the button.
        picked.reset();
        click(page->pushButton_imageDirectory);
        break;
      case PickPath:
        picked = Path(c.text.toStdString());
        click(page->pushButton_imageDirectory);
        break;
    }
    QRadioButton* buttons[] = {page->choice_buttons()[0], page->choice_buttons()[1], page->radioButton_imageLibrary_custom};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons[i]->isChecked(), i == c.checked) << c.what << " " << i;
    // A value is there even for the empty custom line: the page then gives an empty string, not a
    // missing one.
    ASSERT_TRUE(page->chosen_directory()) << c.what;
    EXPECT_EQ(QString::fromStdString(*page->chosen_directory()), c.chosen) << c.what;
    EXPECT_EQ(finish->isEnabled(), c.finish_enabled) << c.what;
  }
  EXPECT_EQ(line->text(), picked_path);
  // One run was cancelled and one answered, so no other step opened the chooser.
  EXPECT_EQ(chooser_runs, 2);
}

TEST_F(SetupWizardTest, FinishCreatesTheLibraryAndCompletesTheSetup) {
  EXPECT_FALSE(is_setup_complete());
  SetupWizard wizard(nullptr);
  to_library_page(wizard);
  click(wizard.button(QWizard::FinishButton));
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_FALSE(wizard.isVisible());
  // SetUp does not make this folder, so finishing must have created it.
  EXPECT_TRUE(QDir(home("Vindral")).exists());
  EXPECT_EQ(stored("image-library/data-root-directory").toString(), home("Vindral"));
  // The format is written even though no unit entry was touched; is_setup_complete asks for one.
  EXPECT_EQ(stored("default-dimension-format/length-template").toString(), "length-decimal-metric");
  const std::string text = settings_text();
  // Each settings group appears as a bracketed section in the file.
  EXPECT_NE(text.find("[default-dimension-format]"), std::string::npos) << text;
  EXPECT_NE(text.find("[image-library]"), std::string::npos) << text;
  EXPECT_TRUE(is_setup_complete());
}

// A folder that cannot be made the root keeps the wizard open on its page,
// the error shown; a folder that can then closes it as finished.
TEST_F(SetupWizardTest, AFolderThatCannotBeCreatedKeepsTheWizardOpen) {
  // A regular file in the middle of the path makes "file/lib" impossible to create, even for root.
  ASSERT_TRUE(LocalFile::overwrite(sandbox.home() / "file", std::vector<uint8_t>{1}).ok());
  SetupWizard wizard(nullptr);
  to_library_page(wizard);
  WizardPage_Library* page = wizard.library_page();
  picked = Path(home("file/lib").toStdString());
  click(page->pushButton_imageDirectory);
  ModalAnswerer answerer;
  QString shown;
  // Queued before the click on Finish, because the box is modal and has to be closed while that
  // click is still being handled. shown outlives the lambda, which holds it by reference.
  answerer.then([&shown](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    shown = box->text();
    box->accept();
  });
  click(wizard.button(QWizard::FinishButton));
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_TRUE(shown.contains(home("file/lib"))) << shown.toStdString();
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_EQ(wizard.currentPage(), page);
  // The failed root must leave no trace in the store, or the next start could take the setup for
  // done.
  EXPECT_FALSE(stored("image-library/data-root-directory").isValid());
  EXPECT_FALSE(is_setup_complete());

  // The same wizard goes on with another folder, so the failed attempt must leave its page usable.
  click(page->choice_buttons()[0]);
  ASSERT_TRUE(page->chosen_directory());
  EXPECT_EQ(QString::fromStdString(*page->chosen_directory()), home("Vindral"));
  // No box is expected this time. If one opens, this records a failure and closes it, so the test
  // doesn't hang on a modal window.
  answerer.then([](QWidget* w) {
    ADD_FAILURE() << "a second error: " << qobject_cast<QMessageBox*>(w)->text().toStdString();
    qobject_cast<QMessageBox*>(w)->accept();
  });
  click(wizard.button(QWizard::FinishButton));
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_FALSE(wizard.isVisible());
  EXPECT_EQ(stored("image-library/data-root-directory").toString(), home("Vindral"));
  EXPECT_TRUE(is_setup_complete());
}

// A read-only parent: run as an unprivileged user, since root may write anywhere.
TEST_F(SetupWizardTest, AReadOnlyParentKeepsTheWizardOpen) {
  // A run with root's rights starts the test again as an ordinary user, takes its exit code 0 as
  // the pass and stops here. The second run goes on below.
  if (!is_unprivileged_run()) {
    EXPECT_EQ(rerun_unprivileged(), 0);
    return;
  }
  ASSERT_TRUE(QDir().mkpath(home("locked")));
  // 0555 allows reading and entering but not writing, so creating "lib" inside must fail for an
  // ordinary user.
  ASSERT_EQ(chmod(home("locked").toUtf8().constData(), 0555), 0);
  SetupWizard wizard(nullptr);
  to_library_page(wizard);
  picked = Path(home("locked/lib").toStdString());
  click(wizard.library_page()->pushButton_imageDirectory);
  ModalAnswerer answerer;
  answerer.then([](QWidget* w) { press_key(w, Qt::Key_Escape); });
  click(wizard.button(QWizard::FinishButton));
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_FALSE(QDir(home("locked/lib")).exists());
  EXPECT_FALSE(stored("image-library/data-root-directory").isValid());
}

// From the Help menu over an existing library: finishing unchanged sets the
// same root again (its listeners hear of it) and keeps the preference.
TEST_F(SetupWizardTest, RunAgainOverAnExistingLibrary) {
  ASSERT_TRUE(QDir().mkpath(home("elsewhere")));
  ASSERT_FALSE(library->set_root_directory(home("elsewhere").toStdString()));
  // The library's root and the stored preference are separate, so both are set to describe an
  // installation that is already in use.
  prefs->data_root_directory = Path(home("elsewhere").toStdString());
  prefs->data_root_directory_is_set = true;
  prefs->save();
  std::vector<std::string> told;
  // Subscribed after the first set_root_directory, so told holds only what the wizard causes.
  auto subscription = library->path_changed_listeners.subscribe([&told](Path p) { told.push_back(p.to_string()); });
  ModalAnswerer answerer;
  // run_setup_wizard returns only when the wizard has closed, so the whole visit is played from
  // inside this answer.
  answerer.then([](QWidget* w) {
    auto* wizard = qobject_cast<QWizard*>(w);
    ASSERT_TRUE(wizard);
    QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
    auto* page = wizard->findChild<WizardPage_Library*>();
    // "elsewhere" is neither of the offered folders, so the custom button must be checked without
    // any click.
    EXPECT_TRUE(page->radioButton_imageLibrary_custom->isChecked());
    QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
  });
  EXPECT_TRUE(run_setup_wizard(nullptr));
  // Exactly one notice, although the root did not change.
  EXPECT_EQ(told, std::vector<std::string>{home("elsewhere").toStdString()});
  EXPECT_EQ(stored("image-library/data-root-directory").toString(), home("elsewhere"));
}

TEST_F(SetupWizardTest, CancelAndEscapeEndTheWizardUnfinished) {
  struct Case {
    const char* what;
    bool escape;
  };
  for (const Case& c : {Case{"Cancel", false}, Case{"Escape", true}}) {
    ModalAnswerer answerer;
    // c may be held by reference, as the wizard opens and closes within this turn of the loop.
    answerer.then([&c](QWidget* w) {
      auto* wizard = qobject_cast<QWizard*>(w);
      ASSERT_TRUE(wizard);
      EXPECT_EQ(wizard->windowTitle(), "Vindral Setup");
      EXPECT_FALSE(wizard->pixmap(QWizard::LogoPixmap).isNull());
      if (c.escape) return press_key(wizard, Qt::Key_Escape);
      QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
    });
    EXPECT_FALSE(run_setup_wizard(nullptr)) << c.what;
    EXPECT_EQ(answerer.answered(), 1) << c.what;
  }
  // Checked after both ways out: neither may have written a format or created the default folder.
  EXPECT_FALSE(stored("default-dimension-format/length-template").isValid());
  EXPECT_FALSE(QDir(home("Vindral")).exists());
}

// The settings are asked first; the library must report an existing root.
TEST_F(SetupWizardTest, SetupCountsAsCompleteWithALengthFormatAndAnExistingRoot) {
  struct Case {
    const char* what;
    bool length_template;
    int root;  // 0 none, 1 existing, 2 gone, 3 a regular file
    bool complete;
  };
  ASSERT_TRUE(LocalFile::overwrite(sandbox.home() / "file", std::vector<uint8_t>{1}).ok());
  // Only a length format together with an existing directory counts. A regular file at the root's
  // path is rejected just like a missing folder.
  const Case cases[] = {
      {"nothing", false, 0, false},
      {"an existing root alone", false, 1, false},
      {"a length format alone", true, 0, false},
      {"both", true, 1, true},
      {"a root that is gone", true, 2, false},
      {"a root that is a file", true, 3, false},
  };
  for (const Case& c : cases) {
    QSettings().clear();
    // The format goes into the store and the root into a new library, so each half can be present
    // without the other.
    if (c.length_template) QSettings().setValue("default-dimension-format/length-template", "length-decimal-metric");
    library = std::make_shared<ImageLibrary_Qt>();
    ImageLibrary::set_instance(library);
    // "lib" is not made beforehand, so set_root_directory has to create it. The other two roots
    // are only opened, which leaves the missing folder missing and the file a file.
    if (c.root == 1) library->set_root_directory(home("lib").toStdString());
    if (c.root == 2) library->open_root_directory(home("gone").toStdString());
    if (c.root == 3) library->open_root_directory(home("file").toStdString());
    EXPECT_EQ(is_setup_complete(), c.complete) << c.what;
  }
}

TEST_F(SetupWizardTest, SvgPixmapIsDrawnAtTheLogicalSize) {
  QWidget widget;
  const QPixmap pixmap = render_svg_pixmap(&widget, QSize(80, 40), ":/icons/app/vindral.svg");
  // The pixmap is counted in device pixels: at a ratio of 2 it is 160 by 80, and the ratio it
  // carries makes it show at 80 by 40.
  EXPECT_EQ(pixmap.size(), QSize(80, 40) * widget.devicePixelRatioF());
  EXPECT_EQ(pixmap.devicePixelRatio(), widget.devicePixelRatioF());
  const QImage image = pixmap.toImage();
  // The background stays transparent where the drawing doesn't reach, as in this corner.
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
  // A pixmap of the right size could still be blank, so one pixel that is not fully transparent is
  // looked for; both loops stop at the first.
  bool drawn = false;
  for (int y = 0; y < image.height() && !drawn; ++y)
    for (int x = 0; x < image.width() && !drawn; ++x) drawn = image.pixelColor(x, y).alpha() > 0;
  EXPECT_TRUE(drawn);
}

// A catalogue of the test's own: picking its language shows its texts on
// both pages at once, puts the unit lists back to the stored format, and
// keeps a custom folder typed before.
TEST_F(SetupWizardTest, PickingALanguageRetranslatesBothPagesAndKeepsTheChoice) {
  const std::string dir = (sandbox.home() / "po").to_string();
  std::filesystem::create_directories(dir);
  // Builds one catalogue entry. The context tells equal English texts apart, and the blank line
  // ends the entry.
  auto entry = [](const char* id, const char* english, const char* german) {
    return std::string("msgctxt \"") + id + "\"\nmsgid \"" + english + "\"\nmsgstr \"" + german + "\"\n\n";
  };
  // The entry with an empty msgid is the catalogue's header and names the charset. The temporary
  // stream closes at the end of this statement, so the file is complete before its directory is
  // added.
  std::ofstream(dir + "/de.po") << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                << entry("pc:setup-wizard:locale:title", "Language and Units", "DE Sprache")
                                << entry("pc:setup-wizard:library:title", "Image directory", "DE Bilder")
                                << entry("pc:setup-wizard:library:radio-button:custom-directory", "Custom directory:",
                                         "DE Eigenes:");
  // Added before the wizard is built, so that its language list already offers German.
  texts.pool().add_directory(dir);
  prefs->set_ui_language(LanguageSpec("en::"));

  SetupWizard wizard(nullptr);
  WizardPage_Locale* locale = wizard.locale_page();
  WizardPage_Library* library_page = wizard.library_page();
  ASSERT_EQ(locale->comboBox_language->count(), 2);
  EXPECT_EQ(locale->comboBox_language->itemText(1), "  German");
  EXPECT_EQ(locale->title(), "Language and Units");

  // A custom folder typed on the library page, then back to the first page.
  to_library_page(wizard);
  QLineEdit* line = library_page->lineEdit_imageDirectory;
  line->setFocus();
  // The first offered folder is checked at this point, so typing also moves the choice to the
  // custom button.
  QTest::keyClicks(line, home("mine"));
  click(wizard.button(QWizard::BackButton));
  // This pick is never saved, so the language change is expected to drop it.
  locale->comboBox_lengthUnit->setCurrentIndex(6);

  locale->comboBox_language->setFocus();
  // A key press instead of setCurrentIndex, because QComboBox emits activated only for a choice
  // made by the user.
  QTest::keyClick(locale->comboBox_language, Qt::Key_Down);
  EXPECT_EQ(locale->comboBox_language->currentIndex(), 1);
  EXPECT_EQ(locale->title(), "DE Sprache");
  // The library page is not the one on show, yet it must change its texts as well.
  EXPECT_EQ(library_page->title(), "DE Bilder");
  EXPECT_EQ(library_page->radioButton_imageLibrary_custom->text(), "DE Eigenes:");
  // Back from 6 to 1, centimetres, the entry for a store that holds no format.
  EXPECT_EQ(locale->comboBox_lengthUnit->currentIndex(), 1);
  EXPECT_EQ(prefs->get_ui_language_setting().first.to_string(), "de::");
  // Asked for again after the switch: there must still be exactly two offered folders, with
  // neither added twice.
  ASSERT_EQ(library_page->choice_buttons().size(), 2u);
  EXPECT_FALSE(library_page->choice_buttons()[0]->isChecked());
  EXPECT_TRUE(library_page->radioButton_imageLibrary_custom->isChecked());
  EXPECT_EQ(line->text(), home("mine"));
  ASSERT_TRUE(library_page->chosen_directory());
  EXPECT_EQ(QString::fromStdString(*library_page->chosen_directory()), home("mine"));
  // Leaves the shared pool on English for whatever runs after this test.
  TranslationPool::get_instance()->set_language("en", "", "");
}

}  // namespace setup_wizard_test
