#include "bluetooth/support/FakeRfcommSocketPort.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

int FakeRfcommSocketPort::alive = 0;

FakeRfcommSocketPort::~FakeRfcommSocketPort() { --alive; }

void FakeRfcommSocketPort::connect_to_service(const QBluetoothAddress& address, const QBluetoothUuid& uuid) {
  QString text = uuid.toString();
  text.remove('{').remove('}');
  calls.push_back("connect " + address.toString().toStdString() + " " + text.toStdString());
  state_ = 1;
  emit state_changed(1);
  if (answer == Answer::ConnectAtOnce) report_connected();
  if (answer == Answer::ErrorAtOnce) fail(2, error_text);
}

void FakeRfcommSocketPort::disconnect_from_service() {
  calls.push_back("disconnect");
  if (closing == Closing::AtOnce && state_ != 0) report_disconnected();
}

int64_t FakeRfcommSocketPort::write(const char* data, int64_t length) {
  std::string hex;
  for (int64_t i = 0; i < length; ++i) hex += fmt::format("{:02x}", static_cast<uint8_t>(data[i]));
  calls.push_back("write " + hex);
  return write_result == -2 ? length : write_result;
}

int64_t FakeRfcommSocketPort::read(char* data, int64_t max_length) {
  calls.push_back("read " + std::to_string(max_length));
  const auto n = std::min<int64_t>(max_length, static_cast<int64_t>(waiting.size()));
  if (n > 0) std::memcpy(data, waiting.data(), static_cast<size_t>(n));
  waiting.erase(waiting.begin(), waiting.begin() + n);
  read_sizes.push_back(n);
  return n;
}

void FakeRfcommSocketPort::send(const std::vector<uint8_t>& bytes) {
  waiting.insert(waiting.end(), bytes.begin(), bytes.end());
  emit ready_read();
}

void FakeRfcommSocketPort::fail(int code, const std::string& text) {
  error_text = text;
  emit error(code);
}

void FakeRfcommSocketPort::report_connected() {
  state_ = 3;
  emit state_changed(3);
  emit connected();
}

void FakeRfcommSocketPort::report_disconnected() {
  state_ = 0;
  emit state_changed(0);
  emit disconnected();
}
