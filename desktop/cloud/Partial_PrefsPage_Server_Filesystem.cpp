/*
 * Edits the directory of a local-folder task. The full path lives in data_directory and the label
 * only displays it, so reading options back never depends on the shortened text. A path comes in
 * from the options or from the chooser, and only the chooser reports it to the owner.
 */
#include "desktop/cloud/Partial_PrefsPage_Server_Filesystem.h"

#include <optional>

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/core/Path.h"
#include "base/i18n/TranslationPool.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "desktop/dialogs/FileDialogs.h"
#include "desktop/widgets/ElidedLabel.h"

namespace {

// Adds the "pc:" prefix, so callers pass the id without it.
QString filesystem_page_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

}  // namespace

Partial_PrefsPage_Server_Filesystem::Partial_PrefsPage_Server_Filesystem(QWidget* parent)
    : QWidget(parent), form(new Form) {
  setObjectName("Partial_PrefsPage_Server_Filesystem");
  resize(452, 289);
  form->verticalLayout = new QVBoxLayout(this);
  form->verticalLayout->setObjectName("verticalLayout");
  form->verticalLayout->setContentsMargins(0, 0, 0, 0);
  form->label_dataDirectory = new QLabel(this);
  form->label_dataDirectory->setObjectName("label_dataDirectory");
  QFont bold = form->label_dataDirectory->font();
  bold.setBold(true);
  bold.setWeight(75);
  form->label_dataDirectory->setFont(bold);
  form->verticalLayout->addWidget(form->label_dataDirectory);
  form->horizontalLayout = new QHBoxLayout();
  form->horizontalLayout->setObjectName("horizontalLayout");
  // A deep directory is shortened in its middle: the page never widens the preferences past the screen.
  form->label_directory = new ElidedLabel(this);
  form->label_directory->setObjectName("label_directory");
  form->label_directory->setElideMode(Qt::ElideMiddle);
  QFont normal = form->label_directory->font();
  normal.setBold(false);
  normal.setWeight(50);
  form->label_directory->setFont(normal);
  // Stretch 1 gives the label the spare width of the row; the button keeps its own size.
  form->horizontalLayout->addWidget(form->label_directory, 1);
  form->button_setDirectory = new QPushButton(this);
  form->button_setDirectory->setObjectName("button_setDirectory");
  form->horizontalLayout->addWidget(form->button_setDirectory);
  form->verticalLayout->addLayout(form->horizontalLayout);
  // Takes up the height left over, so the two rows stay at the top.
  form->verticalLayout->addItem(new QSpacerItem(20, 235, QSizePolicy::Minimum, QSizePolicy::Expanding));

  form->label_dataDirectory->setText(filesystem_page_text("prefs:server-params:filesystem:data-directory"));
  form->button_setDirectory->setText(filesystem_page_text("prefs:server-params:filesystem:data-directory:set"));
  connect(form->button_setDirectory, &QPushButton::clicked, this, [this] { on_set_directory_clicked(); });
}

// Form holds only pointers; the widgets are children of the page and go with QWidget's destructor.
Partial_PrefsPage_Server_Filesystem::~Partial_PrefsPage_Server_Filesystem() { delete form; }

void Partial_PrefsPage_Server_Filesystem::set_server_options(const SyncerServerOptions& options) {
  const auto& own = dynamic_cast<const SyncerServerOptions_Filesystem&>(options);
  // Kept as given next to the label, because get_server_options() returns this string and not the
  // label's text.
  data_directory = own.data_directory;
  form->label_directory->setText(QString::fromStdString(data_directory));
}

void Partial_PrefsPage_Server_Filesystem::get_server_options(SyncerServerOptions& options) {
  auto& own = dynamic_cast<SyncerServerOptions_Filesystem&>(options);
  own.data_directory = data_directory;
}

void Partial_PrefsPage_Server_Filesystem::on_set_directory_clicked() {
  // A cancelled chooser gives no value: the old directory stays and the owner is not told.
  const std::optional<Path> chosen =
      ask_directory_name(this, filesystem_page_text("prefs:server-params:filesystem:target-directory"));
  if (!chosen) return;
  // Must be stored before the owner is notified, because the owner reads it back through
  // get_server_options() during that call.
  data_directory = chosen->to_string();
  form->label_directory->setText(QString::fromStdString(data_directory));
  notify_options_changed();
}
