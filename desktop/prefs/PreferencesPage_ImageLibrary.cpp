#include "desktop/prefs/PreferencesPage_ImageLibrary.h"

#include <cstdlib>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "base/i18n/TranslationPool.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/library/DialogImageLibraryDirectory.h"
#include "desktop/library/ImageLibrary_Qt.h"
#include "desktop/widgets/ElidedLabel.h"
#include "library/prefs/AppPreferences.h"
#include "library/storage/ImageLibrary.h"

// "Keep for one week" is a week of minutes, between the day and the month.
const std::vector<int32_t> purge_interval_minutes = {0, 60, 1440, 10080, 44640, 527040, 525600000};

namespace {

QString library_page_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

}  // namespace

PreferencesPage_ImageLibrary::PreferencesPage_ImageLibrary(QWidget* parent) : QWidget(parent) {
  auto* form = new QFormLayout(this);
  auto* root_row = new QHBoxLayout;
  directory_ = new ElidedLabel(this);
  directory_->setObjectName("label_rootDirectory");
  set_ = new QPushButton(library_page_text("prefs:library:root-directory:set-button"), this);
  set_->setObjectName("pushButton_setRootDirectory");
  root_row->addWidget(directory_, 1);
  root_row->addWidget(set_);
  form->addRow(library_page_text("prefs:library:root-directory"), root_row);
  delay_ = new QComboBox(this);
  delay_->setObjectName("comboBox_purgeInterval");
  for (const char* id : {"prefs:library:purge-interval:dont-keep", "prefs:library:purge-interval:one-hour",
                         "prefs:library:purge-interval:one-day", "prefs:library:purge-interval:one-week",
                         "prefs:library:purge-interval:one-month", "prefs:library:purge-interval:one-year",
                         "prefs:library:purge-interval:forever"})
    delay_->addItem(library_page_text(id));
  form->addRow(library_page_text("prefs:library:purge-interval"), delay_);
  auto* purge_row = new QHBoxLayout;
  purge_row->addStretch(1);
  purge_ = new QPushButton(library_page_text("prefs:library:purge-now-button"), this);
  purge_->setObjectName("pushButton_purgeNow");
  purge_row->addWidget(purge_);
  form->addRow(new QWidget(this), purge_row);

  directory_->setElideMode(Qt::ElideLeft);
  update_root_directory_label();
  connect(set_, &QPushButton::clicked, this, [this] { on_set_directory_clicked(); });
  connect(purge_, &QPushButton::clicked, this, [this] { on_purge_now_clicked(); });
  connect(delay_, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int index) { on_purge_interval_changed(index); });

  // The nearest item, the earlier one on a tie; a delay that matches none is snapped at once.
  const int64_t stored = AppPreferences::get_instance() ? AppPreferences::get_instance()->purge_delay_minutes
                                                        : kDefaultPurgeDelayMinutes;
  size_t nearest = 0;
  for (size_t i = 1; i < purge_interval_minutes.size(); ++i)
    if (std::llabs(purge_interval_minutes[i] - stored) < std::llabs(purge_interval_minutes[nearest] - stored))
      nearest = i;
  delay_->setCurrentIndex(static_cast<int>(nearest));
}

void PreferencesPage_ImageLibrary::on_purge_interval_changed(int index) {
  AppPreferences* prefs = AppPreferences::get_instance();
  if (!prefs || index < 0 || index >= static_cast<int>(purge_interval_minutes.size())) return;
  prefs->purge_delay_minutes = purge_interval_minutes[static_cast<size_t>(index)];
}

void PreferencesPage_ImageLibrary::apply() {
  on_purge_interval_changed(delay_->currentIndex());
  if (AppPreferences* prefs = AppPreferences::get_instance()) prefs->save();
}

void PreferencesPage_ImageLibrary::update_root_directory_label() {
  AppPreferences* prefs = AppPreferences::get_instance();
  if (!prefs || !prefs->data_root_directory_is_set) {
    directory_->setText(library_page_text("prefs:library:root-directory:undefined"));
    return;
  }
  directory_->setText(QString::fromStdString(prefs->data_root_directory.to_string()));
  // Only a probe: anything open below the root (an editor, a sync, a render) keeps the root where it is.
  std::shared_ptr<VNLock> probe = DataLocker::get_instance().lock(prefs->data_root_directory, LockMode::Exclusive,
                                                                  true, "lock:set-library-root");
  if (!probe->is_held()) set_->setEnabled(false);
}

void PreferencesPage_ImageLibrary::on_set_directory_clicked() {
  const std::optional<Path> chosen = pick_image_library_directory(this);
  if (!chosen) return;
  auto* library = dynamic_cast<ImageLibrary_Qt*>(ImageLibrary::get_instance());
  if (!library) return;
  if (VNErrorPtr error = library->set_root_directory(chosen->to_string())) {
    show_error_dialog(error, QString());
    return;
  }
  AppPreferences* prefs = AppPreferences::get_instance();
  if (!prefs) return;
  if (!prefs->data_root_directory_is_set || prefs->data_root_directory != *chosen) {
    prefs->data_root_directory = *chosen;
    prefs->data_root_directory_is_set = true;
  }
  prefs->save();
  update_root_directory_label();
}

void PreferencesPage_ImageLibrary::on_purge_now_clicked() {
  ImageLibrary* library = ImageLibrary::get_instance();
  if (!library) return;
  if (VNErrorPtr error = library->purge_deleted_entries(0)) show_error_dialog(error, QString());
}
