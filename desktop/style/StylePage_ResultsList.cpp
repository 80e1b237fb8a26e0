#include "desktop/style/StylePage_ResultsList.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/StyleWidget_Color.h"
#include "desktop/style/StyleWidget_Color_ResultsList_Background.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/elements/resultslist/GResultsList.h"

namespace {

QString results_page_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

StylePage_ResultsList::StylePage_ResultsList(QWidget* parent, const std::shared_ptr<GResultsList>& list)
    : QWidget(parent), list_(list) {
  auto* form = new QFormLayout(this);
  show_symbols_ = new QCheckBox(results_page_text("editor:styling:results-list:show-symbols"), this);
  form->addRow(show_symbols_);
  font_size_ = new StyleWidget_FontMagnification(this);
  font_size_->setMinimumWidth(80);
  form->addRow(new QLabel(results_page_text("editor:styling:font-size"), this), font_size_);
  line_width_ = new StyleWidget_LineWidth(this);
  line_width_->setMinimumWidth(80);
  form->addRow(new QLabel(results_page_text("editor:styling:line-width"), this), line_width_);
  background_ = new StyleWidget_Color(this);
  form->addRow(new QLabel(results_page_text("editor:styling:text-background-color"), this), background_);

  font_size_->attach_to_element(list_);
  line_width_->attach_to_element(list_);
  // Loaded before it is connected, so building the page records nothing.
  show_symbols_->setEnabled(list_ != nullptr);
  show_symbols_->setChecked(list_ && list_->get_show_symbols());
  if (list_) background_->attach_to_element(list_, std::make_unique<StyleWidget_Color_ResultsList_Background>(list_));
  background_->setEnabled(list_ != nullptr);
  connect(show_symbols_, &QCheckBox::stateChanged, this, [this](int state) {
    if (list_) (void)list_->set_show_symbols(state != Qt::Unchecked);
  });
}

StylePage_ResultsList::~StylePage_ResultsList() = default;
