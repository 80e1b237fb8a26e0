#pragma once
// The process's camera back ends and live-generator factories, alive until
// the process ends, and their registration at start-up.

class CameraBackend_Multiplexer;

class CameraBackends {
 public:
  // The multiplexer that the start-up makes the registered camera back end.
  static CameraBackend_Multiplexer& multiplexer();
  // Adds the system camera's back end, then the Daheng one, to the
  // multiplexer and their factories to the generator factories, installs the
  // Daheng library's stand-in, then registers the multiplexer. Once per
  // process: later calls add nothing. Touches no Qt object, so it may run
  // on the start-up worker.
  static void register_all();
};
