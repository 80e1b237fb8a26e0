#pragma once
// A write-only Qt device that hands what is written to it to a content sink
// of the safe write (write_with_backup_streamed), in blocks of up to 64 KiB,
// so that a toolkit writer (QPdfWriter) streams into a temporary beside its
// target. Writers of the toolkit ignore failed writes: the device keeps the
// sink's first error, refuses every write after it, and says so through
// error(). GUI thread, or any one thread.

#include <cstdint>
#include <vector>

#include <QIODevice>

#include "base/core/VNError.h"
#include "base/files/FileIO.h"

class ContentSinkDevice : public QIODevice {
 public:
  // Writes go to sink, which must outlive the device. The device is open
  // for writing once made.
  explicit ContentSinkDevice(const ContentSink& sink);
  ~ContentSinkDevice() override;

  // Hands the bytes still held to the sink; the first error met, or null.
  VNErrorPtr finish();
  // The sink's first error, or null while every write went through.
  const VNErrorPtr& error() const { return error_; }

  // A stream: nothing is read back or sought.
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 max_size) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  // Hands the held bytes to the sink; false (error_ set) when it refused them.
  bool pass_on();

  const ContentSink& sink_;
  std::vector<uint8_t> held_;
  VNErrorPtr error_;
};
