#pragma once
// A failed Qt network reply: Qt's own error code and text.

#include <QString>

#include "base/core/VNError.h"

class VNError_QtNetworkError : public VNError {
 public:
  VNError_QtNetworkError(int code, const QString& text) : code_(code), text_(text) {}
  // Qt's text unchanged (not translated), or "network error code: N" when it is empty.
  std::string get_message() const override;
  // The reply's QNetworkReply::NetworkError value.
  int get_code() const { return code_; }
  // The reply's error text.
  const QString& get_text() const { return text_; }

 private:
  int code_;
  QString text_;
};
