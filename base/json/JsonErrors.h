#pragma once
// Errors of JSON reading: the text did not parse, or a reader met problems.

#include <string>
#include <utility>

#include "base/core/VNError.h"

// The whole-document error of a JsonParser; its causes list the problems.
class VNError_JsonParseError : public VNError {
 public:
  std::string get_message() const override;
};

// One recorded problem: its node path and what went wrong.
class VNError_JsonParseError_Detail : public VNError {
 public:
  explicit VNError_JsonParseError_Detail(std::string text) : text(std::move(text)) {}
  std::string get_message() const override;
  std::string get_short_message() const override;
  std::string text;
};

// The JSON library's own description of a text that does not parse.
class VNError_NLohmann_JsonParseError : public VNError {
 public:
  explicit VNError_NLohmann_JsonParseError(std::string description) : description(std::move(description)) {}
  std::string get_message() const override;
  std::string get_short_message() const override;
  std::string description;
};
