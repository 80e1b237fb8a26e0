#pragma once
// A line edit that colours its text by how far it reads as a value: black
// for a complete value or an empty field, orange while more input could
// complete it, red when it cannot be a value.

#include <QLineEdit>

class DimensionInputParser;

class LineEditDimension : public QLineEdit {
  Q_OBJECT

 public:
  explicit LineEditDimension(QWidget* parent = nullptr);

  // The parser the text is read with; not owned, the owner keeps it alive
  // and reads the typed value from it. Null shows every text black.
  void set_validator(DimensionInputParser* validator) { validator_ = validator; }
  DimensionInputParser* validator() const { return validator_; }

 private:
  void colour_text(const QString& text);

  DimensionInputParser* validator_ = nullptr;
};
