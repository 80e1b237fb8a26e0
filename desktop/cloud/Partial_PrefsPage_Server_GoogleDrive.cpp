/*
 * Binds the shared sign-in page to the GoogleDrive storage. Both option methods cast by reference
 * first, so options of another kind throw std::bad_cast before the directory field is read or
 * filled.
 */
#include "desktop/cloud/Partial_PrefsPage_Server_GoogleDrive.h"

#include "cloud/googledrive/SyncerServerOptions_GoogleDrive.h"

Partial_PrefsPage_Server_GoogleDrive::Partial_PrefsPage_Server_GoogleDrive(QWidget* parent)
    : OAuthServerPage(CloudServerType::GoogleDrive, "Partial_PrefsPage_Server_GoogleDrive", parent) {}

void Partial_PrefsPage_Server_GoogleDrive::set_server_options(const SyncerServerOptions& options) {
  set_directory(dynamic_cast<const SyncerServerOptions_GoogleDrive&>(options));
}

void Partial_PrefsPage_Server_GoogleDrive::get_server_options(SyncerServerOptions& options) {
  get_directory(dynamic_cast<SyncerServerOptions_GoogleDrive&>(options));
}
