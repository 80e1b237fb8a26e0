#include "desktop/style/StylePage_TextBox.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/StyleWidget_Color.h"
#include "desktop/style/StyleWidget_Color_Interface_TextBoxBkg.h"
#include "desktop/style/StyleWidget_Color_Interface_TextBoxFgr.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/elements/textbox/GText.h"

namespace {

QString textbox_page_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

StylePage_TextBox::StylePage_TextBox(QWidget* parent, const std::shared_ptr<GText>& text)
    : QWidget(parent), text_(text) {
  resize(342, 406);
  auto* layout = new QVBoxLayout(this);
  auto* box_group = new QGroupBox(QStringLiteral("Box and arrows"), this);
  auto* box_form = new QFormLayout(box_group);
  layout->addWidget(box_group);
  auto* text_group = new QGroupBox(QStringLiteral("Text"), this);
  auto* text_form = new QFormLayout(text_group);
  layout->addWidget(text_group);

  show_arrows_ = new QCheckBox(textbox_page_text("editor:styling:textbox:show-arrows"), box_group);
  box_form->addRow(show_arrows_);
  show_border_ = new QCheckBox(textbox_page_text("editor:styling:textbox:show-box-border"), box_group);
  box_form->addRow(show_border_);
  line_width_ = new StyleWidget_LineWidth(box_group);
  line_width_->setValue(100);
  box_form->addRow(new QLabel(textbox_page_text("editor:styling:line-width"), box_group), line_width_);
  background_ = new StyleWidget_Color(box_group);
  box_form->addRow(new QLabel(textbox_page_text("editor:styling:textbox:box-background-color"), box_group),
                   background_);
  opacity_ = new QSlider(Qt::Horizontal, box_group);
  opacity_->setRange(0, 255);
  opacity_->setValue(255);
  box_form->addRow(new QLabel(textbox_page_text("editor:styling:textbox:box-background-opacity"), box_group),
                   opacity_);

  font_size_ = new StyleWidget_FontMagnification(text_group);
  font_size_->setValue(100);
  text_form->addRow(new QLabel(textbox_page_text("editor:styling:font-size"), text_group), font_size_);
  alignment_ = new QComboBox(text_group);
  for (const char* id : {"text-h-alignment:left", "text-h-alignment:center", "text-h-alignment:right"})
    alignment_->addItem(textbox_page_text(id));
  text_form->addRow(new QLabel(textbox_page_text("editor:styling:textbox:text-h-alignment"), text_group), alignment_);
  text_color_ = new StyleWidget_Color(text_group);
  text_form->addRow(new QLabel(textbox_page_text("editor:styling:text-color"), text_group), text_color_);
  outline_ = new QCheckBox(textbox_page_text("editor:styling:textbox:show-text-outline"), text_group);
  text_form->addRow(outline_);

  for (QWidget* w : std::initializer_list<QWidget*>{show_arrows_, show_border_, background_, opacity_, alignment_,
                                                    text_color_, outline_})
    w->setEnabled(text_ != nullptr);
  line_width_->attach_to_element(text_);
  font_size_->attach_to_element(text_);
  if (!text_) return;
  background_->attach_to_element(text_, std::make_unique<StyleWidget_Color_Interface_TextBoxBkg>(text_));
  text_color_->attach_to_element(text_, std::make_unique<StyleWidget_Color_Interface_TextBoxFgr>(text_));

  connect(show_arrows_, &QCheckBox::stateChanged, this,
          [this](int state) { text_->set_show_arrows(state != Qt::Unchecked); });
  connect(show_border_, &QCheckBox::stateChanged, this,
          [this](int state) { text_->set_show_border(state != Qt::Unchecked); });
  connect(outline_, &QCheckBox::stateChanged, this, [this](int state) {
    if (state == Qt::Unchecked)
      text_->set_text_outline_width(0);
    else if (text_->get_text_outline_width() <= 0)
      text_->set_text_outline_width(default_outline_width(*text_));
  });
  connect(alignment_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (index >= 0 && index <= GText::align_right) text_->set_text_alignment(static_cast<GText::Alignment>(index));
  });
  connect(opacity_, &QSlider::valueChanged, this,
          [this](int value) { text_->set_background_opacity(static_cast<uint8_t>(value)); });
  // Transparent switches the fill off: the slider follows at once.
  listener_ = text_->change_listeners().subscribe([this] { update_opacity_enabled(); });
  set_widgets_from_text();
}

StylePage_TextBox::~StylePage_TextBox() = default;

double StylePage_TextBox::default_outline_width(const GText& text) {
  return static_cast<float>(std::min(1.0, text.get_font_base_size() * text.get_font_magnification() * 0.05));
}

void StylePage_TextBox::set_widgets_from_text() {
  if (!text_) return;
  const QSignalBlocker block_border(show_border_);
  const QSignalBlocker block_arrows(show_arrows_);
  const QSignalBlocker block_outline(outline_);
  const QSignalBlocker block_alignment(alignment_);
  const QSignalBlocker block_opacity(opacity_);
  show_border_->setChecked(text_->get_show_border());
  show_arrows_->setChecked(text_->get_show_arrows());
  outline_->setChecked(text_->get_text_outline_width() > 0);
  // Block alignment is not offered: it shows as centred and stays until a pick.
  const int alignment = text_->get_text_alignment();
  alignment_->setCurrentIndex(alignment <= GText::align_right ? alignment : GText::align_center);
  opacity_->setValue(text_->get_background_opacity());
  update_opacity_enabled();
}

void StylePage_TextBox::update_opacity_enabled() { opacity_->setEnabled(text_ && text_->get_fill_background()); }
