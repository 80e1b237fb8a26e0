#pragma once
// Asks for the offset a closed rounded polyline is expanded by (a length
// with its unit; negative shrinks it) and applies it as one undo step. An
// offset the element refuses shows a warning and keeps the dialog open.

#include <memory>

#include <QDialog>

class DimensionInputParser;
class GRoundedPolyline;
class LineEditDimension;
class QDialogButtonBox;

class DialogRoundedPolylineExpansion : public QDialog {
  Q_OBJECT

 public:
  DialogRoundedPolylineExpansion(const std::shared_ptr<GRoundedPolyline>& element, QWidget* parent);
  ~DialogRoundedPolylineExpansion() override;

  // Applies a valid offset and closes the dialog accepted; else warns and stays open.
  void on_accept();

  LineEditDimension* field() const { return field_; }
  QDialogButtonBox* buttons() const { return buttons_; }

 private:
  // OK only for a complete length that is a finite number.
  void update_ok(const QString& text);

  std::shared_ptr<GRoundedPolyline> element_;
  std::unique_ptr<DimensionInputParser> validator_;
  LineEditDimension* field_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};
