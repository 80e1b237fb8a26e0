#include "desktop/style/StylePage_Label_Text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ChoicesDialog.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/style/StyleWidget_Color.h"
#include "desktop/style/StyleWidget_Color_Interface_LabelBkg.h"
#include "desktop/style/StyleWidget_Color_Interface_LabelFgr.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

QString label_page_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

StylePage_Label_Text::StylePage_Label_Text(QWidget* parent, const std::shared_ptr<Label>& label)
    : QWidget(parent), choices_(label), label_(std::dynamic_pointer_cast<Label_Dimension>(label)) {
  setWindowTitle(QStringLiteral("Dimension style"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(label_page_text("editor:styling:font-size"), this), 0, 0);
  font_size_ = new StyleWidget_FontMagnification(this);
  font_size_->setValue(100);
  grid->addWidget(font_size_, 0, 1);
  text_color_caption_ = new QLabel(label_page_text("editor:styling:text-color"), this);
  grid->addWidget(text_color_caption_, 1, 0);
  text_color_ = new StyleWidget_Color(this);
  grid->addWidget(text_color_, 1, 1);
  grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
  grid->addWidget(new QLabel(label_page_text("editor:styling:text-background-color"), this), 3, 0);
  background_ = new StyleWidget_Color(this);
  grid->addWidget(background_, 3, 1);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(18);
  buttons->setContentsMargins(0, 12, 0, 0);
  set_as_default_ = new QPushButton(label_page_text("editor:styling:set-as-default"), this);
  apply_to_ = new QPushButton(label_page_text("editor:styling:label:apply-to"), this);
  buttons->addWidget(set_as_default_);
  buttons->addWidget(apply_to_);
  buttons->addStretch(1);
  grid->addLayout(buttons, 5, 0, 1, 3);
  grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 7, 0);

  if (label_) {
    font_size_->attach_to_element(label_);
    text_color_->attach_to_element(label_, std::make_unique<StyleWidget_Color_Interface_LabelFgr>(label_));
    background_->attach_to_element(label_, std::make_unique<StyleWidget_Color_Interface_LabelBkg>(label_));
  }
  connect(apply_to_, &QPushButton::clicked, this, &StylePage_Label_Text::open_apply_to_dialog);
  connect(set_as_default_, &QPushButton::clicked, this, &StylePage_Label_Text::open_save_as_default_dialog);
  update_enabled_state();
}

StylePage_Label_Text::~StylePage_Label_Text() = default;

void StylePage_Label_Text::update_enabled_state() {
  // No label class fixes its text colour: the row is always offered.
  text_color_caption_->setEnabled(true);
  text_color_->setEnabled(true);
  font_size_->setEnabled(label_ != nullptr);
  background_->setEnabled(true);
}

void StylePage_Label_Text::open_apply_to_dialog() {
  ChoicesDialog dialog(this, translate("editor:styling:label:apply-to"), choices_.apply_to_texts(), 0);
  if (dialog.exec() != QDialog::Accepted || dialog.confirmed_index() < 0) return;
  choices_.apply(dialog.confirmed_index());
}

void StylePage_Label_Text::open_save_as_default_dialog() {
  ChoicesDialog dialog(this, translate("editor:styling:label:save-as-default:selection-title"),
                       choices_.default_texts(), 0);
  if (dialog.exec() != QDialog::Accepted || dialog.confirmed_index() < 0) return;
  const VNResult<void> saved = choices_.save_as_default(dialog.confirmed_index());
  if (!saved.ok()) show_error_dialog(saved.get_error(), QString());
}
