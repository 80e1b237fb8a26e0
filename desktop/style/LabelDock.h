#pragma once
// The label dock: the text style page of one label of the active element.
// It owns the page only. GUI thread only.

#include <memory>

#include <QWidget>

class EditCore;
class GElement;
class QVBoxLayout;
class StylePage_Label_Text;

class LabelDock : public QWidget {
 public:
  explicit LabelDock(QWidget* parent);

  // Shows label label_index of element of core. No such label (or no
  // element, -1): the dock clears when core is the shown document, else
  // nothing changes.
  void set_element(EditCore* core, std::shared_ptr<GElement> element, int label_index);

  EditCore* get_core() const { return core_; }
  const std::shared_ptr<GElement>& get_element() const { return element_; }
  // The shown label's index; -1 while none is shown.
  int get_label_index() const { return label_index_; }
  StylePage_Label_Text* get_page() const { return page_; }

 private:
  void remove_page();

  QVBoxLayout* layout_ = nullptr;
  StylePage_Label_Text* page_ = nullptr;
  EditCore* core_ = nullptr;
  std::shared_ptr<GElement> element_;
  int label_index_ = -1;
};
