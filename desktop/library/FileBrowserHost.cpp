#include "desktop/library/FileBrowserHost.h"

#include <atomic>

namespace {
std::atomic<FileBrowserHost*> installed_host{nullptr};
}

FileBrowserHost::~FileBrowserHost() {
  FileBrowserHost* self = this;
  installed_host.compare_exchange_strong(self, nullptr);
}

FileBrowserHost* FileBrowserHost::get_instance() { return installed_host.load(); }

void FileBrowserHost::set_instance(FileBrowserHost* host) { installed_host.store(host); }
