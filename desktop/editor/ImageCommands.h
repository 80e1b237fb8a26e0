#pragma once
// Two commands of the Image menu on the active editing core: every dimension
// label takes the units of the settings, and the image's only reference is
// stored as the calibration of the live camera it shows. GUI thread, modal.

#include <functional>
#include <memory>
#include <string>

class EditCore;
class QWidget;

// The questions and notices of the commands; tests answer them.
struct ImageCommandDialogs {
  // A yes/no question; true for yes. parent may be null.
  std::function<bool(QWidget* parent, const std::string& title, const std::string& text, bool default_no)> ask;
  // An information notice without parent.
  std::function<void(const std::string& text)> inform;
  // An error notice without parent.
  std::function<void(const std::string& text)> warn;

  // Message boxes.
  static ImageCommandDialogs message_boxes();
};

// Gives every dimension label the settings' format and unit display; values
// typed in or measured by Bluetooth are converted too when the user agrees.
// One undo step, marked as a change when any label changed.
void use_dimformat_from_settings(EditCore& editcore, const ImageCommandDialogs& dialogs = ImageCommandDialogs::message_boxes());

// Stores the image's only reference as the calibration of its live camera at
// its resolution; an existing one is replaced only when the user agrees.
void store_camera_calibration(QWidget* parent, EditCore& editcore,
                              const ImageCommandDialogs& dialogs = ImageCommandDialogs::message_boxes());
