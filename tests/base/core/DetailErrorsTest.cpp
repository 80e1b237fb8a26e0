/*
 * Tests errors that carry a detail text, checking how the detail reaches the long and the short
 * message through the translation texts. Each case runs the same steps in one pool: the built-in
 * text comes first, then a short text is added and the same error object is asked again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/core/VNError_InternalError.h"
#include "base/core/VNError_ParseError.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "base/network/VNError_QtNetworkSslError.h"
#include "support/TestTranslations.h"

namespace {

struct DetailCase {
  const char* name;
  // Builds the error from a detail text, so one test body can serve classes with different types.
  std::function<std::shared_ptr<VNError>(const std::string&)> make;
  const char* id;
  const char* english;  // the built-in text, or null when there is none
};

class DetailErrors : public testing::TestWithParam<DetailCase> {};

TEST_P(DetailErrors, MessageAndShortMessageCarryTheDetail) {
  const DetailCase& c = GetParam();
  ScopedTranslationPool pool;
  register_core_texts(pool.pool());
  // Made once and kept while texts are added below, which shows that messages are looked up when
  // asked for and not fixed at construction.
  auto error = c.make("cannot parse internal ElementPrototypes JSON");
  if (c.english) {
    EXPECT_EQ(error->get_message(), replace_first_placeholder(c.english, "cannot parse internal ElementPrototypes JSON"));
  } else {
    // No built-in text: the identifier shows until a catalogue has one.
    EXPECT_EQ(error->get_message(), c.id);
  }
  // Without a text under the identifier plus "-short", the short message falls back to the long
  // one.
  EXPECT_EQ(error->get_short_message(), error->get_message());
  // For the first case this adds "error:InternalError-short", and the detail then replaces the
  // braces in the new text.
  pool.add((std::string(c.id) + "-short").c_str(), "Short: {}");
  EXPECT_EQ(error->get_short_message(), "Short: cannot parse internal ElementPrototypes JSON");
  if (!c.english) {
    pool.add(c.id, "Long: {}!");
    EXPECT_EQ(c.make("x")->get_message(), "Long: x!");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Classes, DetailErrors,
    testing::Values(DetailCase{"InternalError",
                               [](const std::string& d) { return std::make_shared<VNError_InternalError>(d); },
                               "error:InternalError", "Internal error: {}."},
                    DetailCase{"ParseError",
                               [](const std::string& d) { return std::make_shared<VNError_ParseError>(d); },
                               "error:ParseError", "Parse error: {}"},
                    DetailCase{"QtNetworkSslError",
                               [](const std::string& d) { return std::make_shared<VNError_QtNetworkSslError>(d); },
                               "error:QtNetworkSslError", "Secure connection failed: {}."}),
    [](const testing::TestParamInfo<DetailCase>& i) { return std::string(i.param.name); });

}  // namespace
