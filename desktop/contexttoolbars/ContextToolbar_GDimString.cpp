#include "desktop/contexttoolbars/ContextToolbar_GDimString.h"

#include <mutex>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "base/i18n/TranslationPool.h"
#include "editcore/elements/dimstring/GDimString.h"

// In the menu's order: "set values" last.
const ContextToolbar_GDimString::ModeEntry ContextToolbar_GDimString::kModes[] = {
    {0, "editor:dimstring:mode:add-measures", "chain_add_marker.svg"},
    {1, "editor:dimstring:mode:move-measures", "chain_move_marker.svg"},
    {2, "editor:dimstring:mode:toggle-segments", "chain_toggle_segments.svg"},
    {3, "editor:dimstring:mode:move-strings", "chain_move_chain.svg"},
    {5, "editor:dimstring:mode:adjust-guide-lines-lengths", "chain_marker_length.svg"},
    {4, "editor:dimstring:mode:set-values", "chain_set_values.svg"},
};

namespace {

// A deselected chain waiting for its mode reset.
struct PendingModeReset {
  std::weak_ptr<GDimString> chain;
  int32_t id;
  QPointer<QTimer> timer;
};

// Process-wide: a chain deselected in one window may be selected again in
// another before its reset is due. Element ids repeat across editing cores,
// so entries are matched on the chain itself.
std::mutex reset_mutex;
std::vector<PendingModeReset> pending_resets;
std::chrono::milliseconds reset_delay = ContextToolbar_GDimString::kModeResetDelay;

bool same_chain(const std::weak_ptr<GDimString>& a, const std::weak_ptr<GDimString>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// Takes the entry at index out of the list; its timer is deleted once
// control is back in the event loop, as it may be the one firing now.
void take_pending_reset(size_t index) {
  if (pending_resets[index].timer) {
    pending_resets[index].timer->stop();
    pending_resets[index].timer->deleteLater();
  }
  pending_resets[index] = std::move(pending_resets.back());
  pending_resets.pop_back();
}

void reset_due(QTimer* timer) {
  std::shared_ptr<GDimString> chain;
  {
    std::lock_guard<std::mutex> lock(reset_mutex);
    for (size_t i = 0; i < pending_resets.size(); ++i)
      if (pending_resets[i].timer == timer) {
        chain = pending_resets[i].chain.lock();
        take_pending_reset(i);
        break;
      }
  }
  if (chain) chain->set_marker_preset(ContextToolbar_GDimString::kResetMode);
}

}  // namespace

ContextToolbar_GDimString::ContextToolbar_GDimString(QWidget& host, const std::shared_ptr<GDimString>& element)
    : host_(host), element_(element) {
  edit_mode_ = add_action(host, "editor:dimstring:func:edit-mode", "", false);
  edit_mode_->setIcon(mode_icon(element ? element->get_edit_preset() : -1));
  QObject::connect(edit_mode_, &QAction::triggered, [this] { run_mode_menu(); });
  add_string_ = add_action(host, "editor:dimstring:func:add-string", "chain_add_chain.svg", false);
  add_cumulative_ =
      add_action(host, "editor:dimstring:func:add-cumulative-string", "chain_add_cumulative_chain.svg", false);
  swap_ = add_action(host, "editor:dimstring:func:swap-orientation", "chain_swap_direction.svg", false);
  // The chain redraws itself after each of these.
  for (const bool cumulative : {false, true})
    QObject::connect(cumulative ? add_cumulative_ : add_string_, &QAction::triggered, [weak = element_, cumulative] {
      if (std::shared_ptr<GDimString> chain = weak.lock()) chain->add_chain(cumulative);
    });
  QObject::connect(swap_, &QAction::triggered, [weak = element_] {
    if (std::shared_ptr<GDimString> chain = weak.lock()) chain->toggle_orientation();
  });

  std::lock_guard<std::mutex> lock(reset_mutex);
  for (size_t i = 0; i < pending_resets.size(); ++i)
    if (same_chain(pending_resets[i].chain, element_)) {
      take_pending_reset(i);
      break;
    }
}

ContextToolbar_GDimString::~ContextToolbar_GDimString() {
  const std::shared_ptr<GDimString> chain = element_.lock();
  if (!chain) return;
  // Parented to the application so that a reset still pending at exit is
  // not leaked.
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, [timer] { reset_due(timer); });
  std::lock_guard<std::mutex> lock(reset_mutex);
  pending_resets.push_back({element_, chain->get_id(), timer});
  timer->start(reset_delay);
}

QIcon ContextToolbar_GDimString::mode_icon(int mode) {
  for (const ModeEntry& row : kModes)
    if (row.mode == mode)
      return QIcon(QStringLiteral(":/icons/editor/element-specific/") + QString::fromLatin1(row.icon));
  return QIcon();
}

void ContextToolbar_GDimString::set_mode_reset_delay(std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> lock(reset_mutex);
  reset_delay = delay;
}

int ContextToolbar_GDimString::pending_mode_reset_count() {
  std::lock_guard<std::mutex> lock(reset_mutex);
  return static_cast<int>(pending_resets.size());
}

void ContextToolbar_GDimString::run_mode_menu() {
  if (!element_.lock()) return;
  QMenu menu(&host_);
  for (const ModeEntry& row : kModes) {
    QAction* entry = menu.addAction(mode_icon(row.mode), QString::fromStdString(translate(row.text_id)));
    QObject::connect(entry, &QAction::triggered, [this, mode = row.mode] {
      const std::shared_ptr<GDimString> chain = element_.lock();
      if (!chain) return;
      chain->set_marker_preset(mode);
      edit_mode_->setIcon(mode_icon(mode));
    });
  }
  if (menu_observer_) menu_observer_(menu);
  menu.exec(QCursor::pos());
}
