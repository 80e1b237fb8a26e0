/*
 * Binds the shared sign-in page to the OneDrive storage. Both option methods cast by reference
 * first, so options of another kind throw std::bad_cast before the directory is read or written.
 */
#include "desktop/cloud/Partial_PrefsPage_Server_OneDrive.h"

#include "cloud/onedrive/SyncerServerOptions_OneDrive.h"

Partial_PrefsPage_Server_OneDrive::Partial_PrefsPage_Server_OneDrive(QWidget* parent)
    : OAuthServerPage(CloudServerType::OneDrive, "Partial_PrefsPage_Server_OneDrive", parent) {}

void Partial_PrefsPage_Server_OneDrive::set_server_options(const SyncerServerOptions& options) {
  set_directory(dynamic_cast<const SyncerServerOptions_OneDrive&>(options));
}

void Partial_PrefsPage_Server_OneDrive::get_server_options(SyncerServerOptions& options) {
  get_directory(dynamic_cast<SyncerServerOptions_OneDrive&>(options));
}
