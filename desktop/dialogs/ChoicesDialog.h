#pragma once
// Asks the user for one of several options: a title, one radio button per
// option, OK and Cancel. OK reports the option that is on through
// option_selected; with none on, or on Cancel, nothing is reported. Modal,
// GUI thread only.

#include <string>
#include <vector>

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;

class ChoicesDialog : public QDialog {
  Q_OBJECT

 public:
  // title and options in UTF-8; the option at preselected (counted from 0)
  // starts on, none for an index outside the list.
  ChoicesDialog(QWidget* parent, const std::string& title, const std::vector<std::string>& options,
                int preselected);

  // The index of the option confirmed with OK; -1 until one is.
  int confirmed_index() const { return confirmed_; }
  // The radio buttons, in the order of the options.
  const std::vector<QRadioButton*>& radio_buttons() const { return buttons_; }
  QDialogButtonBox* button_box() const { return button_box_; }

 signals:
  // The index of the option that was on when OK was pressed.
  void option_selected(int index);

 private:
  void on_confirmed();

  int confirmed_ = -1;
  QLabel* title_label_;
  QVBoxLayout* radio_layout_;
  QDialogButtonBox* button_box_;
  std::vector<QRadioButton*> buttons_;
};
