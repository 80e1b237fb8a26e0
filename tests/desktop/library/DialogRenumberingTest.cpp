#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "LibraryFixture.h"
#include "base/files/FileIO.h"
#include "desktop/library/DialogRenumbering.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"

#include <filesystem>

namespace DialogRenumberingTest {

using Numbers = std::vector<int>;

class DialogRenumberingFixture : public LibraryFixture {
 protected:
  // A folder "f" with the images a, b and c, numbered as given (-1: none), and its numbering settings.
  std::shared_ptr<ProjectFolder> make_images(const Numbers& numbers, int start = 1, int increment = 1) {
    DataCache::get_instance().remove_subtree(root / "f");
    std::filesystem::remove_all((root / "f").to_string());
    make_folder(root / "f", "Folder");
    const char* names[] = {"a", "b", "c"};
    for (size_t i = 0; i < numbers.size(); ++i) {
      make_bundle(root / "f" / names[i], names[i]);
      if (numbers[i] >= 0) EXPECT_FALSE(bundle(root / "f" / names[i])->set_number(numbers[i]));
    }
    auto made = folder(root / "f");
    made->get_ifd()->content_start = start;
    made->get_ifd()->content_increment = increment;
    EXPECT_TRUE(made->write_ifd().ok());
    return made;
  }
  Numbers numbers_on_disk() {
    DataCache::get_instance().remove_subtree(root / "f");
    Numbers out;
    for (const char* name : {"a", "b", "c"}) {
      auto b = bundle(root / "f" / name);
      out.push_back(b->has_numbering_number() ? b->get_number() : -1);
    }
    return out;
  }
  // The folder's description as a fresh read from disk finds it.
  std::shared_ptr<const IFDFile> stored_ifd() {
    DataCache::get_instance().remove_subtree(root / "f");
    return folder(root / "f")->get_ifd_const();
  }
  template <class W>
  static W* child(QWidget* dialog, const char* name) {
    return dialog->findChild<W*>(name);
  }
  static void click(QWidget* dialog, const char* name) {
    QTest::mouseClick(child<QPushButton>(dialog, name), Qt::LeftButton);
  }
  static void press_ok(QWidget* dialog) {
    QTest::mouseClick(child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
  }
};

TEST_F(DialogRenumberingFixture, ShowsItsTextsAndTheStoredSettingsClamped) {
  auto f = make_images({-1}, 150, 0);
  f->get_ifd()->content_numbering_enabled = true;
  DialogRenumbering dialog(nullptr, f);
  EXPECT_EQ(dialog.windowTitle(), "Image numbering");
  EXPECT_EQ(child<QCheckBox>(&dialog, "checkBox_enableAutomaticNumbering")->text(), "Enable automatic numbering");
  EXPECT_TRUE(child<QCheckBox>(&dialog, "checkBox_enableAutomaticNumbering")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(&dialog, "checkBox_keepOrderOfOldNumbers")->isChecked());
  EXPECT_EQ(child<QSpinBox>(&dialog, "spinBox_start")->value(), 100);
  EXPECT_EQ(child<QSpinBox>(&dialog, "spinBox_increment")->value(), 1);
  // Loading the values changed nothing.
  EXPECT_EQ(f->get_ifd()->content_start, 150);
  EXPECT_EQ(f->get_ifd()->content_increment, 0);
  EXPECT_NE(f->get_ifd_state(), ProjectFolder::IFDState::Modified);
}

// How the dialog was used and closed, and what the description holds on disk afterwards.
struct CloseCase {
  const char* name;
  std::function<void(QWidget*)> use;
  bool enabled;
  int start;
  int increment;
};

TEST_F(DialogRenumberingFixture, EveryWayOfClosingSavesWhatWasTouched) {
  const std::vector<CloseCase> cases = {
      {"untouched, Escape", [](QWidget* d) { press_key(d, Qt::Key_Escape); }, false, 150, 0},
      {"checkbox and OK",
       [](QWidget* d) {
         QTest::mouseClick(child<QCheckBox>(d, "checkBox_enableAutomaticNumbering"), Qt::LeftButton);
         press_ok(d);
       },
       true, 150, 0},
      // Both spin boxes are written together: the clamped start goes with the increment.
      {"increment typed, Escape",
       [](QWidget* d) {
         QSpinBox* box = child<QSpinBox>(d, "spinBox_increment");
         box->selectAll();
         QTest::keyClicks(box, "3");
         press_key(d, Qt::Key_Escape);
       },
       false, 100, 3},
      {"start stepped up, close button",
       [](QWidget* d) {
         QSpinBox* box = child<QSpinBox>(d, "spinBox_start");
         box->setValue(7);
         QTest::keyClick(box, Qt::Key_Up);
         d->close();
       },
       false, 8, 1},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = make_images({-1}, 150, 0);
    DialogRenumbering dialog(nullptr, f);
    ModalAnswerer answerer;
    answerer.then(c.use);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(answerer.answered(), 1);
    std::shared_ptr<const IFDFile> ifd = stored_ifd();
    EXPECT_EQ(ifd->content_numbering_enabled, c.enabled);
    EXPECT_EQ(ifd->content_start, c.start);
    EXPECT_EQ(ifd->content_increment, c.increment);
  }
}

struct OrderCase {
  const char* name;
  Numbers before;
  bool keep_old_order;
  int start;
  int increment;
  Numbers after;
};

TEST_F(DialogRenumberingFixture, RenumbersInTheLibrarysOrderOrTheOldNumbersFirst) {
  const std::vector<OrderCase> cases = {
      {"by name", {5, -1, 2}, false, 1, 1, {1, 2, 3}},
      {"old numbers first", {5, -1, 2}, true, 1, 1, {2, 3, 1}},
      {"start and increment as shown", {-1, -1, -1}, false, 10, 5, {10, 15, 20}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = make_images(c.before);
    DialogRenumbering dialog(nullptr, f);
    ModalAnswerer answerer;
    answerer.then([&c](QWidget* d) {
      child<QSpinBox>(d, "spinBox_start")->setValue(c.start);
      child<QSpinBox>(d, "spinBox_increment")->setValue(c.increment);
      if (c.keep_old_order) QTest::mouseClick(child<QCheckBox>(d, "checkBox_keepOrderOfOldNumbers"), Qt::LeftButton);
      click(d, "pushButton_renumberImages");
      press_ok(d);
    });
    dialog.exec();
    EXPECT_EQ(numbers_on_disk(), c.after);
  }
}

TEST_F(DialogRenumberingFixture, RemoveNumbersIsEnabledWhileAnEntryHasANumber) {
  auto f = make_images({-1, -1, -1});
  DialogRenumbering dialog(nullptr, f);
  QPushButton* remove = child<QPushButton>(&dialog, "pushButton_removeNumbers");
  EXPECT_FALSE(remove->isEnabled());
  dialog.show();
  click(&dialog, "pushButton_renumberImages");
  EXPECT_TRUE(remove->isEnabled());
  click(&dialog, "pushButton_removeNumbers");
  EXPECT_FALSE(remove->isEnabled());
  EXPECT_EQ(numbers_on_disk(), (Numbers{-1, -1, -1}));
}

TEST_F(DialogRenumberingFixture, AFailedSaveShowsItsErrorAndStillCloses) {
  auto f = make_images({-1});
  // A directory where the description file was: nothing can be renamed over it.
  const std::string ifd_path = f->get_ifd_path().to_string();
  std::filesystem::remove(ifd_path);
  std::filesystem::create_directories(ifd_path + "/inside");
  DialogRenumbering dialog(nullptr, f);
  std::vector<QMessageBox::Icon> boxes;
  ModalAnswerer answerer;
  answerer.then([](QWidget* d) {
    QTest::mouseClick(child<QCheckBox>(d, "checkBox_enableAutomaticNumbering"), Qt::LeftButton);
    press_ok(d);
  });
  for (int i = 0; i < 2; ++i)
    answerer.then([&boxes](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) boxes.push_back(box->icon());
      press_key(w, Qt::Key_Escape);
    });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(boxes, std::vector<QMessageBox::Icon>{QMessageBox::Critical});
}

TEST_F(DialogRenumberingFixture, AnErrorOfTheLogicIsShownAndTheDialogStays) {
  auto f = make_images({3, -1});
  DialogRenumbering dialog(nullptr, f);
  dialog.show();
  // The folder's directory went away while the dialog was open: its content cannot be listed.
  std::filesystem::remove_all((root / "f").to_string());
  int boxes = 0;
  ModalAnswerer answerer;
  for (int i = 0; i < 3; ++i)
    answerer.then([&boxes](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) boxes += box->icon() == QMessageBox::Critical;
      press_key(w, Qt::Key_Escape);
    });
  click(&dialog, "pushButton_renumberImages");
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(dialog.isVisible());
  click(&dialog, "pushButton_removeNumbers");
  EXPECT_EQ(boxes, 2);
  EXPECT_TRUE(dialog.isVisible());
  // A failed command leaves the dialog as it was.
  EXPECT_TRUE(child<QPushButton>(&dialog, "pushButton_removeNumbers")->isEnabled());
}

}  // namespace DialogRenumberingTest
