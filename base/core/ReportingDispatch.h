#pragma once
// Emission on a thread of the program's own (a loader, a worker), where an
// escaping exception would end the program: each listener's exception is
// reported to the crash log under the tag, with the thread's context, and
// the remaining listeners are still called. Same-thread emissions use
// EventDispatcher::dispatch, whose exceptions reach the caller.

#include <exception>
#include <functional>
#include <string>

#include "base/core/CrashLog.h"
#include "base/core/EventDispatcher.h"

// The arguments take the list's types (an enumerator for an int, say).
template <typename T>
struct ReportingDispatchArgument {
  using type = T;
};

template <typename... Args>
void dispatch_reporting(EventDispatcher<void(Args...)>& dispatcher, const std::string& tag,
                        typename ReportingDispatchArgument<Args>::type... args) {
  dispatcher.dispatch_through(
      [&tag](std::function<void(Args...)>& listener, Args... a) {
        try {
          listener(a...);
        } catch (const UILayerException& e) {
          crash_log_exception(tag, e);
        } catch (const std::exception& e) {
          crash_log_message(tag, std::string("a listener failed: ") + e.what());
        } catch (...) {
          crash_log_message(tag, "a listener failed with an unknown exception");
        }
      },
      args...);
}
