/*
 * Drives device discovery, and the deep scan of a single device, over scripted fakes, with a last
 * test on the platform's own agent and controller. An agent hands devices to the discovery, which
 * stores each as a record, matches it to a model and signals it; Rig turns those signals into one
 * ordered list of texts, so a single comparison covers order, count and content. Deep scans obtain
 * their controller from a maker shared by the process, which ScriptedControllers replaces for its
 * own lifetime. Some results come inside the starting call and others through the event loop, so a
 * test has to spin before it checks the latter.
 */
#include "bluetooth/discovery/BTDeviceDiscovery.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>

#include "bluetooth/transport/VNError_BluetoothLE_Qt.h"
#include "bluetooth/discovery/QScannedBluetoothDevice.h"
#include "bluetooth/discovery/VNError_BluetoothDiscovery.h"
#include "bluetooth/support/FakeDiscoveryAgent.h"
#include "bluetooth/support/FakeLEController.h"
#include "support/QtSpin.h"
#include "support/TestTranslations.h"

namespace BTDeviceDiscoveryTest {

using Device = BTDeviceDiscovery::Device;

const std::string kEtape = "23455102-8322-1805-a3da-78e4000c659c";

// Builds a record as an agent would report it. The two flags are joined as bits, so a device can
// have both transports; with neither, the configuration stays unknown and the scanned record later
// shows transports 0.
QBluetoothDeviceInfo device(const char* address, const char* name, bool classic, bool le) {
  QBluetoothDeviceInfo info(QBluetoothAddress(QString(address)), QString::fromUtf8(name), 0);
  QBluetoothDeviceInfo::CoreConfigurations c = QBluetoothDeviceInfo::UnknownCoreConfiguration;
  if (classic) c |= QBluetoothDeviceInfo::BaseRateCoreConfiguration;
  if (le) c |= QBluetoothDeviceInfo::LowEnergyCoreConfiguration;
  info.setCoreConfigurations(c);
  return info;
}

// LE back ends of deep scans talk to scripted controllers: the device at
// any address offers the eTape's characteristic, unless told otherwise.
class ScriptedControllers {
 public:
  ScriptedControllers() {
    // The maker reads the connecting member when a controller is made, not when the maker is
    // installed. A test can therefore set the answer after constructing this object, as long as it
    // does so before the deep scan starts.
    LEControllerPort::set_maker([this](QObject* parent, const QBluetoothDeviceInfo&) {
      auto* c = new FakeLEController(parent, {{"23455100-8322-1805-a3da-78e4000c659c", {{kEtape}}}});
      c->connecting = connecting;
      made++;
      return c;
    });
  }
  // The maker holds a pointer to this object, so it must be removed before the object is gone.
  ~ScriptedControllers() { LEControllerPort::set_maker(nullptr); }
  FakeLEController::Answer connecting = FakeLEController::Answer::AtOnce;
  int made = 0;
};

// A discovery on a fake agent, with every signal recorded in order.
struct Rig {
  Rig()
      : discovery([this](QObject* parent) {
          agent = new FakeDiscoveryAgent(parent);
          return agent;
        }) {
    QObject::connect(&discovery, &BTDeviceDiscovery::device_discovered,
                     [this](std::shared_ptr<Device> d) { events.push_back("discovered " + d->get_address_string().toStdString()); });
    QObject::connect(&discovery, &BTDeviceDiscovery::device_info_changed, [this](std::shared_ptr<Device> d) {
      events.push_back("changed " + d->get_address_string().toStdString() + " " + d->get_model_text().toStdString());
    });
    QObject::connect(&discovery, &BTDeviceDiscovery::scan_finished, [this] { events.push_back("finished"); });
    QObject::connect(&discovery, &BTDeviceDiscovery::scan_failed, [this](VNErrorPtr e) {
      auto* d = dynamic_cast<const VNError_BluetoothDiscovery*>(e.get());
      // An error of another type gets its own text, so a comparison fails with a readable list
      // instead of a null pointer being followed.
      events.push_back("failed " + (d != nullptr ? d->get_detail() : std::string("(other error)")));
    });
  }
  // The condition is never true, so the event loop runs for the full time. This lets queued
  // signals arrive, or shows that none does.
  void settle(int ms = 30) { spin_until([] { return false; }, ms); }

  // Has to be declared before discovery. The agent's maker runs while discovery is being
  // constructed and sets this pointer; if the member came later, its own nullptr initialiser would
  // wipe the value out again.
  FakeDiscoveryAgent* agent = nullptr;
  BTDeviceDiscovery discovery;
  std::vector<std::string> events;
};

TEST(BTDeviceDiscoveryTest, ProperNamesHoldNoAddress) {
  // A name stops being proper once it contains six hexadecimal pairs joined by colons or hyphens,
  // even mixed ones, wherever they stand. The empty name counts as proper, so the answer does not
  // promise that there is any text to show.
  const std::pair<const char*, bool> cases[] = {
      {"", true},
      {"DISTO X4", true},
      {"AA:BB:CC:DD:EE:FF", false},
      {"aa:bb:cc:dd:ee:ff", false},
      {"Meter 00-11-22-33-44-55", false},
      {"00-11:22-33:44-55 mixed", false},
      {"AA:BB:CC:DD:EE", true},            // five pairs
      {"AA.BB.CC.DD.EE.FF", true},         // another separator
      {"AA:BB:CC:DD:EE:FG", true},         // not hexadecimal
      {"XAA:BB:CC:DD:EE:FFX", false},      // found anywhere
      {"\xc3\xa9t\xc3\xa9 12:34:56:78:9a:bc", false},
  };
  for (const auto& [name, proper] : cases) EXPECT_EQ(is_proper_device_name(QString::fromUtf8(name)), proper) << name;
}

TEST(BTDeviceDiscoveryTest, ScannedRecordsTellNameAddressAndTransports) {
  // transports is a set of bits, 1 for classic and 2 for LE, so a device with both gives 3.
  // Without the LE bit the characteristics are known from the start, as an empty list; with it
  // they stay unset until a deep scan reads them. A name that is just an address is stored as no
  // name.
  const struct {
    QBluetoothDeviceInfo info;
    std::optional<std::string> name;
    uint8_t transports;
    bool characteristics_known;
  } cases[] = {
      {device("00:13:43:a1:b2:c3", "Bosch GLM50C", true, false), "Bosch GLM50C", 1, true},
      {device("00:13:43:A1:B2:C4", "eTape", false, true), "eTape", 2, false},
      {device("00:13:43:A1:B2:C5", "Both", true, true), "Both", 3, false},
      {device("00:13:43:A1:B2:C6", "00-13-43-A1-B2-C6", false, true), std::nullopt, 2, false},
      {device("00:13:43:A1:B2:C7", "?", false, false), "?", 0, true},
  };
  for (const auto& c : cases) {
    QScannedBluetoothDevice scanned(nullptr, c.info);
    const ScannedDeviceInfo& s = scanned.get_scan_info();
    EXPECT_EQ(s.address, c.info.address().toString().toStdString());
    EXPECT_EQ(s.name, c.name) << c.info.name().toStdString();
    EXPECT_EQ(s.transports, c.transports) << c.info.name().toStdString();
    EXPECT_EQ(s.characteristic_uuids.has_value(), c.characteristics_known) << c.info.name().toStdString();
    if (c.characteristics_known) {
      EXPECT_TRUE(s.characteristic_uuids->empty());
    }
  }
  // The loop compares with Qt's own formatting, so this one spells the text out: an address given
  // in lower case is stored in upper case.
  EXPECT_EQ(QScannedBluetoothDevice(nullptr, device("00:13:43:a1:b2:c3", "x", true, false)).get_scan_info().address,
            std::string("00:13:43:A1:B2:C3"));
}

TEST(BTDeviceDiscoveryTest, ModelTextsAndDisplayNames) {
  ScopedTranslationPool texts({{"prefs:bluetooth:device-list:please-identify", "Please identify the device"}});
  Rig rig;
  rig.agent->devices = {device("00:00:00:00:00:01", "Bosch GLM50C 1", true, false),
                        device("00:00:00:00:00:02", "Foo", false, true),
                        device("00:00:00:00:00:03", "00:00:00:00:00:03", true, false)};
  // By default the fake agent answers inside start_scan, so the records can be read without
  // running the event loop.
  rig.discovery.start_scan(1);
  const auto& found = rig.discovery.get_found_devices();
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0]->get_model_text().toStdString(), "Bosch GLM50c");
  EXPECT_EQ(found[0]->get_display_name().toStdString(), "Bosch GLM50C 1");
  // An LE device's characteristics are still unknown here, so a model may yet turn out to fit and
  // the user is asked to identify it. The parentheses are added around the translated text.
  EXPECT_EQ(found[1]->get_model_text().toStdString(), "(Please identify the device)");
  EXPECT_TRUE(found[2]->has_proper_name() == false);
  // The name is an address and so not proper; the display name falls back to a question mark.
  EXPECT_EQ(found[2]->get_display_name().toStdString(), "?");
  // A classic-only device without a fitting name: every LE row lacks its characteristics.
  EXPECT_EQ(found[2]->get_model_text().toStdString(), "---");
}

TEST(BTDeviceDiscoveryTest, ModeOneReportsEachDeviceAndFinishes) {
  Rig rig;
  const auto same = device("00:00:00:00:00:07", "eTape", false, true);
  // The same device is reported twice on purpose. Nothing merges the reports: the list below has
  // two signals for address 07, and three records are kept.
  rig.agent->devices = {same, same, device("00:00:00:00:00:08", "COSMO 120", false, true)};
  rig.discovery.start_scan(1);
  EXPECT_EQ(rig.agent->timeout_ms, 5000);
  EXPECT_EQ(rig.events, (std::vector<std::string>{"discovered 00:00:00:00:00:07", "discovered 00:00:00:00:00:07",
                                                  "discovered 00:00:00:00:00:08", "finished"}));
  EXPECT_EQ(rig.discovery.get_found_devices().size(), 3u);
  // The advertised name and the model text differ, which shows that the record was matched to a
  // catalogue entry during the scan and does not just repeat its name.
  EXPECT_EQ(rig.discovery.get_found_devices()[2]->matched.model, "Cosmo 120 Video");
  // A new scan forgets the old records.
  rig.agent->devices.clear();
  rig.discovery.start_scan(1);
  EXPECT_TRUE(rig.discovery.get_found_devices().empty());
}

TEST(BTDeviceDiscoveryTest, AnAgentErrorIsToldThroughTheEventLoop) {
  Rig rig;
  // The agent fails while start_scan is still running, yet the signal is put off until the event
  // loop runs. A caller therefore does not meet a failure signal before its own call has returned.
  rig.agent->answer = FakeDiscoveryAgent::Answer::ErrorAtOnce;
  rig.discovery.start_scan(1);
  EXPECT_TRUE(rig.events.empty());  // nothing from inside start_scan
  rig.settle();
  // A failed scan also reports that it finished, after the failure, so a listener can do its
  // closing work on that one signal.
  EXPECT_EQ(rig.events, (std::vector<std::string>{"failed Cannot connect to the D-Bus server", "finished"}));
}

TEST(BTDeviceDiscoveryTest, StopAndCancel) {
  Rig rig;
  rig.discovery.stop_scan();  // never scanned
  EXPECT_EQ(rig.agent->stops, 0);
  EXPECT_TRUE(rig.events.empty());
  // This agent does not answer by itself, so the scan stays open until stop_scan ends it.
  rig.agent->answer = FakeDiscoveryAgent::Answer::Later;
  rig.discovery.start_scan(1);
  EXPECT_EQ(rig.discovery.get_scanning(), 1);
  rig.discovery.stop_scan();
  EXPECT_EQ(rig.agent->stops, 1);
  EXPECT_EQ(rig.discovery.get_scanning(), 0);
  // stop_scan itself sends the finished signal, with no spin needed. The second call below finds
  // no running scan and does not reach the agent, so the count of stops stays at 1.
  EXPECT_EQ(rig.events, std::vector<std::string>{"finished"});
  rig.discovery.stop_scan();
  EXPECT_EQ(rig.agent->stops, 1);
}

// Mode 0 deep-scans the devices whose match has no row (id 0). With the
// catalogue filled every device comes back with a row, even one that needs
// identifying, so the dashes and a count of 0 come and the scan finishes.
TEST(BTDeviceDiscoveryTest, ModeZeroFinishesWhenEveryDeviceHasARow) {
  // Installed although no controller is expected: a deep scan started by mistake is then counted
  // here instead of going to the platform.
  ScriptedControllers controllers;
  Rig rig;
  rig.agent->devices = {device("00:00:00:00:00:01", "", false, true), device("00:00:00:00:00:02", "COSMO 120", false, true),
                        device("00:00:00:00:00:03", "Foo", true, false)};
  rig.discovery.start_scan(0);
  EXPECT_EQ(rig.events, (std::vector<std::string>{"discovered 00:00:00:00:00:01", "discovered 00:00:00:00:00:02",
                                                  "discovered 00:00:00:00:00:03", "finished"}));
  // Gives a deep scan that was only queued the time to make its controller before the count is
  // checked.
  rig.settle();
  EXPECT_EQ(controllers.made, 0);
}

TEST(BTDeviceDiscoveryTest, DeepScansOfOneDevice) {
  // at_once tells whether the finished signal comes inside start_deep_scan. A classic-only device
  // has nothing to read and answers there, with an empty list. An unreachable LE device ends with
  // an error and keeps its list unset, so unknown is not mistaken for known to be empty.
  const struct {
    const char* label;
    QBluetoothDeviceInfo info;
    FakeLEController::Answer connecting;
    bool at_once;
    std::optional<std::vector<std::string>> uuids;
    bool error;
  } cases[] = {
      {"classic only", device("00:00:00:00:00:01", "Foo", true, false), FakeLEController::Answer::AtOnce, true,
       std::vector<std::string>{}, false},
      {"LE", device("00:00:00:00:00:02", "", false, true), FakeLEController::Answer::AtOnce, false,
       std::vector<std::string>{kEtape}, false},
      {"LE, unreachable", device("00:00:00:00:00:03", "", false, true), FakeLEController::Answer::WithError, false,
       std::nullopt, true},
  };
  for (const auto& c : cases) {
    // Made anew for each case, so made counts from 0, and declared before the scanned device so
    // that the maker outlives it.
    ScriptedControllers controllers;
    controllers.connecting = c.connecting;
    QScannedBluetoothDevice scanned(nullptr, c.info);
    std::vector<VNErrorPtr> finished;
    QObject::connect(&scanned, &QScannedBluetoothDevice::deep_scan_finished,
                     [&](VNErrorPtr e) { finished.push_back(e); });
    scanned.start_deep_scan();
    EXPECT_EQ(finished.size(), c.at_once ? 1u : 0u) << c.label;
    // Refused while an LE scan runs; a classic-only device has finished already and answers again.
    scanned.start_deep_scan();
    ASSERT_TRUE(spin_until([&] { return !finished.empty(); }, 5000)) << c.label;
    // Spins on after the first result so that a surplus signal from the second call would be
    // caught. The classic device goes from 1 signal to 2; an LE device goes from 0 to 1, as its
    // second call was refused.
    spin_until([] { return false; }, 20);
    EXPECT_EQ(finished.size(), c.at_once ? 2u : 1u) << c.label;
    EXPECT_LE(controllers.made, 1) << c.label;
    EXPECT_EQ(scanned.get_scan_info().characteristic_uuids, c.uuids) << c.label;
    EXPECT_EQ(finished[0] != nullptr, c.error) << c.label;
    if (c.error) {
      EXPECT_NE(dynamic_cast<const VNError_BluetoothLE_Qt*>(finished[0].get()), nullptr) << c.label;
    }
    EXPECT_EQ(scanned.is_deep_scan_running(), 0) << c.label;
  }
}

TEST(BTDeviceDiscoveryTest, AScannedDeviceDestroyedDuringItsDeepScanSaysNothing) {
  ScriptedControllers controllers;
  controllers.connecting = FakeLEController::Answer::Later;
  // Declared outside the inner block because the slot writes to it; a late signal would then still
  // have a live variable to set.
  bool finished = false;
  {
    QScannedBluetoothDevice scanned(nullptr, device("00:00:00:00:00:02", "", false, true));
    QObject::connect(&scanned, &QScannedBluetoothDevice::deep_scan_finished, [&](VNErrorPtr) { finished = true; });
    scanned.start_deep_scan();
    spin_until([] { return false; }, 20);
    // Confirms that the scan is under way when the block ends; otherwise the silence afterwards
    // would prove nothing.
    EXPECT_EQ(scanned.is_deep_scan_running(), 1);
  }
  spin_until([] { return false; }, 20);
  EXPECT_FALSE(finished);
}

// The real agent and controller: without an adapter the agent fails at
// once, and a deep scan ends with the controller's error; with one, the
// agent finishes and the set-up time limit ends the deep scan.
TEST(BTDeviceDiscoveryTest, TheRealAgentEndsTheScan) {
  {
    BTDeviceDiscovery discovery;
    std::vector<std::string> events;
    QObject::connect(&discovery, &BTDeviceDiscovery::scan_finished, [&] { events.push_back("finished"); });
    QObject::connect(&discovery, &BTDeviceDiscovery::scan_failed, [&](VNErrorPtr e) {
      auto* d = dynamic_cast<const VNError_BluetoothDiscovery*>(e.get());
      events.push_back(d != nullptr && !d->get_detail().empty() ? "failed" : "failed without text");
    });
    discovery.start_scan(1);
    ASSERT_TRUE(spin_until([&] { return !events.empty() && events.back() == "finished"; }, 60000));
    // Discovered devices are not recorded here, so more than one entry means that a failure came
    // before the finish. The failure must carry a text, or the entry would read differently.
    if (events.size() > 1) {
      EXPECT_EQ(events.front(), "failed");
    }
    discovery.stop_scan();
  }
  QScannedBluetoothDevice scanned(nullptr, device("00:00:00:00:00:01", "nobody", false, true));
  bool finished = false;
  QObject::connect(&scanned, &QScannedBluetoothDevice::deep_scan_finished, [&](VNErrorPtr) { finished = true; });
  scanned.start_deep_scan();
  // Checks just that the deep scan ends, not how, since the outcome depends on the machine's
  // adapter.
  EXPECT_TRUE(spin_until([&] { return finished; }, 60000));
}

}  // namespace BTDeviceDiscoveryTest
