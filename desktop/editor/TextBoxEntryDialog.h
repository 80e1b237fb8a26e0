#pragma once
// The note of one text box: its text (applied by OK only), preset texts that
// replace it, the audio note and the detail image (recorded, loaded, turned
// and removed at once, as the box's own undoable operations). GUI thread only; the caller wraps the
// run in one undo step, so one run undoes as one step.

#include <cstdint>
#include <memory>

#include <QDialog>

class AudioRecordingWidget;
class EditCore;
class EditCoreContext;
class GText;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TextBoxEntryDialog : public QDialog {
  Q_OBJECT

 public:
  // Binds to the text box element_id of context's document; the note starts
  // with its text. An id that names no text box leaves every control inert.
  TextBoxEntryDialog(QWidget* parent, const std::shared_ptr<EditCoreContext>& context, int32_t element_id);
  ~TextBoxEntryDialog() override;

  // The note field "textEditNote".
  QPlainTextEdit* text_edit() const { return text_edit_; }
  // The audio note's widget "widget_audioNote".
  AudioRecordingWidget* audio_widget() const { return audio_; }
  // The preset list: "---", then the drawing-tools preferences' preset texts in their order.
  void fill_default_texts();
  // Shows the detail image fitted into the preview label, turned by its
  // stored rotation; empty without an image or when its file is unusable.
  void update_detail_image_preview();

 public slots:
  // Sets the note's text from the field and closes.
  void ok();
  // Closes without setting the text.
  void cancel();

 protected:
  // Refits the preview to the label's new size.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void load_detail_image();
  void delete_detail_image();
  void rotate_detail_image(int32_t degrees);
  void open_default_text_prefs();

  std::shared_ptr<EditCoreContext> context_;
  std::shared_ptr<EditCore> editcore_;
  std::shared_ptr<GText> text_;
  QPlainTextEdit* text_edit_;
  QComboBox* default_texts_;
  QPushButton* default_text_prefs_;
  QPushButton* load_image_;
  QPushButton* delete_image_;
  QPushButton* rotate_left_;
  QPushButton* rotate_right_;
  QLabel* preview_;
  AudioRecordingWidget* audio_;
  QDialogButtonBox* button_box_;
};
