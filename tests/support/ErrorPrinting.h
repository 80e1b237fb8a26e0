#pragma once
// Lets a failing assertion on an error or a result print the error's message
// and its causes instead of a pointer's bytes: each as a user reads it, with
// its arguments, and its message id. It is part of every test program's
// precompiled header, so gtest finds it wherever an error is compared.

#include <ostream>

#include <gtest/gtest.h>

#include "base/core/VNError.h"
#include "base/core/VNResult.h"

// Makes the program's built-in English texts the ones a failure prints while
// no test or program installed texts of its own (the test mains call it). The
// tests themselves keep seeing message ids.
void install_builtin_failure_texts();

// "(no error)" for an empty pointer, else the message and each first cause on
// a line, each in the installed texts (or the built-in ones) with its message
// id after it in brackets where the two differ.
void PrintTo(const VNErrorPtr& error, std::ostream* os);

// A result's value through gtest's own printer, or its error as above.
template <typename T>
void PrintTo(const VNResult<T>& result, std::ostream* os) {
  if (result.get_error()) {
    PrintTo(result.get_error(), os);
  } else if (result.has_value()) {
    *os << "value " << ::testing::PrintToString(result.value());
  } else {
    *os << "(no value)";
  }
}

// A void result: success or its error.
inline void PrintTo(const VNResult<void>& result, std::ostream* os) {
  if (result.get_error()) {
    PrintTo(result.get_error(), os);
  } else {
    *os << "(success)";
  }
}
