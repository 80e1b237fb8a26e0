#pragma once
// What the base layer needs of the image library: the list of listeners that
// hear about every change the library makes on disk. The library implements
// it and installs itself at start-up.

#include <memory>

#include "base/locks/ChangeOperation.h"
#include "base/core/EventDispatcher.h"

class ChangeBroadcaster {
 public:
  virtual ~ChangeBroadcaster() = default;

  // The listeners of change operations, called after each change on the
  // thread that made it.
  virtual EventDispatcher<void(ChangeOperation)>& get_change_listeners() = 0;
  // Tells every listener of op; the library also tells its listener objects.
  virtual void broadcast(const ChangeOperation& op);

  // The installed broadcaster, or null before start-up installs the library.
  static std::shared_ptr<ChangeBroadcaster> get_instance();
  // Installs (or with null removes) the broadcaster.
  static void set_instance(std::shared_ptr<ChangeBroadcaster> broadcaster);
};
