#include "desktop/editor/UnreadableElementsNotice.h"

#include <QMessageBox>
#include <QString>

#include "base/core/VNError.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/editor/EditCore.h"

namespace {

// Past this many, the notice says only how many more there are.
constexpr size_t kNamedAtMost = 10;

}  // namespace

std::string unreadable_elements_text(const std::vector<UnreadableElement>& unreadable) {
  if (unreadable.empty()) return {};
  std::string list;
  for (size_t i = 0; i < unreadable.size() && i < kNamedAtMost; ++i) {
    const UnreadableElement& entry = unreadable[i];
    if (!list.empty()) list += ", ";
    list += VNError::translate_with_args("editor:loaded-image-has-unreadable-elements:element",
                                         entry.class_name.empty() ? std::string("?") : entry.class_name,
                                         std::to_string(entry.index));
  }
  if (unreadable.size() > kNamedAtMost)
    list += " " + VNError::translate_with_number("editor:loaded-image-has-unreadable-elements:more",
                                                 static_cast<long long>(unreadable.size() - kNamedAtMost));
  return VNError::translate_with_arg("editor:loaded-image-has-unreadable-elements:warning", list);
}

void show_unreadable_elements_notice(QWidget* parent, const EditCore& core) {
  const std::string text = unreadable_elements_text(core.get_unreadable_elements());
  if (text.empty()) return;
  QMessageBox box(QMessageBox::Warning,
                  QString::fromStdString(translate("editor:loaded-image-has-unreadable-elements:title")),
                  QString::fromStdString(text), QMessageBox::Ok, parent);
  box.setObjectName("unreadable-elements");
  box.exec();
}
