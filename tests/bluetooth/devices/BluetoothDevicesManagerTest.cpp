#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/core/VNError_BluetoothError.h"
#include "bluetooth/devices/BluetoothDevicesManager.h"

namespace {

class BluetoothDevicesManagerTest : public testing::Test {
 protected:
  void TearDown() override { BluetoothDevicesManager::set_instance(nullptr); }
};

TEST_F(BluetoothDevicesManagerTest, NoManagerUntilOneIsInstalled) {
  EXPECT_EQ(BluetoothDevicesManager::get_instance(), nullptr);
  auto manager = std::make_shared<BluetoothDevicesManager>();
  BluetoothDevicesManager::set_instance(manager);
  EXPECT_EQ(BluetoothDevicesManager::get_instance(), manager);
}

TEST_F(BluetoothDevicesManagerTest, OnlyLiveListenersHearResponsesAndDeadOnesAreDropped) {
  BluetoothDevicesManager manager;
  std::vector<uint32_t> first, second;
  auto a = manager.response_listeners().subscribe([&](BluetoothResponseCPP r) { first.push_back(r.flags); });
  auto b = manager.response_listeners().subscribe([&](BluetoothResponseCPP r) { second.push_back(r.flags); });

  BluetoothResponseCPP response;
  response.flags = BluetoothResponseCPP::flag_supplementary;
  response.error = std::make_shared<VNError_BluetoothError>(VNError_BluetoothError::WrongDimensionUnit);
  manager.deliver_response(response);
  b.reset();
  response.flags = BluetoothResponseCPP::flag_from_history;
  manager.deliver_response(response);

  EXPECT_EQ(first, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(second, (std::vector<uint32_t>{1}));
  EXPECT_EQ(manager.response_listeners().size(), 1u);
}

}  // namespace
