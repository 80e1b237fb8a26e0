#pragma once
// The server part of the cloud sync page: one sub-page per kind of server
// options, filled from and read back into the selected task's options.
// GUI thread only.

class PreferencesPage_CloudSync;
class SyncerServerOptions;

class Partial_PrefsPage_Server {
 public:
  virtual ~Partial_PrefsPage_Server() = default;
  // Fills the fields from options (of the sub-page's own kind; any other
  // kind throws std::bad_cast).
  virtual void set_server_options(const SyncerServerOptions& options) = 0;
  // Writes the fields into options (of the sub-page's own kind; any other
  // kind throws std::bad_cast).
  virtual void get_server_options(SyncerServerOptions& options) = 0;
  // Whether the user typed a secret (a password) on this sub-page since it was filled.
  virtual bool secrets_edited() const { return false; }

  // Tells the owner that a field was committed; nothing without an owner.
  void notify_options_changed();

  // The page that shows this sub-page (not owned); null until it sets itself.
  PreferencesPage_CloudSync* owner = nullptr;
};
