#pragma once
// Checks that a preference page shows a failed save: apply runs while
// "preferences.cfg" cannot be renamed into place, and exactly one message box
// must come up (it is closed with Escape).

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <QMessageBox>

#include <gtest/gtest.h>

#include "base/files/SysCalls.h"
#include "desktop/support/ModalAnswerer.h"

inline void expect_failed_preferences_save_shown(const std::function<void()>& apply) {
  SysCalls failing = SysCalls::real();
  failing.rename = [](const char* from, const char* to) {
    if (std::strstr(to, "preferences.cfg")) return errno = EIO, -1;
    return ::rename(from, to);
  };
  SysCalls::Scoped installed(failing);
  ModalAnswerer answerer;
  bool error_box = false;
  answerer.then([&](QWidget* w) {
    error_box = qobject_cast<QMessageBox*>(w) != nullptr;
    press_key(w, Qt::Key_Escape);
  });
  apply();
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_TRUE(error_box);
}
