// From a frame the tool sends to the value in the active element: the
// devices manager, the tool bar's connection and history and the main
// window's writing, with sounds, formats, undo and the value observer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

#include "bluetooth/support/FakeDevicesManager.h"
#include "desktop/audio/SoundPlayback.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/support/PopupMenuAnswer.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/toolbars/QtBluetoothToolbar.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreValueObserver.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/units/Dimension.h"
#include "library/prefs/AcousticFeedbackMode.h"
#include "library/prefs/CorePrefs_Bluetooth.h"

namespace BluetoothValuePathTest {

const auto kLeicaD3a = BluetoothDeviceID(13);    // serial, values in its display format
const auto kBoschGLM100 = BluetoothDeviceID(2);  // serial, remote trigger

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }
// A Leica length word of n millimetres (unit digit 0: metres, three decimals).
std::vector<uint8_t> leica_length(unsigned n) {
  char word[20];
  std::snprintf(word, sizeof word, "31..00+%08u \r\n", n);
  return bytes_of(word);
}
// A Leica angle word of n hundredths of a degree.
std::vector<uint8_t> leica_angle(unsigned n) {
  char word[20];
  std::snprintf(word, sizeof word, "22..01+%08u \r\n", n);
  return bytes_of(word);
}

class CountingObserver : public EditCoreValueObserver {
 public:
  void value_written() override { ++written; }
  int written = 0;
};

class ValuePath : public testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    BluetoothDevicesManager::set_instance(manager);
    prefs->bluetooth_prefs().acoustic_feedback_mode = AcousticFeedbackMode::SuccessError;
    window = std::make_unique<MainWindow>();
    window->init();
    window->show();
    editor = new EditorWindow(&window->controller(), make_context("a"));
    window->open_editor_window(editor);
    window->mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(editor->parentWidget()));
    core = editor->get_editcore();
    measure = std::make_shared<GMeasure>();
    core->add_element(measure);
    measure->set_point(0, GPoint(10, 80));
    measure->set_point(1, GPoint(120, 80));
    core->activateGElement(measure->get_id());
    core->set_value_observer(&observer);
    toolbar = window->findChild<QtBluetoothToolbar*>("Bluetooth-Toolbar");
    ASSERT_NE(toolbar, nullptr);
  }
  void TearDown() override {
    core->set_value_observer(nullptr);
    window.reset();
    BluetoothDevicesManager::set_instance(nullptr);
  }
  void connect_to(BluetoothDeviceID model) {
    BluetoothDeviceSelection s;
    s.mac = "00:13:43:A1:B2:C3";
    s.name = "tool";
    s.model = model;
    prefs->bluetooth_prefs().set_active_device(s);
    toolbar->get_connect_button()->click();
    ASSERT_EQ(manager->state, BluetoothDevicesManager::Connected);
  }
  std::shared_ptr<Dimension> value() const { return measure->get_dimension(0); }
  int steps() const { return core->get_undo_history().snapshot_count(); }

  std::shared_ptr<FakeDevicesManager> manager = std::make_shared<FakeDevicesManager>();
  std::unique_ptr<MainWindow> window;
  EditorWindow* editor = nullptr;
  std::shared_ptr<EditCore> core;
  std::shared_ptr<GMeasure> measure;
  CountingObserver observer;
  QtBluetoothToolbar* toolbar = nullptr;
};

TEST_F(ValuePath, APlayedValueReachesTheElementAsOneStep) {
  struct Row {
    const char* name;
    bool device_format;
  };
  connect_to(kLeicaD3a);
  int values = 0;
  for (const Row& r : {Row{"the tool's format", true}, Row{"the default format", false}}) {
    SCOPED_TRACE(r.name);
    prefs->bluetooth_prefs().use_dimension_format_from_device = r.device_format;
    sounds.clear();
    const int before = steps();
    manager->rfcomm_backend()->play(leica_length(1234 + values));
    ++values;
    ASSERT_TRUE(value());
    EXPECT_DOUBLE_EQ(value()->get_value().value, 1234 + values - 1);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(observer.written, values);
    EXPECT_EQ(sounds, std::vector<std::string>{kSoundBluetoothConfirm});
    if (r.device_format) {
      EXPECT_EQ(value()->format().NMetricLengthDecimals, 3);
      EXPECT_FALSE(value()->format() == prefs->get_default_dimension_format(false));
    } else {
      EXPECT_TRUE(value()->format() == prefs->get_default_dimension_format(false));
    }
    EXPECT_TRUE(errors.empty());
  }
  // One undo takes the last value back; the elements are made anew from the step.
  const auto id = measure->get_id();
  core->undo();
  std::shared_ptr<GElement> restored;
  for (const auto& e : core->get_elements())
    if (e->get_id() == id) restored = e;
  ASSERT_NE(restored, nullptr);
  EXPECT_DOUBLE_EQ(restored->get_dimension(0)->get_value().value, 1234);
  EXPECT_EQ(toolbar->get_measures_history().size(), 2u);
  prefs->bluetooth_prefs().use_dimension_format_from_device = true;
}

TEST_F(ValuePath, ARefusedValueSoundsTheErrorAndAFlaggedOneNothing) {
  connect_to(kLeicaD3a);
  // An angle does not fit the measure's length.
  manager->rfcomm_backend()->play(leica_angle(4550));
  EXPECT_EQ(sounds, std::vector<std::string>{kSoundBluetoothError});
  EXPECT_EQ(observer.written, 0);
  // A value flagged 2 is written without a sound.
  sounds.clear();
  BluetoothResponseCPP replay;
  replay.flags = BluetoothResponseCPP::flag_from_history;
  replay.value = std::make_shared<Dimension>(UnitClass::Length, DimensionFormat());
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  v.value = 55;
  v.undefined = false;
  replay.value->set_value(v);
  manager->deliver_response(replay);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(observer.written, 1);
  EXPECT_DOUBLE_EQ(value()->get_value().value, 55);
}

TEST_F(ValuePath, TheHistoryReSendsWithoutSoundOrNewEntry) {
  connect_to(kLeicaD3a);
  manager->rfcomm_backend()->play(leica_length(1000));
  manager->rfcomm_backend()->play(leica_length(2000));
  ASSERT_EQ(toolbar->get_measures_history().size(), 2u);
  sounds.clear();
  const Dimension& older = toolbar->get_measures_history()[1];
  const std::string text = older.get_displayed_value().to_string(older.format());
  answer_next_popup_menu([&](QMenu* menu) {
    menu_action_named(menu, text.c_str())->trigger();
    menu->close();
  });
  toolbar->get_history_button()->click();
  EXPECT_DOUBLE_EQ(value()->get_value().value, 1000);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(toolbar->get_measures_history().size(), 2u);
  EXPECT_EQ(observer.written, 3);
}

TEST_F(ValuePath, TheTriggerWritesTheModelsTriggerFrame) {
  connect_to(kBoschGLM100);
  manager->rfcomm_backend()->clear_writes();
  ASSERT_TRUE(toolbar->get_trigger_button()->isEnabled());
  toolbar->get_trigger_button()->click();
  EXPECT_EQ(manager->rfcomm_backend()->written_bytes(), (std::vector<uint8_t>{0xC0, 0x50, 0x02, 0x41, 0x02, 0xBC}));
}

TEST_F(ValuePath, ADeviceErrorIsShownWithoutASound) {
  connect_to(kLeicaD3a);
  manager->rfcomm_backend()->play(bytes_of("@E255           \r\n"));
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(observer.written, 0);
  EXPECT_TRUE(toolbar->get_measures_history().empty());
}

}  // namespace BluetoothValuePathTest
