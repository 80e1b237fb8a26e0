#include "desktop/contexttoolbars/ContextToolbar.h"

#include <QAction>
#include <QIcon>
#include <QWidget>

#include "base/i18n/TranslationPool.h"

ContextToolbar::~ContextToolbar() = default;

QAction* ContextToolbar::add_action(QWidget& host, const char* text_id, const char* icon_name, bool checkable) {
  const QIcon icon(QStringLiteral(":/icons/editor/element-specific/") + QString::fromLatin1(icon_name));
  auto action = std::make_unique<QAction>(icon, QString::fromStdString(translate(text_id)), nullptr);
  action->setCheckable(checkable);
  host.addAction(action.get());
  actions_.push_back(std::move(action));
  return actions_.back().get();
}
