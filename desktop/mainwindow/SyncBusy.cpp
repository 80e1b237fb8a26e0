#include "desktop/mainwindow/SyncBusy.h"

#include "cloud/sync/SyncerBackgroundProcess.h"

namespace {

std::function<bool()>& busy_query() {
  static std::function<bool()> query;
  return query;
}

}  // namespace

bool is_sync_busy() { return busy_query() && busy_query()(); }

void set_sync_busy_query(std::function<bool()> query) { busy_query() = std::move(query); }

void use_background_sync_busy_query() {
  set_sync_busy_query([] { return SyncerBackgroundProcess::get_instance().is_busy(); });
}
