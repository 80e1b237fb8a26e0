#pragma once
// The RFCOMM socket port over a real QBluetoothSocket (a Qt child of the port).

#include <QBluetoothSocket>

#include "bluetooth/backend/ports/RfcommSocketPort.h"

class RfcommSocketPort_Qt : public RfcommSocketPort {
  Q_OBJECT

 public:
  explicit RfcommSocketPort_Qt(QObject* parent);
  ~RfcommSocketPort_Qt() override;

  void connect_to_service(const QBluetoothAddress& address, const QBluetoothUuid& uuid) override;
  void disconnect_from_service() override;
  int64_t write(const char* data, int64_t length) override;
  int64_t read(char* data, int64_t max_length) override;
  int state() const override;
  QString error_string() const override;

 private:
  QBluetoothSocket* socket_;
};
