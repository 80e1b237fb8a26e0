#pragma once
// The preferences page of the initial titles and notes of new imported
// images, canvases, PDF pages and folders, each with help on the variables
// its expressions may use. GUI thread only.

#include <array>
#include <memory>

#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class ScriptObject_Description_KeyValuePairs;

class PreferencesPage_UI_InitialTexts : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // The groups of the page, top to bottom.
  enum Group { NewImage = 0, NewCanvas = 1, NewPdfImport = 2, NewFolder = 3 };

  // Shows the stored expressions, or the translated defaults.
  explicit PreferencesPage_UI_InitialTexts(QWidget* parent);

  // Stores all eight texts as typed and saves the group; a failed save is shown.
  void apply() override;

  QLineEdit* title_field(Group g) const { return titles_[g]; }
  // The notes text of a group as plain text.
  QString notes_text(Group g) const;
  // Replaces a group's notes text.
  void set_notes_text(Group g, const QString& text);
  QWidget* notes_field(Group g) const;
  QPushButton* info_button(Group g) const { return infos_[g]; }
  // The variables a group's Info button describes.
  static std::shared_ptr<ScriptObject_Description_KeyValuePairs> description_of(Group g);

 private:
  void show_info(Group g);

  std::array<QLineEdit*, 4> titles_{};
  std::array<QPlainTextEdit*, 4> plain_notes_{};  // null for the PDF group
  QTextEdit* pdf_notes_ = nullptr;                // rich-text editor, read as plain text
  std::array<QPushButton*, 4> infos_{};
};
