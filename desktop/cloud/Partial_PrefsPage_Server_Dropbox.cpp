/*
 * Binds the shared sign-in page to the Dropbox storage. Both option methods cast by reference
 * first, so options of another kind throw std::bad_cast before a field or option is touched.
 */
#include "desktop/cloud/Partial_PrefsPage_Server_Dropbox.h"

#include "cloud/dropbox/SyncerServerOptions_Dropbox.h"

Partial_PrefsPage_Server_Dropbox::Partial_PrefsPage_Server_Dropbox(QWidget* parent)
    : OAuthServerPage(CloudServerType::Dropbox, "Partial_PrefsPage_Server_Dropbox", parent) {}

void Partial_PrefsPage_Server_Dropbox::set_server_options(const SyncerServerOptions& options) {
  set_directory(dynamic_cast<const SyncerServerOptions_Dropbox&>(options));
}

void Partial_PrefsPage_Server_Dropbox::get_server_options(SyncerServerOptions& options) {
  get_directory(dynamic_cast<SyncerServerOptions_Dropbox&>(options));
}
