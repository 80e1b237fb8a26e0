#include "desktop/prefs/QtDialogPreferences.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/PreferencesPage.h"
#include "desktop/prefs/PrefTopicsTreeModel.h"
#include "desktop/prefs/PreferencesPageTable.h"
#include "library/prefs/AppPreferences.h"

namespace {

QString desktop_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

struct TopicRow {
  int32_t level;
  int32_t id;
  const char* title;
};

// The tree in its order; ids 2 and 3 are the headings of groups.
const TopicRow kTopicRows[] = {
    {1, 4, "prefs:section:measures"},
    {1, 5, "prefs:section:bluetooth"},
    {1, 6, "prefs:section:editor"},
    {2, 7, "prefs:section:editor:styling"},
    {2, 8, "prefs:section:editor:snapping"},
    {2, 9, "prefs:section:editor:drawing-tools"},
    {2, 10, "prefs:section:editor:reference-object-sizes"},
    {1, 11, "prefs:section:camera"},
    {1, 2, "prefs:section:export"},
    {2, 14, "prefs:section:export:default-image-export-options"},
    {2, 15, "prefs:section:export:zip"},
    {2, 16, "prefs:section:export:pdf"},
    {2, 17, "prefs:section:export:csv"},
    {1, 18, "prefs:section:user-interface"},
    {2, 19, "prefs:section:user-interface:initial-texts"},
    {1, 3, "prefs:section:storage"},
    {2, 21, "prefs:section:storage:image-library"},
    {2, 22, "prefs:section:storage:cloud-storage"},
    {1, 23, "prefs:section:company"},
    {2, 24, "prefs:section:company:users"},
    {1, 25, "prefs:section:templates"},
};

bool is_heading(int32_t id) { return id >= 1 && id <= 3; }

}  // namespace

QtDialogPreferences::QtDialogPreferences(QWidget* parent) : QDialog(parent) {
  build_form();
  for (const PreferencesSection& section : PreferencesPageTable::sections()) {
    if (!section.make) continue;
    QWidget* page = section.make();
    if (!page) continue;
    page->setObjectName(QString::fromLatin1(section.object_name));
    stack_->addWidget(page);
    pages_[section.id] = page;
  }
  empty_page_ = new QWidget;
  stack_->addWidget(empty_page_);
  setWindowTitle(desktop_text("prefs:dialog:title"));
  fill_topics();
  show_section(4);
}

QtDialogPreferences::~QtDialogPreferences() = default;

void QtDialogPreferences::build_form() {
  setObjectName("QtDialogPreferences");
  resize(881, 468);
  if (QIcon::hasThemeIcon("preferences-other")) setWindowIcon(QIcon::fromTheme("preferences-other"));
  auto* outer = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  tree_ = new QTreeView(this);
  tree_->setObjectName("treeView_topics");
  tree_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  stack_ = new QStackedWidget(this);
  stack_->setObjectName("stackedWidget");
  row->addWidget(tree_);
  row->addWidget(stack_);
  outer->addLayout(row);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttons_->setObjectName("buttonBox");
  outer->addWidget(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void QtDialogPreferences::fill_topics() {
  model_ = new PrefTopicsTreeModel(this);
  std::vector<PrefTopicEntry> topics;
  for (const TopicRow& row : kTopicRows) topics.push_back({row.level, row.id, desktop_text(row.title)});
  model_->set_topics(desktop_text("prefs:sections:title"), topics);
  tree_->setModel(model_);
  tree_->expandAll();
  // As wide as its longest title in the language shown, beside a scroll bar
  // when a short dialog needs one: the view's own width cut longer ones.
  const QAbstractItemView& view = *tree_;  // where the hint is public
  tree_->setMinimumWidth(view.sizeHintForColumn(0) + 2 * tree_->frameWidth() +
                         tree_->verticalScrollBar()->sizeHint().width());
  // The page follows the current row, however it moved (a click, the arrow
  // keys): a setting is never changed on a page other than the one
  // highlighted. A click or activation of the row already current switches
  // once: the second call finds the section shown.
  auto pick = [this](const QModelIndex& index) { show_section(PrefTopicsTreeModel::id_at(index)); };
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (const int32_t id = PrefTopicsTreeModel::id_at(current)) switch_to_page(id);
          });
  connect(tree_, &QTreeView::activated, this, pick);
  connect(tree_, &QTreeView::clicked, this, pick);
}

QWidget* QtDialogPreferences::page_of(int32_t id) const {
  auto it = pages_.find(id);
  return it == pages_.end() ? nullptr : it->second;
}

void QtDialogPreferences::show_section(int32_t id) {
  const QModelIndex index = model_->index_of_id(id);
  if (!index.isValid()) return;
  tree_->setCurrentIndex(index);
  switch_to_page(id);
}

void QtDialogPreferences::switch_to_page(int32_t id) {
  if (id == section_) return;
  if (page_) page_->apply();
  if (QWidget* page = page_of(id)) {
    stack_->setCurrentWidget(page);
    page_ = dynamic_cast<PreferencesPage*>(page);
  } else if (is_heading(id) || PreferencesPageTable::find(id)) {
    stack_->setCurrentWidget(empty_page_);
    page_ = nullptr;
  } else {
    // Not a section: what was shown stays, already applied.
    return;
  }
  section_ = id;
}

void QtDialogPreferences::done(int result) {
  QDialog::done(result);
  if (result != QDialog::Accepted) return;
  if (page_) page_->apply();
  if (AppPreferences* prefs = AppPreferences::get_instance()) prefs->save();
}

void QtDialogPreferences::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The tree has activated its row already and passes the key on.
  if (enter && event->modifiers() == Qt::NoModifier && tree_->hasFocus()) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
