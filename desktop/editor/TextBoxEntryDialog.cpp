#include "desktop/editor/TextBoxEntryDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTransform>
#include <QVBoxLayout>

#include "base/core/Path.h"
#include "base/files/FilenameUtils.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/FileDialogs.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/editor/AudioRecordingWidget.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/render/ImageFileReading.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "library/prefs/AppPreferences.h"

namespace {

QString tbe_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

QPushButton* tbe_button(QWidget* parent, const char* name, const char* icon) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(QIcon(QString::fromLatin1(icon)));
  return button;
}

// The preferences section of the drawing tools, where preset texts are edited.
constexpr int32_t kDrawingToolsSection = 9;
// Every still-image type, so that the combined image filter is offered.
constexpr FileTypeMask kDetailImageTypes = 0x00FF;

}  // namespace

TextBoxEntryDialog::TextBoxEntryDialog(QWidget* parent, const std::shared_ptr<EditCoreContext>& context,
                                       int32_t element_id)
    : QDialog(parent), context_(context), editcore_(context ? context->get_editcore() : nullptr) {
  setObjectName(QStringLiteral("TextBoxEntryDialog"));
  resize(395, 673);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));

  auto* note_group = new QGroupBox(this);
  note_group->setObjectName(QStringLiteral("groupBox_textNote"));
  auto* note_layout = new QVBoxLayout(note_group);
  note_layout->setObjectName(QStringLiteral("verticalLayout_4"));
  text_edit_ = new QPlainTextEdit(note_group);
  text_edit_->setObjectName(QStringLiteral("textEditNote"));
  note_layout->addWidget(text_edit_);
  auto* preset_row = new QHBoxLayout();
  preset_row->setObjectName(QStringLiteral("horizontalLayout"));
  preset_row->addStretch(1);
  auto* preset_label = new QLabel(note_group);
  preset_label->setObjectName(QStringLiteral("label_setDefaultText_description"));
  preset_row->addWidget(preset_label);
  default_texts_ = new QComboBox(note_group);
  default_texts_->setObjectName(QStringLiteral("comboBox_defaultText"));
  preset_row->addWidget(default_texts_);
  default_text_prefs_ =
      tbe_button(note_group, "pushButton_openDefaultTextPrefs", ":/icons/common/icon24_settings.svg");
  preset_row->addWidget(default_text_prefs_);
  note_layout->addLayout(preset_row);
  layout->addWidget(note_group);

  auto* audio_group = new QGroupBox(this);
  audio_group->setObjectName(QStringLiteral("groupBox_audioNote"));
  auto* audio_layout = new QVBoxLayout(audio_group);
  audio_layout->setObjectName(QStringLiteral("verticalLayout_3"));
  audio_ = new AudioRecordingWidget(audio_group);
  audio_->setObjectName(QStringLiteral("widget_audioNote"));
  audio_layout->addWidget(audio_);
  layout->addWidget(audio_group);

  auto* image_group = new QGroupBox(this);
  image_group->setObjectName(QStringLiteral("groupBox_detailImage"));
  auto* image_layout = new QVBoxLayout(image_group);
  image_layout->setObjectName(QStringLiteral("verticalLayout_2"));
  auto* image_buttons = new QHBoxLayout();
  image_buttons->setObjectName(QStringLiteral("horizontalLayout_4"));
  load_image_ = tbe_button(image_group, "buttonLoadDetailImage", ":/icons/common/icon24_image.svg");
  delete_image_ = tbe_button(image_group, "buttonDeleteDetailImage", ":/icons/common/icon24_delete_cross.svg");
  rotate_left_ = tbe_button(image_group, "buttonDetailPictureRotateLeft", ":/icons/common/icon24_rotate_left.svg");
  rotate_right_ =
      tbe_button(image_group, "buttonDetailPictureRotateRight", ":/icons/common/icon24_rotate_right.svg");
  image_buttons->addWidget(load_image_);
  image_buttons->addWidget(delete_image_);
  image_buttons->addStretch(1);
  image_buttons->addWidget(rotate_left_);
  image_buttons->addWidget(rotate_right_);
  image_layout->addLayout(image_buttons);
  auto* preview_row = new QHBoxLayout();
  preview_row->setObjectName(QStringLiteral("horizontalLayout_5"));
  preview_ = new QLabel(image_group);
  preview_->setObjectName(QStringLiteral("labelDetailImagePreview"));
  // Fixed at its least size: a label sized by its pixmap would grow with
  // each refit, and the preview would no longer fit it.
  preview_->setFixedSize(300, 150);
  preview_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  preview_row->addWidget(preview_);
  image_layout->addLayout(preview_row);
  layout->addWidget(image_group);

  button_box_ = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
  button_box_->setObjectName(QStringLiteral("buttonBox"));
  layout->addWidget(button_box_);
  connect(button_box_, &QDialogButtonBox::accepted, this, &QDialog::accept);

  setWindowTitle(tbe_text("textbox-entry:dialog-title"));
  note_group->setTitle(tbe_text("textbox-entry:group:text-note"));
  preset_label->setText(tbe_text("textbox-entry:text-note:set-default-text"));
  audio_group->setTitle(tbe_text("textbox-entry:group:audio-note"));
  image_group->setTitle(tbe_text("textbox-entry:group:detail-image"));
  load_image_->setText(tbe_text("textbox-entry:detail-image:load"));
  delete_image_->setText(tbe_text("textbox-entry:detail-image:remove"));

  if (editcore_) text_ = std::dynamic_pointer_cast<GText>(editcore_->get_element_by_id(element_id));
  if (text_) text_edit_->setPlainText(QString::fromStdString(text_->get_text()));

  // After the form's accept, so that the text is set as the dialog closes.
  connect(button_box_, &QDialogButtonBox::accepted, this, &TextBoxEntryDialog::ok);
  connect(default_texts_, QOverload<int>::of(&QComboBox::activated), this,
          [this](int index) { text_edit_->setPlainText(default_texts_->itemText(index)); });
  connect(default_text_prefs_, &QPushButton::clicked, this, &TextBoxEntryDialog::open_default_text_prefs);
  connect(load_image_, &QPushButton::clicked, this, &TextBoxEntryDialog::load_detail_image);
  connect(delete_image_, &QPushButton::clicked, this, &TextBoxEntryDialog::delete_detail_image);
  connect(rotate_left_, &QPushButton::clicked, this, [this] { rotate_detail_image(-90); });
  connect(rotate_right_, &QPushButton::clicked, this, [this] { rotate_detail_image(90); });
  load_image_->setEnabled(text_ != nullptr);
  preview_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  update_detail_image_preview();
  audio_->set_text_box(text_);
  fill_default_texts();
  text_edit_->setFocus(Qt::OtherFocusReason);
}

TextBoxEntryDialog::~TextBoxEntryDialog() = default;

void TextBoxEntryDialog::ok() {
  if (text_) text_->set_text(text_edit_->document()->toPlainText().toStdString());
  close();
}

void TextBoxEntryDialog::cancel() { reject(); }

void TextBoxEntryDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  update_detail_image_preview();
}

void TextBoxEntryDialog::fill_default_texts() {
  default_texts_->clear();
  default_texts_->addItem(QStringLiteral("---"));
  for (const std::string& preset : get_drawing_tools_prefs().preset_texts)
    default_texts_->addItem(QString::fromStdString(preset));
}

void TextBoxEntryDialog::update_detail_image_preview() {
  const std::string name = text_ ? text_->get_image_filename() : std::string();
  const bool has_image = !name.empty();
  delete_image_->setEnabled(has_image);
  rotate_left_->setEnabled(has_image);
  rotate_right_->setEnabled(has_image);
  QPixmap pixmap;
  std::shared_ptr<AnnotationBundle> bundle = editcore_ ? editcore_->get_data_bundle() : nullptr;
  // The name comes from the annotation file: one that could leave the
  // bundle folder counts as a missing file.
  if (has_image && bundle && is_safe_path_part(name) && name.find('\\') == std::string::npos)
    pixmap = QPixmap::fromImage(read_image_file(bundle->get_path() / name));
  if (pixmap.isNull()) {
    preview_->setPixmap(QPixmap());
    return;
  }
  // A stored rotation comes from the file; only its quarter turns count.
  const int32_t rotation = ((text_->get_image_rotation() % 360) + 360) % 360;
  QSize target = preview_->size();
  if (rotation % 180 == 90) target.transpose();
  pixmap = pixmap.scaled(target, Qt::KeepAspectRatio, Qt::FastTransformation);
  pixmap = pixmap.transformed(QTransform().rotate(rotation), Qt::FastTransformation);
  preview_->setPixmap(pixmap);
}

void TextBoxEntryDialog::load_detail_image() {
  if (!text_) return;
  const std::vector<Path> files = ask_open_file_names(
      this, QString::fromStdString(translate("editor:textbox-entry:open-detail-image")), false, kDetailImageTypes);
  if (files.empty()) return;
  VNResult<void> result = text_->set_image(files.front().to_string());
  if (!result.ok()) {
    show_error_dialog(result.get_error(), QString());
    return;
  }
  update_detail_image_preview();
}

void TextBoxEntryDialog::delete_detail_image() {
  if (!text_) return;
  QMessageBox question(QMessageBox::Warning, tbe_text("detail-image:really-delete:dialog-title"),
                       tbe_text("detail-image:really-delete:message"), QMessageBox::Yes | QMessageBox::Cancel, this);
  question.setDefaultButton(QMessageBox::Cancel);
  if (question.exec() != QMessageBox::Yes) return;
  // The file stays in the bundle, so that undo brings the image back.
  text_->delete_image();
  update_detail_image_preview();
}

void TextBoxEntryDialog::rotate_detail_image(int32_t degrees) {
  if (!text_) return;
  text_->rotate_image(degrees);
  update_detail_image_preview();
}

void TextBoxEntryDialog::open_default_text_prefs() {
  {
    QtDialogPreferences prefs(this);
    prefs.show_section(kDrawingToolsSection);
    prefs.exec();
  }
  fill_default_texts();
}
