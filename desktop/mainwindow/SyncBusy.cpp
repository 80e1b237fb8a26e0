#include "desktop/mainwindow/SyncBusy.h"

#include "cloud/sync/SyncerBackgroundProcess.h"

bool is_sync_busy() { return SyncerBackgroundProcess::get_instance().is_busy(); }
