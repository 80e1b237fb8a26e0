#pragma once
// The dimension chain's commands: a button showing the chain's edit mode
// that opens a menu of the six modes (no undo step), adding a string of
// measures or of running lengths, and swapping the orientation (one undo
// step each). A chain keeps its chosen mode while selected and for a while
// after it was deselected; then it returns to "set values".

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include <QIcon>

#include "desktop/contexttoolbars/ContextToolbar.h"

class GDimString;
class QMenu;

class ContextToolbar_GDimString : public ContextToolbar {
 public:
  // The mode a deselected chain returns to.
  static constexpr int kResetMode = 4;
  // How long a deselected chain keeps its mode.
  static constexpr std::chrono::milliseconds kModeResetDelay{5000};

  // Cancels a pending mode reset of this very chain.
  ContextToolbar_GDimString(QWidget& host, const std::shared_ptr<GDimString>& element);
  // Schedules the mode reset while the chain exists.
  ~ContextToolbar_GDimString() override;

  // Nothing depends on the chain's state beyond the mode the button shows.
  void refresh() override {}

  // The picture of edit mode (0 to 5); an empty icon for another value.
  static QIcon mode_icon(int mode);

  QAction* edit_mode_action() const { return edit_mode_; }
  QAction* add_string_action() const { return add_string_; }
  QAction* add_cumulative_string_action() const { return add_cumulative_; }
  QAction* swap_orientation_action() const { return swap_; }

  // Called with the mode menu just before it runs modally; for tests.
  void set_menu_observer(std::function<void(QMenu&)> observer) { menu_observer_ = std::move(observer); }

  // The delay of resets scheduled from now on; tests shorten it.
  static void set_mode_reset_delay(std::chrono::milliseconds delay);
  // Resets scheduled and not yet due or cancelled.
  static int pending_mode_reset_count();

 private:
  static const ModeEntry kModes[6];

  // Builds the mode menu under the host and runs it at the mouse cursor.
  void run_mode_menu();

  QWidget& host_;
  std::weak_ptr<GDimString> element_;
  QAction* edit_mode_ = nullptr;
  QAction* add_string_ = nullptr;
  QAction* add_cumulative_ = nullptr;
  QAction* swap_ = nullptr;
  std::function<void(QMenu&)> menu_observer_;
};
