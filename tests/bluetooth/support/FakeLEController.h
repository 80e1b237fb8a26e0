#pragma once
// A controller and its services scripted as a device: services with
// characteristics and their properties. Each report can come at once from
// inside the call, later when the test says, with an error, or never. The
// reports go out as the Qt ports send them: signals of the port objects.

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/backend/ports/LEControllerPort.h"
#include "bluetooth/backend/ports/LEServicePort.h"

class FakeLEService;

class FakeLEController : public LEControllerPort {
  Q_OBJECT

 public:
  // How a step of the script answers.
  enum class Answer { AtOnce, Later, WithError, Never };

  struct CharacteristicScript {
    std::string uuid;           // lower-case, without braces
    unsigned properties = 0x10;  // notify
    bool has_config_descriptor = true;
  };
  struct ServiceScript {
    std::string uuid;
    std::vector<CharacteristicScript> characteristics;
    Answer details = Answer::AtOnce;  // WithError: the service turns invalid
    Answer writes = Answer::AtOnce;   // WithError: a write error (2)
    Answer reads = Answer::AtOnce;    // WithError: a read error (5)
    Answer descriptors = Answer::AtOnce;  // WithError: a descriptor write error (3)
  };

  FakeLEController(QObject* parent, std::vector<ServiceScript> services);
  ~FakeLEController() override;

  void connect_to_device() override;
  void disconnect_from_device() override;
  void discover_services() override;
  QList<QBluetoothUuid> service_uuids() const override;
  std::unique_ptr<LEServicePort> create_service(const QBluetoothUuid& uuid) override;
  QString remote_address() const override { return "00:11:22:33:44:55"; }
  QString error_string() const override { return QString::fromStdString(error_text); }
  int state() const override { return state_; }

  // Reports that the test releases by hand.
  void report_connected();
  void report_discovery_finished();
  // The link is gone: closing (5) when this side asked for it, then unconnected (0) and disconnected.
  void report_disconnected();
  // A controller error (code, error_text).
  void report_error(int code);
  // The service objects made so far, in order (they may be deleted: see is_alive).
  const std::vector<FakeLEService*>& made_services() const { return made_; }
  bool is_alive(FakeLEService* service) const;
  void forget(FakeLEService* service);

  Answer connecting = Answer::AtOnce;  // WithError: error 1 from inside the call, without a state change
  Answer discovery = Answer::AtOnce;
  Answer closing = Answer::AtOnce;
  int connect_error = 1;  // the code of a connecting error
  std::string error_text = "Cannot find local adapter";
  std::vector<std::string> calls;  // "connect", "disconnect", "discover"
  std::vector<ServiceScript> script;

 private:
  void set_state(int s);
  int state_ = 0;
  bool closing_asked_ = false;
  std::vector<FakeLEService*> made_;
};

class FakeLEService : public LEServicePort {
  Q_OBJECT

 public:
  FakeLEService(FakeLEController* owner, FakeLEController::ServiceScript script);
  ~FakeLEService() override;

  QBluetoothUuid service_uuid() const override;
  int state() const override { return state_; }
  void discover_details() override;
  std::vector<Characteristic> characteristics() const override;
  void write_characteristic(const QBluetoothUuid& characteristic, const QByteArray& value) override;
  void read_characteristic(const QBluetoothUuid& characteristic) override;
  void write_config_descriptor(const QBluetoothUuid& characteristic, const QByteArray& value) override;

  // Reports that the test releases by hand.
  void report_details_discovered();
  void report_invalid();
  void report_written(const std::string& uuid);
  void report_read(const std::string& uuid, const QByteArray& value);
  void report_descriptor_written(const std::string& uuid);
  void report_error(int code);
  // The device notifies value on uuid.
  void notify(const std::string& uuid, const QByteArray& value);
  // The controller is gone before this service.
  void owner_gone() { owner_ = nullptr; }

  FakeLEController::ServiceScript script;
  QByteArray read_value = QByteArray::fromHex("2a");
  // "details", "write <uuid> <hex>", "read <uuid>", "descriptor <uuid> <hex>"
  std::vector<std::string> calls;

 private:
  void set_state(int s);
  FakeLEController* owner_;
  int state_ = 1;  // remote service
  bool details_known_ = false;
};
