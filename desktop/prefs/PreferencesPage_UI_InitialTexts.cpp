#include "desktop/prefs/PreferencesPage_UI_InitialTexts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/Dialog_StringScriptExpr_Info.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/script/ScriptObject_Description_KeyValuePairs.h"

namespace {

QString initial_texts_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

// The preferences hold a JSON-backed group of this type.
JsonPrefs_EntityInitialization& entity_initialization_group() {
  return static_cast<JsonPrefs_EntityInitialization&>(
      AppPreferences_Qt::get_instance().entity_initialization_prefs());
}

constexpr NewImageSource kImageReadSource{kNewImageFromImportedFile, TriBool::True, TriBool::True};
// An undecided file name writes both imported-image titles.
constexpr NewImageSource kImageWriteSource{kNewImageFromImportedFile, TriBool::Undefined, TriBool::Undefined};
constexpr NewImageSource kCanvasSource{kNewImageCanvas, TriBool::False, TriBool::False};
constexpr NewImageSource kPdfPageSource{kNewImageFromPdfPage, TriBool::True, TriBool::False};

struct InitialTextsGroupNames {
  const char* box;
  const char* hbox;
  const char* form;
  const char* title_label;
  const char* title_field;
  const char* notes_label;
  const char* notes_field;
  const char* button;
  const char* title_id;
};

const InitialTextsGroupNames kInitialTextsGroups[4] = {
    {"groupBox_newImage", "horizontalLayout_8", "formLayout", "label_newImageTitle", "lineEdit_newImageTitleExpr",
     "label_newImageNotes", "textEdit_newImageNotesExpr", "button_newImageHelp",
     "prefs:initial-texts:new-image:group-title"},
    {"groupBox_newCanvas", "horizontalLayout_9", "formLayout_2", "label_newCanvasTitle", "lineEdit_newCanvasTitleExpr",
     "label_newCanvasNotes", "textEdit_newCanvasNotesExpr", "button_newCanvasHelp",
     "prefs:initial-texts:new-canvas:group-title"},
    {"groupBox_newPdfImport", "horizontalLayout", "formLayout_4", "label_newPdfImportTitle",
     "lineEdit_newPdfImportTitleExpr", "label_newPdfImportNotes", "textEdit_newPdfImportNotesExpr",
     "button_newPdfImportHelp", "prefs:initial-texts:new-pdf-import:group-title"},
    {"groupBox_newFolder", "horizontalLayout_3", "formLayout_3", "label_newFolderTitle", "lineEdit_newFolderTitleExpr",
     "label_newFolderNotes", "textEdit_newFolderNotesExpr", "button_newFolderHelp",
     "prefs:initial-texts:new-folder:group-title"},
};

}  // namespace

PreferencesPage_UI_InitialTexts::PreferencesPage_UI_InitialTexts(QWidget* parent) : QWidget(parent) {
  setObjectName("PreferencesPage_UI_InitialTexts");
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName("verticalLayout");
  for (int g = 0; g < 4; ++g) {
    const InitialTextsGroupNames& n = kInitialTextsGroups[g];
    auto* box = new QGroupBox(initial_texts_text(n.title_id), this);
    box->setObjectName(n.box);
    auto* row = new QHBoxLayout(box);
    row->setObjectName(n.hbox);
    auto* form = new QFormLayout();
    form->setObjectName(n.form);
    row->addLayout(form, g == NewPdfImport ? 1 : 0);
    auto* title_label = new QLabel(initial_texts_text("prefs:initial-texts:general:title"), box);
    title_label->setObjectName(n.title_label);
    titles_[g] = new QLineEdit(box);
    titles_[g]->setObjectName(n.title_field);
    form->addRow(title_label, titles_[g]);
    auto* notes_label = new QLabel(initial_texts_text("prefs:initial-texts:general:notes"), box);
    notes_label->setObjectName(n.notes_label);
    QWidget* notes = nullptr;
    if (g == NewPdfImport) {
      pdf_notes_ = new QTextEdit(box);
      notes = pdf_notes_;
    } else {
      plain_notes_[g] = new QPlainTextEdit(box);
      notes = plain_notes_[g];
    }
    notes->setObjectName(n.notes_field);
    form->addRow(notes_label, notes);
    infos_[g] = new QPushButton(initial_texts_text("prefs:initial-texts:general:info-button"), box);
    infos_[g]->setObjectName(n.button);
    row->addWidget(infos_[g]);
    outer->addWidget(box);
    connect(infos_[g], &QPushButton::clicked, this, [this, g] { show_info(static_cast<Group>(g)); });
  }

  const CorePrefs_EntityInitialization& group = entity_initialization_group();
  titles_[NewImage]->setText(QString::fromStdString(group.get_image_title_expr(kImageReadSource, false)));
  titles_[NewCanvas]->setText(QString::fromStdString(group.get_image_title_expr(kCanvasSource, false)));
  titles_[NewPdfImport]->setText(QString::fromStdString(group.get_image_title_expr(kPdfPageSource, false)));
  titles_[NewFolder]->setText(QString::fromStdString(group.get_folder_title_expr(false)));
  set_notes_text(NewImage, QString::fromStdString(group.get_image_notes_expr(kNewImageFromImportedFile)));
  set_notes_text(NewCanvas, QString::fromStdString(group.get_image_notes_expr(kNewImageCanvas)));
  set_notes_text(NewPdfImport, QString::fromStdString(group.get_image_notes_expr(kNewImageFromPdfPage)));
  set_notes_text(NewFolder, QString::fromStdString(group.folder_notes));
}

QString PreferencesPage_UI_InitialTexts::notes_text(Group g) const {
  return g == NewPdfImport ? pdf_notes_->toPlainText() : plain_notes_[g]->toPlainText();
}

void PreferencesPage_UI_InitialTexts::set_notes_text(Group g, const QString& text) {
  if (g == NewPdfImport)
    pdf_notes_->setPlainText(text);
  else
    plain_notes_[g]->setPlainText(text);
}

QWidget* PreferencesPage_UI_InitialTexts::notes_field(Group g) const {
  return g == NewPdfImport ? static_cast<QWidget*>(pdf_notes_) : plain_notes_[g];
}

std::shared_ptr<ScriptObject_Description_KeyValuePairs> PreferencesPage_UI_InitialTexts::description_of(Group g) {
  switch (g) {
    case NewImage:
      return CorePrefs_EntityInitialization::make_script_description(
          {kNewImageFromImportedFile, TriBool::True, TriBool::Undefined});
    case NewCanvas: return CorePrefs_EntityInitialization::make_script_description(kCanvasSource);
    case NewPdfImport: return CorePrefs_EntityInitialization::make_pdf_page_script_description();
    case NewFolder: break;
  }
  return CorePrefs_EntityInitialization::make_entity_initialization_description();
}

void PreferencesPage_UI_InitialTexts::show_info(Group g) {
  Dialog_StringScriptExpr_Info dialog(nullptr);
  dialog.set_description(description_of(g));
  dialog.exec();
}

void PreferencesPage_UI_InitialTexts::apply() {
  JsonPrefs_EntityInitialization& group = entity_initialization_group();
  auto text_of = [](const QString& text) { return text.toUtf8().toStdString(); };
  group.set_image_title_expr(kImageWriteSource, text_of(titles_[NewImage]->text()));
  group.set_image_notes_expr(kNewImageFromImportedFile, text_of(notes_text(NewImage)));
  group.set_image_title_expr(kCanvasSource, text_of(titles_[NewCanvas]->text()));
  group.set_image_notes_expr(kNewImageCanvas, text_of(notes_text(NewCanvas)));
  group.set_image_title_expr(kPdfPageSource, text_of(titles_[NewPdfImport]->text()));
  group.set_image_notes_expr(kNewImageFromPdfPage, text_of(notes_text(NewPdfImport)));
  group.set_folder_title_expr(text_of(titles_[NewFolder]->text()));
  group.folder_notes = text_of(notes_text(NewFolder));
  if (VNResult<void> saved = group.save(); !saved.ok()) show_error_dialog(saved.get_error(), QString());
}
