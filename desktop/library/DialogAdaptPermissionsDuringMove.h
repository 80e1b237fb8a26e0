#pragma once
// Asks how the access lists of moved entries follow the target folder's
// list: replace them, add the folder's users, or keep them. There is only
// OK; closing it otherwise keeps the choice that is checked.

#include <memory>

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QRadioButton;

class DialogAdaptPermissionsDuringMove : public QDialog {
  Q_OBJECT
 public:
  // Starts with "replace" checked.
  explicit DialogAdaptPermissionsDuringMove(QWidget* parent);
  ~DialogAdaptPermissionsDuringMove() override;

  // The checked choice as an AdaptAccessMode value: 0 keep, 2 add, else 1 replace.
  int get_choice() const;

 private:
  struct Form {
    QLabel* label_message = nullptr;
    QRadioButton* radioButton_replace = nullptr;
    QRadioButton* radioButton_add = nullptr;
    QRadioButton* radioButton_keep = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };
  std::unique_ptr<Form> form_;
};
