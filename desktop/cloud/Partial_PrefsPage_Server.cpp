/*
 * Relays a committed edit to the owning page, which then calls back for the values.
 */
#include "desktop/cloud/Partial_PrefsPage_Server.h"

#include "desktop/cloud/PreferencesPage_CloudSync.h"

void Partial_PrefsPage_Server::notify_options_changed() {
  if (owner) owner->on_server_options_edited();
}
