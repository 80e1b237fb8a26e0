#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/prefs/PrefTopicsTreeModel.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/ShellFixture.h"

namespace pref_topics_tree_model_test {

std::string title(const QModelIndex& index) { return index.data(Qt::DisplayRole).toString().toStdString(); }

// The model as the dialog fills it, with the built-in English titles; the
// pages read the installed preferences.
class DialogTopics : public ::testing::Test, public ShellFixture {
 protected:
  QtDialogPreferences dialog{nullptr};
  PrefTopicsTreeModel& model = *dialog.topics_model();
  QModelIndex top(int row) { return model.index(row, 0); }
};

TEST_F(DialogTopics, RowsAndParentsOfTheSectionTree) {
  struct Row {
    int id;
    int parent_id;  // 0: top level
    int row;
    const char* title;
  };
  const Row rows[] = {
      {4, 0, 0, "Measures"},       {5, 0, 1, "Bluetooth"},
      {6, 0, 2, "Editor"},         {7, 6, 0, "Styling"},
      {8, 6, 1, "Snapping"},       {9, 6, 2, "Drawing tools"},
      {10, 6, 3, "Reference object sizes"},
      {11, 0, 3, "Camera"},        {2, 0, 4, "Export"},
      {14, 2, 0, "Default image export options"},
      {15, 2, 1, "ZIP export"},    {16, 2, 2, "PDF export"},
      {17, 2, 3, "CSV export"},    {18, 0, 5, "User interface"},
      {19, 18, 0, "Initial titles and notes"},
      {3, 0, 6, "Storage"},        {21, 3, 0, "Image library"},
      {22, 3, 1, "Cloud storage"}, {23, 0, 7, "Company"},
      {24, 23, 0, "User management"},
      {25, 0, 8, "Templates and data export"},
  };
  int count = 0;
  for (const Row& r : rows) {
    const QModelIndex index = model.index_of_id(r.id);
    ASSERT_TRUE(index.isValid()) << r.id;
    EXPECT_EQ(index.row(), r.row) << r.id;
    EXPECT_EQ(index.column(), 0) << r.id;
    EXPECT_EQ(title(index), r.title) << r.id;
    EXPECT_EQ(PrefTopicsTreeModel::id_at(index), r.id);
    EXPECT_EQ(PrefTopicsTreeModel::id_at(model.parent(index)), r.parent_id) << r.id;
    EXPECT_EQ(model.parent(index), r.parent_id ? model.index_of_id(r.parent_id) : QModelIndex()) << r.id;
    // Headings too are selectable and enabled.
    EXPECT_EQ(model.flags(index), Qt::ItemIsSelectable | Qt::ItemIsEnabled) << r.id;
    EXPECT_EQ(int(model.flags(index)), 33);
    ++count;
  }
  EXPECT_EQ(count, 21);
  EXPECT_EQ(model.rowCount(), 9);
  const int children[] = {0, 0, 4, 0, 4, 1, 2, 1, 0};
  for (int row = 0; row < 9; ++row) EXPECT_EQ(model.rowCount(top(row)), children[row]) << row;
  EXPECT_EQ(model.index(2, 1), QModelIndex());  // one column: no index in column 1
  EXPECT_EQ(model.columnCount(), 1);
  EXPECT_EQ(model.columnCount(top(2)), 1);
  EXPECT_EQ(model.index(9, 0), QModelIndex());
  EXPECT_EQ(model.index(4, 0, top(2)), QModelIndex());
  EXPECT_EQ(model.index(-1, 0), QModelIndex());
}

TEST_F(DialogTopics, HeaderAndDataServeOnlyTheDisplayRoleOfColumnZero) {
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Section");
  EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
  EXPECT_FALSE(top(0).data(Qt::DecorationRole).isValid());
  EXPECT_FALSE(top(0).data(Qt::ToolTipRole).isValid());
  EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());
  EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
}

TEST_F(DialogTopics, IdsTheTreeDoesNotHoldGiveTheInvalidIndex) {
  for (int id : {0, 1, 12, 13, 20, 26, -4}) EXPECT_FALSE(model.index_of_id(id).isValid()) << id;
}

// Trees from lists other than the dialog's.
TEST(PrefTopicsTree, LevelsNestUnderTheRowBefore) {
  struct Case {
    const char* what;
    std::vector<PrefTopicEntry> topics;
    std::vector<std::string> shape;  // each row as its title behind its parent's titles
  };
  auto e = [](int level, int id, const char* t) { return PrefTopicEntry{level, id, QString::fromLatin1(t)}; };
  const Case cases[] = {
      {"a first entry of level 2 is a top-level row", {e(2, 1, "a"), e(1, 2, "b")}, {"a", "b"}},
      {"level 3 after level 1 is a child of it", {e(1, 1, "a"), e(3, 2, "b"), e(1, 3, "c")}, {"a", "a/b", "c"}},
      {"a smaller level closes the open rows", {e(1, 1, "a"), e(2, 2, "b"), e(3, 3, "c"), e(2, 4, "d")},
       {"a", "a/b", "a/b/c", "a/d"}},
      {"a level below 1 stays at the top", {e(1, 1, "a"), e(0, 2, "b"), e(-3, 3, "c")}, {"a", "b", "c"}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    PrefTopicsTreeModel model(nullptr);
    model.set_topics("H", c.topics);
    std::vector<std::string> shape;
    std::function<void(const QModelIndex&, const std::string&)> walk = [&](const QModelIndex& parent,
                                                                          const std::string& prefix) {
      for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex index = model.index(r, 0, parent);
        shape.push_back(prefix + title(index));
        walk(index, prefix + title(index) + "/");
      }
    };
    walk(QModelIndex(), "");
    EXPECT_EQ(shape, c.shape) << c.what;
  }
}

TEST(PrefTopicsTree, TheFirstOfTwoEqualIdsInPreOrderWinsAndIdZeroIsNotSelectable) {
  PrefTopicsTreeModel model(nullptr);
  model.set_topics("H", {{1, 7, "a"}, {2, 5, "a/x"}, {1, 5, "b"}, {1, 0, "zero"}});
  EXPECT_EQ(title(model.index_of_id(5)), "a/x");
  EXPECT_EQ(PrefTopicsTreeModel::id_at(model.parent(model.index_of_id(5))), 7);
  const QModelIndex zero = model.index(2, 0);
  EXPECT_EQ(title(zero), "zero");
  EXPECT_EQ(model.flags(zero), Qt::NoItemFlags);
  EXPECT_FALSE(model.index_of_id(0).isValid());
  EXPECT_EQ(PrefTopicsTreeModel::find_node(nullptr, 5), nullptr);
}

TEST(PrefTopicsTree, AnEmptyModelHasNoRowsAndNoHeader) {
  PrefTopicsTreeModel model(nullptr);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.index(0, 0), QModelIndex());
  EXPECT_FALSE(model.index_of_id(4).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Horizontal).isValid());
}

TEST(PrefTopicNodes, ChildAndRowOutsideTheChildren) {
  PrefTopicNode root(nullptr, "r", 0);
  root.children.push_back(std::make_unique<PrefTopicNode>(&root, "a", 1));
  PrefTopicNode stray(&root, "s", 2);  // claims a parent that does not list it
  EXPECT_EQ(root.row(), 0);
  EXPECT_EQ(root.child(0)->row(), 0);
  EXPECT_EQ(stray.row(), -1);
  EXPECT_EQ(root.child(1), nullptr);
  EXPECT_EQ(root.child(-1), nullptr);
  EXPECT_EQ(root.child_count(), 1);
}

}  // namespace pref_topics_tree_model_test
