#pragma once
// The server sub-page of a GoogleDrive task: its data directory, sign-in and
// sign-out. GUI thread only.
#include "desktop/cloud/OAuthServerPage.h"

class Partial_PrefsPage_Server_GoogleDrive : public OAuthServerPage {
  Q_OBJECT

 public:
  // Builds the page and starts the sign-in check of the shared GoogleDrive storage.
  explicit Partial_PrefsPage_Server_GoogleDrive(QWidget* parent);

  // The data directory of SyncerServerOptions_GoogleDrive options.
  void set_server_options(const SyncerServerOptions& options) override;
  void get_server_options(SyncerServerOptions& options) override;
};
