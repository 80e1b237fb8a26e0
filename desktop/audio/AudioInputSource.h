#pragma once
// Where recorded sound comes from: blocks of signed 16-bit mono samples at
// 48 kHz, delivered on the event loop as they arrive. The product reads an
// input device of the system; the tests install a source of their own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AudioInputSource {
 public:
  // Takes one block: byte_count bytes of samples, valid for the call only.
  using BlockHandler = std::function<void(const int16_t* samples, int32_t byte_count)>;
  // Opens a source on the input device of that name; null when it cannot.
  using Factory = std::function<std::unique_ptr<AudioInputSource>(const std::string& device_name)>;

  // The recording format.
  static constexpr int32_t kSampleRate = 48000;  // samples per second
  static constexpr int32_t kChannels = 1;

  virtual ~AudioInputSource() = default;
  // Starts the capture; each block goes to on_block until stop or destruction.
  // False when the device does not start.
  virtual bool start(BlockHandler on_block) = 0;
  // Stops the capture; no block arrives afterwards.
  virtual void stop() = 0;

  // Opens a source on device_name through the installed factory (the
  // system's input devices when none is installed).
  static std::unique_ptr<AudioInputSource> open(const std::string& device_name);
  // Installs factory (an empty one goes back to the system's devices).
  static void set_factory(Factory factory);
};
