#include "desktop/prefs/PreferencesPage_ReferenceObjectSizes.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "editcore/units/DimensionInputParser.h"
#include "library/prefs/AppPreferences_Qt.h"

namespace {

QString refsizes_core_text(const char* id) { return QString::fromStdString(translate(id)); }
QString refsizes_desktop_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

// The preferences hold a JSON-backed group of this type.
JsonPrefs_ReferenceObjectSizes& reference_sizes_group() {
  return static_cast<JsonPrefs_ReferenceObjectSizes&>(AppPreferences_Qt::get_instance().reference_object_sizes_prefs());
}

// A typed side: a unit is required, a lone zero allowed, no sign, fractions down to 1/128.
constexpr DimensionInputOptions kRefSizeSideOptions{true, true, false, 128};

QTreeWidgetItem* make_size_row(const ReferenceObjectSize& size) {
  return new QTreeWidgetItem(QStringList{QString::fromStdString(size.get_display_name()),
                                         QString::fromStdString(size.format_width('.')),
                                         QString::fromStdString(size.format_height('.'))});
}

}  // namespace

PreferencesPage_ReferenceObjectSizes::PreferencesPage_ReferenceObjectSizes(QWidget* parent) : QWidget(parent) {
  setObjectName("PreferencesPage_ReferenceObjectSizes");
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName("verticalLayout");
  auto* grid = new QGridLayout();
  grid->setObjectName("gridLayout");
  outer->addLayout(grid);

  tree_ = new QTreeWidget(this);
  tree_->setObjectName("treeWidget");
  tree_->setColumnCount(3);
  auto button = [this](const char* name, const char* id) {
    auto* b = new QPushButton(refsizes_core_text(id), this);
    b->setObjectName(name);
    return b;
  };
  add_ = button("pushButton_add", "ui:list:add-entry");
  remove_ = button("pushButton_remove", "ui:list:remove-entry");
  up_ = button("pushButton_up", "ui:list:move-entry-up");
  down_ = button("pushButton_down", "ui:list:move-entry-down");
  auto label = [this](const char* name, const char* id) {
    auto* l = new QLabel(refsizes_desktop_text(id), this);
    l->setObjectName(name);
    return l;
  };
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
  };
  name_ = edit("lineEdit_name");
  width_ = edit("lineEdit_width");
  height_ = edit("lineEdit_height");
  grid->addWidget(tree_, 0, 0, 5, 4);
  grid->addWidget(add_, 0, 4);
  grid->addWidget(remove_, 1, 4);
  grid->addWidget(up_, 2, 4);
  grid->addWidget(down_, 3, 4);
  grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 4, 3, 1);
  grid->addWidget(label("label_name", "prefs:editor:refsizes:header:name"), 5, 0);
  grid->addWidget(name_, 5, 1, 1, 3);
  grid->addWidget(label("label_width", "prefs:editor:refsizes:header:width"), 6, 0);
  grid->addWidget(width_, 6, 1);
  grid->addWidget(label("label_height", "prefs:editor:refsizes:header:height"), 6, 2);
  grid->addWidget(height_, 6, 3);

  sizes_ = get_reference_object_sizes_prefs().items;
  tree_->setIndentation(0);
  tree_->setHeaderLabels({refsizes_desktop_text("prefs:editor:refsizes:header:name"),
                          refsizes_desktop_text("prefs:editor:refsizes:header:width"),
                          refsizes_desktop_text("prefs:editor:refsizes:header:height")});
  for (const ReferenceObjectSize& size : sizes_) tree_->addTopLevelItem(make_size_row(size));
  current_row_ = -1;
  update_controls();

  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { selection_changed(); });
  connect(add_, &QPushButton::clicked, this, [this] { add(); });
  connect(remove_, &QPushButton::clicked, this, [this] { remove(); });
  connect(up_, &QPushButton::clicked, this, [this] { move_by(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { move_by(1); });
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { name_edited(text); });
  connect(width_, &QLineEdit::textEdited, this, [this](const QString& text) { side_edited(1, text); });
  connect(height_, &QLineEdit::textEdited, this, [this](const QString& text) { side_edited(2, text); });
}

void PreferencesPage_ReferenceObjectSizes::update_controls() {
  const bool selected = current_row_ >= 0 && current_row_ < static_cast<int>(sizes_.size());
  if (!selected) {
    for (QLineEdit* e : {name_, width_, height_}) {
      e->clear();
      e->setEnabled(false);
    }
  } else {
    const ReferenceObjectSize& size = sizes_[static_cast<size_t>(current_row_)];
    name_->setText(QString::fromStdString(size.get_display_name()));
    width_->setText(QString::fromStdString(size.format_width('.')));
    height_->setText(QString::fromStdString(size.format_height('.')));
    for (QLineEdit* e : {name_, width_, height_}) e->setEnabled(true);
  }
  up_->setEnabled(current_row_ > 0);
  down_->setEnabled(current_row_ != -1 && current_row_ < static_cast<int>(sizes_.size()) - 1);
  remove_->setEnabled(current_row_ != -1);
  add_->setEnabled(true);
}

void PreferencesPage_ReferenceObjectSizes::selection_changed() {
  QTreeWidgetItem* item = tree_->currentItem();
  current_row_ = item ? tree_->indexOfTopLevelItem(item) : -1;
  update_controls();
}

void PreferencesPage_ReferenceObjectSizes::add() {
  sizes_.push_back(ReferenceObjectSize::make_user_entry());
  QTreeWidgetItem* row = make_size_row(sizes_.back());
  tree_->addTopLevelItem(row);
  tree_->setCurrentItem(row);
}

void PreferencesPage_ReferenceObjectSizes::remove() {
  int r = current_row_;
  if (r < 0 || r >= static_cast<int>(sizes_.size())) return;
  {
    // While the row goes, the selection handler must not read the entry of the
    // old position.
    const QSignalBlocker blocker(tree_);
    delete tree_->takeTopLevelItem(r);
  }
  for (QLineEdit* e : {name_, width_, height_}) e->clear();
  sizes_.erase(sizes_.begin() + r);
  if (r >= static_cast<int>(sizes_.size())) {
    if (sizes_.empty()) {
      current_row_ = -1;
      update_controls();
      return;
    }
    r -= 1;
  }
  {
    const QSignalBlocker blocker(tree_);
    tree_->setCurrentItem(tree_->topLevelItem(r));
  }
  current_row_ = r;
  update_controls();
}

void PreferencesPage_ReferenceObjectSizes::move_by(int step) {
  const int r = current_row_;
  const int to = r + step;
  if (r < 0 || to < 0 || to >= static_cast<int>(sizes_.size())) return;
  {
    const QSignalBlocker blocker(tree_);
    QTreeWidgetItem* row = tree_->takeTopLevelItem(r);
    tree_->insertTopLevelItem(to, row);
    tree_->setCurrentItem(row);
  }
  ReferenceObjectSize moved = sizes_[static_cast<size_t>(r)];
  sizes_.erase(sizes_.begin() + r);
  sizes_.insert(sizes_.begin() + to, moved);
  current_row_ = to;
  update_controls();
}

void PreferencesPage_ReferenceObjectSizes::name_edited(const QString& text) {
  if (current_row_ < 0 || current_row_ >= static_cast<int>(sizes_.size())) return;
  sizes_[static_cast<size_t>(current_row_)].name = text.toStdString();
  tree_->topLevelItem(current_row_)->setText(0, text);
}

void PreferencesPage_ReferenceObjectSizes::side_edited(int column, const QString& text) {
  if (current_row_ < 0 || current_row_ >= static_cast<int>(sizes_.size())) return;
  DimensionInputParser parser(UnitClass::Length, true, kRefSizeSideOptions);
  parser.add_text(text.toStdString());
  if (parser.get_state() != DimensionInputParser::kComplete) return;
  ReferenceObjectSize& size = sizes_[static_cast<size_t>(current_row_)];
  if (column == 1)
    size.set_width(parser.get_result());
  else
    size.set_height(parser.get_result());
  tree_->topLevelItem(current_row_)->setText(column, text);
}

void PreferencesPage_ReferenceObjectSizes::apply() {
  JsonPrefs_ReferenceObjectSizes& group = reference_sizes_group();
  group.items = sizes_;
  (void)group.save();  // a failure goes to the crash log; the page shows none
}
