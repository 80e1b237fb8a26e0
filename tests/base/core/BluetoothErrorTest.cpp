/*
 * Checks that Bluetooth error codes give their English texts through both message getters. The
 * built-in texts are first registered in a pool that lasts for the test, and codes without a text
 * of their own, such as 0, 6 and -1, fall back to one general sentence.
 */
#include <gtest/gtest.h>

#include "base/core/VNError_BluetoothError.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "support/TestTranslations.h"

namespace {

TEST(BluetoothError, EveryCodeHasItsBuiltInText) {
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  const struct {
    int32_t code;
    const char* english;
  } cases[] = {
      {VNError_BluetoothError::NoActiveElement, "no active element"},
      {VNError_BluetoothError::ElementHasNoDimension, "element does not support measurements"},
      {VNError_BluetoothError::DimensionIsReadOnly, "element value is read-only"},
      {VNError_BluetoothError::WrongDimensionUnit, "wrong measurement unit"},
      {VNError_BluetoothError::ElementIsLocked, "element is locked"},
      {0, "Cannot set received Bluetooth value."},
      {6, "Cannot set received Bluetooth value."},
      {-1, "Cannot set received Bluetooth value."},
  };
  for (const auto& c : cases) {
    const VNError_BluetoothError error(c.code);
    EXPECT_EQ(error.get_code(), c.code);
    EXPECT_EQ(error.get_message(), c.english) << c.code;
    // No shorter wording exists, so both getters agree.
    EXPECT_EQ(error.get_short_message(), c.english) << c.code;
  }
}

}  // namespace
