#include "desktop/mainwindow/SyncBusy.h"

namespace {

std::function<bool()>& busy_query() {
  static std::function<bool()> query;
  return query;
}

}  // namespace

bool is_sync_busy() { return busy_query() && busy_query()(); }

void set_sync_busy_query(std::function<bool()> query) { busy_query() = std::move(query); }
