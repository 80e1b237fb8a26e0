#include "desktop/dialogs/AboutDialog.h"

#include <cstring>

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "base/core/AppConfig.h"
#include "base/i18n/BuiltinDesktopTexts.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/Dialog_ShowLicenses.h"
#include "desktop/update/DownloadLink.h"
#include "desktop/update/UpdateInfo.h"

namespace {

QString text_of(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

std::optional<std::string> formatted(const std::string& text, const std::string& arg) {
  try {
    return fmt::format(fmt::runtime(text), arg);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string builtin_english(const char* id) {
  for (const auto& row : get_desktop_text_table())
    if (std::strcmp(row.id, id) == 0) return row.english;
  return std::string();
}

QLabel* label_named(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

std::string format_about_text(const char* id, const std::string& arg) {
  if (auto text = formatted(translate(std::string("pc:") + id), arg)) return *text;
  if (auto text = formatted(builtin_english(id), arg)) return *text;
  return arg;
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutDialog"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(455, 304);
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName(QStringLiteral("verticalLayout_2"));
  auto* inner = new QVBoxLayout();
  inner->setObjectName(QStringLiteral("verticalLayout"));
  auto* form = new QFormLayout();
  form->setObjectName(QStringLiteral("formLayout"));
  QLabel* version_caption = label_named("label_version", this);
  QLabel* version = label_named("labelVersion", this);
  QLabel* stable_caption = label_named("label_stableVersion_text", this);
  QLabel* stable = label_named("label_stableVersion", this);
  QLabel* beta_caption = label_named("label_betaVersion_text", this);
  QLabel* beta = label_named("label_betaVersion", this);
  QLabel* alpha_caption = label_named("label_alphaVersion_text", this);
  QLabel* alpha = label_named("label_alphaVersion", this);
  form->addRow(version_caption, version);
  form->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
  form->addRow(stable_caption, stable);
  form->addRow(beta_caption, beta);
  form->addRow(alpha_caption, alpha);
  inner->addLayout(form);
  outer->addLayout(inner);
  outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  outer->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
  auto* row = new QHBoxLayout();
  row->setObjectName(QStringLiteral("horizontalLayout"));
  auto* show_licenses = new QPushButton(this);
  show_licenses->setObjectName(QStringLiteral("button_showLicenses"));
  auto* open_upgrade_page = new QPushButton(this);
  open_upgrade_page->setObjectName(QStringLiteral("button_openUpgradePage"));
  open_upgrade_page->setEnabled(false);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
  buttons->setObjectName(QStringLiteral("buttonBox"));
  row->addWidget(show_licenses);
  row->addWidget(open_upgrade_page);
  row->addWidget(buttons);
  outer->addLayout(row);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  version_caption->setText(text_of("about-dialog:version"));
  stable_caption->setText(text_of("about-dialog:stable-version"));
  beta_caption->setText(text_of("about-dialog:beta-version"));
  alpha_caption->setText(text_of("about-dialog:alpha-version"));
  show_licenses->setText(text_of("about-dialog:button:show-licenses"));
  open_upgrade_page->setText(text_of("about-dialog:button:open-upgrade-webpage"));
  const std::string product = app_config ? app_config->product_name : std::string("Vindral");
  setWindowTitle(QString::fromStdString(format_about_text("about-dialog:title", product)));
  version->setText(QString::fromStdString(get_version_string()));

  const std::shared_ptr<UpdateInfo> info = current_update_info();
  if (!info) {
    for (QLabel* label : {stable, beta, alpha}) label->setText(QStringLiteral("?"));
  } else {
    fill_channel_label(info->release_for_channel(UpdateChannel_stable), stable);
    fill_channel_label(info->release_for_channel(UpdateChannel_beta), beta);
    fill_channel_label(info->release_for_channel(UpdateChannel_alpha), alpha);
  }
  connect(show_licenses, &QPushButton::clicked, this, [] { on_show_licenses_clicked(); });
  if (info) {
    const std::optional<ReleaseInfo> newest = info->newest_release(UpdateChannel_alpha);
    if (const std::optional<QUrl> page = safe_download_url(newest ? newest->download_page_url : std::nullopt)) {
      open_upgrade_page->setEnabled(true);
      connect(open_upgrade_page, &QPushButton::clicked, this, [url = *page] { on_download_page_clicked(url); });
    }
  }
  resize(0, 0);
}

void AboutDialog::fill_channel_label(const std::optional<ReleaseInfo>& release, QLabel* label) {
  if (!release) {
    label->setText(QStringLiteral("---"));
    return;
  }
  const unsigned running = get_version_number();
  const std::string name = "v" + release->version_name;
  if (running < release->version_code) {
    // Everything from the downloaded document is escaped in the rich text.
    std::string text = format_about_text("about-dialog:text:upgrade-version-NUM-is-available",
                                         QString::fromStdString(name).toHtmlEscaped().toStdString());
    if (const auto page = safe_download_url(release->download_page_url)) {
      text += " " + format_about_text("about-dialog:text:open-download-page", html_href(*page).toStdString());
    } else if (const auto installer = safe_download_url(release->download_installer_url)) {
      text += " " + format_about_text("about-dialog:text:download-from-link", html_href(*installer).toStdString());
    }
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                   Qt::LinksAccessibleByKeyboard);
    label->setOpenExternalLinks(true);
    label->setText(QString::fromStdString(text));
    return;
  }
  label->setTextFormat(Qt::PlainText);
  if (running == release->version_code) {
    label->setText(QString::fromStdString(format_about_text("about-dialog:text:version-NUM-is-latest-version", name)));
  } else {
    label->setText(QString::fromStdString(name));
  }
}

void AboutDialog::on_show_licenses_clicked() {
  Dialog_ShowLicenses dialog(nullptr);
  dialog.exec();
}

void AboutDialog::on_download_page_clicked(const QUrl& url) { QDesktopServices::openUrl(url); }
