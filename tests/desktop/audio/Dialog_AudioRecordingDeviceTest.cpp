// The recording-device dialog over a fake list of input devices and a tone
// capture: the configured device is current, the test button captures the
// current row's device onto the meter, and OK gives the chosen row.

#include <memory>
#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "desktop/audio/Dialog_AudioRecordingDevice.h"
#include "desktop/audio/VuMeter.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/SandboxPreferences.h"
#include "desktop/support/ToneInputSource.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/AudioInputDevices.h"
#include "support/TestTime.h"

namespace dialog_audio_recording_device_test {

// Answers from its public fields at the time of the call, so a test sets up the machine's devices
// by filling them in.
class ListedDevices : public AudioInputDevices {
 public:
  std::vector<std::string> input_device_names() override { return names; }
  AudioDevice default_input_device() override { return default_device; }
  std::vector<std::string> names;
  AudioDevice default_device;
};

class RecordingDeviceDialog : public ::testing::Test {
 protected:
  // Installs fresh preferences over these devices, storing stored when not null.
  void install(std::vector<std::string> names, AudioDevice stored, AudioDevice default_device = AudioDevice()) {
    // A new list for every call, so a test may install several times, as the table test does,
    // without carrying over devices.
    devices = std::make_shared<ListedDevices>();
    devices->names = std::move(names);
    devices->default_device = std::move(default_device);
    AppPreferences_Qt& prefs = app.install(devices);
    // A null device means that nothing is stored, which leaves the dialog to fall back on the
    // default device.
    if (!stored.is_null()) prefs.set_audio_recording_device(stored);
  }
  // Sends a real mouse click instead of setting the row, so a disabled list ignores it as it would
  // a user's. The click goes to the viewport because visualItemRect gives viewport coordinates.
  void click_row(Dialog_AudioRecordingDevice& dialog, int row) {
    QListWidget* list = dialog.device_list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }

  ScopedEnglishTexts texts;
  SandboxPreferences app;
  std::shared_ptr<ListedDevices> devices;
};

TEST_F(RecordingDeviceDialog, FormAndTexts) {
  install({"Mic"}, AudioDevice());
  Dialog_AudioRecordingDevice dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Audio input");
  EXPECT_EQ(dialog.test_button()->text(), "Test");
  EXPECT_TRUE(dialog.test_button()->isCheckable());
  EXPECT_FALSE(dialog.test_button()->isChecked());
  EXPECT_EQ(dialog.buttons()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

TEST_F(RecordingDeviceDialog, TheConfiguredDeviceIsCurrent) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    AudioDevice stored;
    AudioDevice default_device;
    // The expected current row; -1 stands for none.
    int current;
  };
  // With "USB" listed at rows 0 and 2, the stored name selects row 2. A stored name that no device
  // has selects nothing: "Gone" gives -1 although the default "Mic" is listed, so the default
  // counts only when nothing is stored.
  const Case cases[] = {
      {"stored name", {"Mic", "Headset"}, AudioDevice("Headset"), AudioDevice("Mic"), 1},
      {"the last of one name", {"USB", "Mic", "USB"}, AudioDevice("USB"), AudioDevice(), 2},
      {"nothing stored: the default device", {"Mic", "Headset"}, AudioDevice(), AudioDevice("Headset"), 1},
      {"a stored name no device has", {"Mic"}, AudioDevice("Gone"), AudioDevice("Mic"), -1},
      {"no device at all", {}, AudioDevice(), AudioDevice(), -1},
  };
  for (const Case& c : cases) {
    // Must come before the dialog is made, since the dialog is given no devices and finds them
    // through the preferences.
    install(c.names, c.stored, c.default_device);
    Dialog_AudioRecordingDevice dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, scaled_ms(20000))) << c.what;
    EXPECT_EQ(dialog.device_list()->count(), static_cast<int>(c.names.size())) << c.what;
    EXPECT_EQ(dialog.device_list()->currentRow(), c.current) << c.what;
    const AudioDevice selected = dialog.selected_device();
    EXPECT_EQ(selected.is_null(), c.current < 0) << c.what;
    // Guarded because a current row of -1 is no index into names.
    if (c.current >= 0) EXPECT_EQ(selected.get_name(), c.names[c.current]) << c.what;
  }
}

TEST_F(RecordingDeviceDialog, TheTestButtonCapturesTheCurrentRowOntoTheMeter) {
  // "Gone" matches no device, so the dialog opens without a current row, which the first click
  // below needs.
  install({"Mic", "Headset", "Broken"}, AudioDevice("Gone"));
  // "Broken" is left out here although it is listed above, so opening it fails.
  ScopedToneInput tone({"Mic", "Headset"});
  Dialog_AudioRecordingDevice dialog(nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, scaled_ms(20000)));
  QPushButton* test = dialog.test_button();
  // Without a current row nothing is captured.
  ASSERT_EQ(dialog.device_list()->currentRow(), -1);
  // The click itself toggles the checkable button, so the dialog has to uncheck it again when no
  // capture starts.
  QTest::mouseClick(test, Qt::LeftButton);
  EXPECT_TRUE(tone.opened.empty());
  EXPECT_FALSE(dialog.is_testing());
  EXPECT_FALSE(test->isChecked());
  EXPECT_TRUE(dialog.device_list()->isEnabled());

  struct Case {
    int row;
    bool captures;
  };
  // The failing row stands between two that work, so the last round shows that a failed start
  // leaves the dialog usable. Ending on row 0 also makes "Mic" the device that OK must give.
  const Case cases[] = {{1, true}, {2, false}, {0, true}};
  for (const Case& c : cases) {
    click_row(dialog, c.row);
    ASSERT_EQ(dialog.device_list()->currentRow(), c.row);
    QTest::mouseClick(test, Qt::LeftButton);
    // Holds for the failing row too: the attempt is recorded even when no capture follows.
    EXPECT_EQ(tone.opened.back(), dialog.device_list()->item(c.row)->text().toStdString());
    EXPECT_EQ(dialog.is_testing(), c.captures) << c.row;
    EXPECT_EQ(test->isChecked(), c.captures) << c.row;
    // The list is locked only during a capture; after a failed start it must be enabled, or the
    // next round could not choose its row.
    EXPECT_EQ(dialog.device_list()->isEnabled(), !c.captures) << c.row;
    if (!c.captures) continue;
    // The tone moves the meter; the list does not change while testing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.meter()->level() > 0.5f; }, scaled_ms(5000))) << c.row;
    // Clicks a row other than the current one, 0 while testing row 1 and 1 while testing row 0;
    // the disabled list must not move.
    click_row(dialog, c.row == 0 ? 1 : 0);
    EXPECT_EQ(dialog.device_list()->currentRow(), c.row);
    QTest::mouseClick(test, Qt::LeftButton);
    EXPECT_FALSE(dialog.is_testing());
    EXPECT_FALSE(tone.running);
    // Stopping resets the meter, so it does not keep showing the last level.
    EXPECT_EQ(dialog.meter()->level(), 0.0f);
    EXPECT_FALSE(test->isChecked());
    EXPECT_TRUE(dialog.device_list()->isEnabled());
  }
  // OK gives the chosen row.
  QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.selected_device(), AudioDevice("Mic"));
}

// Leaves the dialog with the test button still pressed; the capture must not outlive it.
TEST_F(RecordingDeviceDialog, ClosingWhileTestingEndsTheCapture) {
  install({"Mic"}, AudioDevice("Mic"));
  ScopedToneInput tone({"Mic"});
  {
    Dialog_AudioRecordingDevice dialog(nullptr);
    dialog.show();
    QTest::mouseClick(dialog.test_button(), Qt::LeftButton);
    // Without a running capture the final check would pass for no reason.
    ASSERT_TRUE(tone.running);
    // Escape rejects a QDialog, so this takes the cancel path without touching the test button.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  // Checked after the block, when the dialog is destroyed. The tone input is declared outside it
  // and so outlives the dialog that uses it.
  EXPECT_FALSE(tone.running);
}

}  // namespace dialog_audio_recording_device_test
