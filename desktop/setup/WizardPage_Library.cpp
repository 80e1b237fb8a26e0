/*
 * Keeps one value, chosen_directory_, in step with a group of radio buttons and a text box. A
 * click on an offered folder, an edit of the text and the folder picker all end in choose, which
 * stores the path and has the wizard ask isComplete again. retranslate rebuilds the offered
 * buttons and works out the checked one from the library root or the earlier choice. apply_choice
 * hands the stored value on without looking at the widgets, so button and value must agree.
 */
#include "desktop/setup/WizardPage_Library.h"

#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/core/Path.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/library/DialogImageLibraryDirectory.h"
#include "desktop/library/FolderIcon.h"
#include "desktop/library/ImageLibrary_Qt.h"
#include "library/storage/IFDFile.h"

namespace {

QString tr_pc(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

// The note, the spacer and the folder label take layout positions 0 to 2; offered buttons go in
// from 3 and push the custom row down.
constexpr int kFirstChoicePosition = 3;

}  // namespace

WizardPage_Library::WizardPage_Library(QWidget* parent) : QWizardPage(parent) {
  setObjectName(QStringLiteral("WizardPage_Library"));
  resize(695, 496);
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  label_note = new QLabel(this);
  label_note->setObjectName(QStringLiteral("label_note"));
  label_note->setStyleSheet(QStringLiteral("font-weight: bold"));
  label_note->setWordWrap(true);
  verticalLayout->addWidget(label_note);
  verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
  label_imageDirectory = new QLabel(this);
  label_imageDirectory->setObjectName(QStringLiteral("label_imageDirectory"));
  verticalLayout->addWidget(label_imageDirectory);
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  radioButton_imageLibrary_custom = new QRadioButton(this);
  radioButton_imageLibrary_custom->setObjectName(QStringLiteral("radioButton_imageLibrary_custom"));
  lineEdit_imageDirectory = new QLineEdit(this);
  lineEdit_imageDirectory->setObjectName(QStringLiteral("lineEdit_imageDirectory"));
  pushButton_imageDirectory = new QPushButton(this);
  pushButton_imageDirectory->setObjectName(QStringLiteral("pushButton_imageDirectory"));
  // The folder drawing is white, to be tinted: on a button it shows only in the folders' colour.
  pushButton_imageDirectory->setIcon(make_tinted_folder_icon(default_folder_icon_color()));
  pushButton_imageDirectory->setIconSize(QSize(32, 24));
  horizontalLayout->addWidget(radioButton_imageLibrary_custom);
  horizontalLayout->addWidget(lineEdit_imageDirectory);
  horizontalLayout->addWidget(pushButton_imageDirectory);
  verticalLayout->addLayout(horizontalLayout);
  verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

  // clicked and textEdited come from the user only, so the setChecked and setText calls in
  // retranslate do not run these handlers.
  connect(radioButton_imageLibrary_custom, &QRadioButton::clicked, this, [this] { choose_custom_text(); });
  // Every edit is taken at once and checks the custom button, so the page
  // always shows what Finish applies.
  connect(lineEdit_imageDirectory, &QLineEdit::textEdited, this, [this] { choose_custom_text(); });
  connect(pushButton_imageDirectory, &QPushButton::clicked, this, [this] { on_pick_directory(); });
  retranslate();
}

bool WizardPage_Library::isComplete() const {
  // Nothing is chosen only while there is neither a library root nor an offered folder; the page
  // then does not block the wizard.
  if (!chosen_directory_) return true;
  // A relative path would be created below whatever the working directory is.
  return !chosen_directory_->empty() && QDir::isAbsolutePath(QString::fromStdString(*chosen_directory_));
}

void WizardPage_Library::retranslate() {
  // Deleting a button also takes it out of the layout, so the insert position can start from the
  // same constant on each call.
  for (QRadioButton* button : choice_buttons_) delete button;
  choice_buttons_.clear();

  setTitle(tr_pc("setup-wizard:library:title"));
  setSubTitle(tr_pc("setup-wizard:library:subtitle"));
  label_note->setText(tr_pc("setup-wizard:library:description"));
  label_imageDirectory->setText(tr_pc("setup-wizard:library:label-image-directory"));
  radioButton_imageLibrary_custom->setText(tr_pc("setup-wizard:library:radio-button:custom-directory"));

  std::optional<std::string> current;
  // A library in a state other than 0 wins over an earlier choice: its root becomes the chosen
  // folder.
  if (ImageLibrary* library = ImageLibrary::get_instance(); library && library->get_state() != 0) {
    current = library->get_root_directory().to_string();
    chosen_directory_ = current;
  }
  // Without a library root the page keeps showing what was chosen before.
  const bool custom_was_chosen = !current && chosen_directory_ && radioButton_imageLibrary_custom->isChecked();
  // Taken before the loop, which may fill chosen_directory_ with the first offer; an empty value
  // here still means that nothing had been chosen.
  const std::optional<std::string> shown = current ? current : chosen_directory_;

  bool matched = false;
  int position = kFirstChoicePosition;
  for (const LibraryDirectoryChoice& choice : image_library_directory_choices()) {
    auto* button = new QRadioButton(QString::fromStdString(choice.label), this);
    verticalLayout->insertWidget(position++, button);
    choice_buttons_.push_back(button);
    if (!chosen_directory_) chosen_directory_ = choice.path;
    // The click handler outlives the list being looped over, so it captures its own copy of the
    // path.
    const std::string path = choice.path;
    connect(button, &QRadioButton::clicked, this, [this, path] { choose(path); });
    // With two offers of the same path the first is checked.
    if (!custom_was_chosen && shown && *shown == choice.path && !matched) {
      button->setChecked(true);
      matched = true;
    }
  }
  // A folder outside the offers, such as a root of /data/pictures, moves to the custom row. If the
  // custom row was already chosen, its text stays as typed.
  if (!matched && !custom_was_chosen) {
    if (!shown) {
      if (!choice_buttons_.empty()) choice_buttons_.front()->setChecked(true);
    } else {
      lineEdit_imageDirectory->setText(QString::fromStdString(*shown));
      radioButton_imageLibrary_custom->setChecked(true);
    }
  }
  emit completeChanged();
}

void WizardPage_Library::choose(const std::string& path) {
  chosen_directory_ = path;
  emit completeChanged();
}

void WizardPage_Library::choose_custom_text() {
  radioButton_imageLibrary_custom->setChecked(true);
  const std::string text = lineEdit_imageDirectory->text().toStdString();
  // An empty text stays an empty string, which isComplete refuses; other text is stored in the
  // form Path gives it.
  choose(text.empty() ? std::string() : Path(text).to_string());
}

void WizardPage_Library::on_pick_directory() {
  const std::optional<Path> picked = pick_image_library_directory(this);
  if (!picked) return;
  lineEdit_imageDirectory->setText(QString::fromStdString(picked->to_string()));
  radioButton_imageLibrary_custom->setChecked(true);
  // setText does not emit textEdited, so the picked folder has to be stored here.
  choose(picked->to_string());
}

bool WizardPage_Library::apply_choice() {
  if (!chosen_directory_) return true;
  return apply_image_library_directory(*chosen_directory_);
}
