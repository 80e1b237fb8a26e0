#include "library/support/FakeSecurePreferences.h"

#include <functional>
#include <memory>

#include <QTimer>

#include "library/prefs/VNError_QKeychain.h"

namespace {

// Runs body now or after the delay on the calling thread's event loop.
void finish(int delay_ms, std::function<void()> body) {
  if (delay_ms < 0) {
    body();
  } else {
    QTimer::singleShot(delay_ms, std::move(body));
  }
}

}  // namespace

FakeSecurePreferences::Outcome FakeSecurePreferences::next() {
  ++started;
  if (outcomes_.empty()) return Outcome{};
  Outcome o = outcomes_.front();
  outcomes_.pop_front();
  return o;
}

void FakeSecurePreferences::save_text(const std::string& service, const std::string& key, const std::string& text,
                                      DoneCallback on_done, ErrorCallback on_error) {
  const Outcome o = next();
  finish(o.delay_ms, [this, o, service, key, text, on_done, on_error] {
    if (o.error_code != 0) {
      if (on_error) on_error(std::make_shared<VNError_QKeychain>(o.error_code, o.error_text, key));
      return;
    }
    entries[{service, key}] = text;
    if (on_done) on_done();
  });
}

void FakeSecurePreferences::read_text(const std::string& service, const std::string& key, TextCallback on_text,
                                      ErrorCallback on_error) {
  const Outcome o = next();
  finish(o.delay_ms, [this, o, service, key, on_text, on_error] {
    const auto it = entries.find({service, key});
    if (o.error_code != 0 || it == entries.end()) {
      const int code = o.error_code != 0 ? o.error_code : 1;
      if (on_error) on_error(std::make_shared<VNError_QKeychain>(code, o.error_text, key));
      return;
    }
    if (on_text) on_text(it->second);
  });
}

void FakeSecurePreferences::remove(const std::string& service, const std::string& key, DoneCallback on_done,
                                   ErrorCallback on_error) {
  const Outcome o = next();
  finish(o.delay_ms, [this, o, service, key, on_done, on_error] {
    if (o.error_code != 0) {
      if (on_error) on_error(std::make_shared<VNError_QKeychain>(o.error_code, o.error_text, key));
      return;
    }
    entries.erase({service, key});
    if (on_done) on_done();
  });
}
