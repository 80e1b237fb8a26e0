#include "desktop/contexttoolbars/ContextToolbar_GRectRef.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/prefs/CorePrefs_ReferenceObjectSizes.h"
#include "editcore/prefs/ReferenceObjectSize.h"
#include "library/prefs/AppPreferences.h"

ContextToolbar_GRectRef::ContextToolbar_GRectRef(QWidget& host, const std::shared_ptr<GRectRef>& element)
    : host_(host), element_(element) {
  size_ = add_action(host, "editor:rect-ref:assign-reference-object-size", "rectref_choose_size.svg", false);
  QObject::connect(size_, &QAction::triggered, [this] { run_size_menu(); });
}

void ContextToolbar_GRectRef::run_size_menu() {
  if (!element_.lock()) return;
  QMenu menu(&host_);
  for (const ReferenceObjectSize& size : get_reference_object_sizes_prefs().items) {
    QAction* entry = menu.addAction(QString::fromStdString(size.get_display_name()));
    // A copy taken now: the list may change while the menu is open.
    QObject::connect(entry, &QAction::triggered, [weak = element_, size] {
      if (std::shared_ptr<GRectRef> reference = weak.lock()) reference->set_standard_size(size);
    });
  }
  if (menu_observer_) menu_observer_(menu);
  menu.exec(QCursor::pos());
}
