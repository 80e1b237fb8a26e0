#include "base/i18n/CatalogueLog.h"

#include <cstdio>
#include <mutex>

namespace {

struct Channels {
  std::mutex mutex;
  CatalogueLog::Callback info;
  CatalogueLog::Callback warning;
  CatalogueLog::Callback error;
};

CatalogueLog::Callback to_stderr(const char* level) {
  return [level](const std::string& msg) { std::fprintf(stderr, "[catalogue %s] %s\n", level, msg.c_str()); };
}

Channels& channels() {
  static Channels c{{}, to_stderr("info"), to_stderr("warning"), to_stderr("error")};
  return c;
}

void send(CatalogueLog::Callback Channels::*which, const std::string& msg) {
  CatalogueLog::Callback cb;
  {
    std::lock_guard<std::mutex> lock(channels().mutex);
    cb = channels().*which;
  }
  if (cb) cb(msg);
}

void set(CatalogueLog::Callback Channels::*which, CatalogueLog::Callback cb) {
  std::lock_guard<std::mutex> lock(channels().mutex);
  channels().*which = std::move(cb);
}

}  // namespace

void CatalogueLog::set_info_callback(Callback cb) { set(&Channels::info, std::move(cb)); }
void CatalogueLog::set_warning_callback(Callback cb) { set(&Channels::warning, std::move(cb)); }
void CatalogueLog::set_error_callback(Callback cb) { set(&Channels::error, std::move(cb)); }
void CatalogueLog::switch_off() {
  set_info_callback(nullptr);
  set_warning_callback(nullptr);
  set_error_callback(nullptr);
}
void CatalogueLog::info(const std::string& msg) { send(&Channels::info, msg); }
void CatalogueLog::warning(const std::string& msg) { send(&Channels::warning, msg); }
void CatalogueLog::error(const std::string& msg) { send(&Channels::error, msg); }
