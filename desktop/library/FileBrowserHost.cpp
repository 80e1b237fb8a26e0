#include "desktop/library/FileBrowserHost.h"

#include <atomic>

namespace {
std::atomic<FileBrowserHost*> installed{nullptr};
}

FileBrowserHost::~FileBrowserHost() {
  FileBrowserHost* self = this;
  installed.compare_exchange_strong(self, nullptr);
}

FileBrowserHost* FileBrowserHost::get_instance() { return installed.load(); }

void FileBrowserHost::set_instance(FileBrowserHost* host) { installed.store(host); }
