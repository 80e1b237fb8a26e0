#pragma once
// Told by the editing core after a Bluetooth value was written into an
// element (the value list of the main window refreshes).

class EditCoreValueObserver {
 public:
  virtual ~EditCoreValueObserver() = default;
  // A value was written into the active element; on the owning thread.
  virtual void value_written() = 0;
};
