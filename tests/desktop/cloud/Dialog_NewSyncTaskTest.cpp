// The new sync task dialog: the two choices it gives back, the descriptions
// it shows for them, and the ways it ends.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "desktop/cloud/Dialog_NewSyncTask.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"

namespace Dialog_NewSyncTaskTest {

const char* const kWebDAV = "Can be used with any WebDAV server, including Nextcloud/Owncloud.";
const char* const kTwoWay =
    "Syncs editable images in both directions between devices. New images and changes will be forwarded to the "
    "other device.";

// Clicks the radio button on its indicator, where a user clicks.
void click_radio(QRadioButton* button) {
  // A failed ASSERT leaves only this helper; the calling answer goes on with its next step.
  ASSERT_NE(button, nullptr);
  // A radio button reacts only within its click area, so the middle of a widget stretched wider
  // than its text could miss. Six pixels from the left edge, at half height, hits the indicator.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

class NewSyncTask : public testing::Test {
 protected:
  // Finds a descendant by object name and type. EXPECT is used because ASSERT cannot stand in a
  // function that returns a value; a missing child is reported by name and comes back as null.
  template <typename W>
  static W* child(QWidget& dialog, const char* name) {
    W* w = dialog.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  ScopedEnglishTexts texts;
  ModalAnswerer answerer;
};

TEST_F(NewSyncTask, GivesBackTheClickedBackendAndModeWithTheirDescriptions) {
  // A null backend or mode means that no button of that group is clicked, so the expected values
  // are then the dialog's defaults.
  struct Case {
    const char* backend;  // null: the first choice
    const char* mode;
    CloudServerType type;
    SyncModule module;
    const char* backend_text;
    const char* mode_text;
  };
  const char* upload =
      "Uploads annotated JPEG images to the server. This is a one-way upload to the server. Thus, the uploaded images "
      "cannot be edited further on other devices.";
  // The first row clicks nothing and so fixes the defaults, WebDAV and two-way. The OneDrive row
  // changes the backend alone, and the Google Drive row clicks the mode that is already selected,
  // which must keep it selected.
  const Case cases[] = {
      {nullptr, nullptr, CloudServerType::WebDAV, SyncModule::TwoWay, kWebDAV, kTwoWay},
      {"radioButton_backend_dropbox", "radioButton_mode_imageupload", CloudServerType::Dropbox,
       SyncModule::ImageUpload, "Use this to sync with your Dropbox account.", upload},
      {"radioButton_backend_onedrive", nullptr, CloudServerType::OneDrive, SyncModule::TwoWay,
       "Use this to sync with your Microsoft OneDrive account.", kTwoWay},
      {"radioButton_backend_googledrive", "radioButton_mode_twoway", CloudServerType::GoogleDrive,
       SyncModule::TwoWay, "Use this to sync with your Google Drive account.", kTwoWay},
      {"radioButton_backend_filesystem", "radioButton_mode_imageupload", CloudServerType::Filesystem,
       SyncModule::ImageUpload, "Instead of a cloud server, the data is synced to a local directory on your PC.",
       upload},
  };
  // Each case builds its own dialog, so no selection carries over from the row before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backend ? c.backend : "defaults");
    Dialog_NewSyncTask dialog(nullptr);
    std::string backend_text, mode_text;
    // Queued before exec, which blocks until the dialog ends. The lambda writes to locals of this
    // iteration by reference; they are still alive because the answer runs inside exec.
    answerer.then([&](QWidget* w) {
      if (c.backend) click_radio(child<QRadioButton>(*w, c.backend));
      if (c.mode) click_radio(child<QRadioButton>(*w, c.mode));
      backend_text = child<QLabel>(*w, "label_backend")->text().toStdString();
      mode_text = child<QLabel>(*w, "label_mode")->text().toStdString();
      // Each description shows whole at the dialog's size.
      for (const char* name : {"label_backend", "label_mode"}) {
        // heightForWidth gives the height that the wrapped text needs at the label's present
        // width. A label lower than that would cut off its last lines, which comparing the text
        // alone would not reveal.
        QLabel* label = child<QLabel>(*w, name);
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
      }
      QTest::mouseClick(child<QDialogButtonBox>(*w, "buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), 1);
    // The choices are read after exec has returned, so the dialog must keep them once it is
    // closed, for as long as the object lives.
    EXPECT_EQ(dialog.get_server_backend(), c.type);
    EXPECT_EQ(dialog.get_sync_module(), c.module);
    EXPECT_EQ(backend_text, c.backend_text);
    EXPECT_EQ(mode_text, c.mode_text);
  }
}

TEST_F(NewSyncTask, EndsWithZeroUnlessAccepted) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> end;
  };
  // Each entry ends the dialog by a different route: the button box, the keyboard and the window's
  // close event. All must give the same result, so a caller can take 0 as no task wanted.
  const Case cases[] = {
      {"Cancel",
       [](QWidget* w) {
         QTest::mouseClick(w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel),
                           Qt::LeftButton);
       }},
      {"Escape", [](QWidget* w) { press_key(w, Qt::Key_Escape); }},
      {"the close control", [](QWidget* w) { w->close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog_NewSyncTask dialog(nullptr);
    // The answer has to be in place before exec, as nothing after that call runs until the dialog
    // is closed.
    answerer.then(c.end);
    EXPECT_EQ(dialog.exec(), 0);
  }
}

TEST_F(NewSyncTask, OnlyTheLocalFolderHasATranslatedName) {
  // Never executed, so no answer is queued: the titles and names must already be set when the
  // constructor returns.
  Dialog_NewSyncTask dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Add new sync task");
  EXPECT_EQ(child<QGroupBox>(dialog, "groupBox_cloudBackend")->title(), "Cloud backend");
  EXPECT_EQ(child<QGroupBox>(dialog, "groupBox_syncMode")->title(), "Sync mode");
  // Covers all five backends and both modes. findChild compares the full object name, so each one,
  // including radioButton_backend_wavdav, has to match the dialog's spelling exactly.
  const std::pair<const char*, const char*> names[] = {
      {"radioButton_backend_wavdav", "WebDAV"},           {"radioButton_backend_onedrive", "OneDrive"},
      {"radioButton_backend_googledrive", "Google Drive"}, {"radioButton_backend_dropbox", "Dropbox"},
      {"radioButton_backend_filesystem", "Local filesystem"}, {"radioButton_mode_twoway", "Twoway sync"},
      {"radioButton_mode_imageupload", "Image upload"}};
  // The streamed object name tells which pair failed, since the loop continues after a wrong text.
  for (const auto& [name, text] : names) EXPECT_EQ(child<QRadioButton>(dialog, name)->text(), text) << name;
}

}  // namespace Dialog_NewSyncTaskTest
