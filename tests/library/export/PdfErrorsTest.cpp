#include <gtest/gtest.h>

#include "base/i18n/BuiltinErrorTexts.h"
#include "library/export/VNError_CannotGeneratePdf.h"
#include "library/export/VNError_Export_NoImagesToWrite.h"
#include "support/TestTranslations.h"

namespace PdfErrorsTest {

TEST(PdfErrors, WithCauseLeavesTheOneCause) {
  auto cause = std::make_shared<VNError_Export_NoImagesToWrite>();
  auto error = std::make_shared<VNError_CannotGeneratePdf>();
  error->causes = {std::make_shared<VNError_Export_NoImagesToWrite>(),
                   std::make_shared<VNError_Export_NoImagesToWrite>()};
  auto same = VNError_CannotGeneratePdf::with_cause(error, cause);
  EXPECT_EQ(same, error);
  ASSERT_EQ(error->causes.size(), 1u);
  EXPECT_EQ(error->causes[0], cause);
}

TEST(PdfErrors, EnglishTexts) {
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  auto error = VNError_CannotGeneratePdf::with_cause(std::make_shared<VNError_CannotGeneratePdf>(),
                                                     std::make_shared<VNError_Export_NoImagesToWrite>());
  EXPECT_EQ(error->get_message(), "Cannot generate PDF");
  EXPECT_EQ(error->get_short_message(), "Cannot generate PDF");
  EXPECT_EQ(error->get_full_message(), "Cannot generate PDF\nData to export does not contain any images");
  EXPECT_EQ(VNError_Export_NoImagesToWrite().get_short_message(), "Data to export does not contain any images");
}

}  // namespace PdfErrorsTest
