/*
 * Checks the Qt implementation of Environment: instance lookup, system locale, delayed calls and
 * opening a target with the desktop. A target first passes through make_opener_argument, which
 * either refuses it or yields the single argument for the opener; the launcher then starts the
 * program, and a refusal or a failed start goes to the error handler. The tests replace launcher
 * and error handler, so open_with_desktop starts no real program. The default locale and the
 * installed instance are process-wide and are put back after the tests that change them.
 */
#include "base/platform/Environment_Qt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include "support/TestTranslations.h"
#include "base/files/FileErrors.h"
#include "base/platform/VNError_Desktop_CannotOpen.h"
#include "base/platform/VNError_Desktop_UnsupportedTarget.h"
#include "support/QtSpin.h"

namespace {

// The default locale is copied before a test and restored after it, since a changed default would
// leak into later tests of the same process.
class EnvironmentQt : public testing::Test {
 protected:
  void SetUp() override { saved_ = QLocale(); }
  void TearDown() override {
    QLocale::setDefault(saved_);
    Environment::set_instance(nullptr);
  }
  QLocale saved_;
};

// A plain Environment gives a null result although an instance is installed, so callers must
// handle null even after set_instance.
TEST_F(EnvironmentQt, InstanceOnlyWhenAnEnvironmentQtIsInstalled) {
  EXPECT_EQ(Environment_Qt::get_instance(), nullptr);
  Environment::set_instance(std::make_shared<Environment>());
  EXPECT_EQ(Environment_Qt::get_instance(), nullptr);
  auto qt = std::make_shared<Environment_Qt>();
  Environment::set_instance(qt);
  EXPECT_EQ(Environment_Qt::get_instance(), qt);
}

TEST_F(EnvironmentQt, LanguageAndCountryComeFromDefaultLocale) {
  Environment_Qt env;
  QLocale::setDefault(QLocale("de_DE"));
  EXPECT_EQ(env.get_system_language(), "de");
  EXPECT_EQ(env.get_system_country(), "DE");
  env.set_default_qlocale("zh", "TW");
  EXPECT_EQ(env.get_system_language(), "zh");
  EXPECT_EQ(env.get_system_country(), "TW");
  // The C locale has no country, and its language name is the single letter C rather than a
  // two-letter code.
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(env.get_system_language(), "C");
  EXPECT_EQ(env.get_system_country(), "");
}

struct LocaleCase {
  const char* language;
  const char* country;
  QLocale::Language expected_language;
  QLocale::Country expected_country;
};

// EnvironmentQt already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class DefaultLocale : public EnvironmentQt, public testing::WithParamInterface<LocaleCase> {};

TEST_P(DefaultLocale, LooksCodesUpExactly) {
  const LocaleCase& c = GetParam();
  Environment_Qt env;
  // A default that no case expects, so a call that left the locale unchanged fails.
  QLocale::setDefault(QLocale("fr_FR"));
  env.set_default_qlocale(c.language, c.country);
  EXPECT_EQ(QLocale(), QLocale(c.expected_language, c.expected_country));
  EXPECT_EQ(QLocale().language(), c.expected_language);
}

// An unknown country is dropped and the language kept, as for fa with XX. An unknown language
// falls back to English with any country. The lookup respects case, so DE with de counts as
// unknown on both sides.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultLocale,
    testing::Values(LocaleCase{"pt", "BR", QLocale::Portuguese, QLocale::Brazil},
                    LocaleCase{"de", "", QLocale::German, QLocale::AnyCountry},
                    LocaleCase{"zh", "CN", QLocale::Chinese, QLocale::China},
                    LocaleCase{"uk", "", QLocale::Ukrainian, QLocale::AnyCountry},
                    LocaleCase{"fa", "XX", QLocale::Persian, QLocale::AnyCountry},
                    LocaleCase{"xx", "YY", QLocale::English, QLocale::AnyCountry},
                    LocaleCase{"DE", "de", QLocale::English, QLocale::AnyCountry}));

TEST_F(EnvironmentQt, RunLaterRunsFromEventLoopNotInline) {
  Environment_Qt env;
  int calls = 0;
  env.run_later(0, [&] { ++calls; });
  // Still zero even with a delay of 0, because the function waits for the event loop that
  // spin_until runs.
  EXPECT_EQ(calls, 0);
  spin_until([&] { return calls != 0; }, 1000);
  EXPECT_EQ(calls, 1);
}

std::string cwd() { return QDir::currentPath().toStdString(); }

struct TargetCase {
  const char* target;
  bool accepted;
  bool relative;  // expected argument: working directory + "/" + target
};

class OpenerArgument : public testing::TestWithParam<TargetCase> {};

TEST_P(OpenerArgument, OnlyLocalPathsAndWebAddresses) {
  const TargetCase& c = GetParam();
  auto r = Environment_Qt::make_opener_argument(c.target);
  ASSERT_EQ(r.has_value(), c.accepted) << c.target;
  if (!c.accepted) {
    EXPECT_NE(dynamic_cast<const VNError_Desktop_UnsupportedTarget*>(r.get_error().get()), nullptr);
    return;
  }
  // With /work as working directory, the relative target -rf is expected to become /work/-rf.
  const std::string expected = c.relative ? cwd() + "/" + c.target : std::string(c.target);
  EXPECT_EQ(r.value(), expected);
  // A leading dash could be read by the opener as an option, so no accepted argument may start
  // with one.
  EXPECT_NE(r.value()[0], '-');
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenerArgument,
                         testing::Values(TargetCase{"/home/u/logs", true, false},
                                         TargetCase{"/tmp/a b 'c' \"d\" $HOME; rm -rf x", true, false},
                                         TargetCase{"-rf", true, true}, TargetCase{"--help", true, true},
                                         TargetCase{"logs/today", true, true}, TargetCase{"a b$c;d", true, true},
                                         TargetCase{"http://example.com/a?b=1&c=2", true, false},
                                         TargetCase{"HTTPS://example.com/", true, false},
                                         TargetCase{"file:///etc/passwd", false, false},
                                         TargetCase{"javascript:alert(1)", false, false},
                                         TargetCase{"smb://host/share", false, false},
                                         TargetCase{"http:", false, false}, TargetCase{"https:///path", false, false},
                                         TargetCase{"", false, false}));

struct Launch {
  std::string program;
  std::vector<std::string> arguments;
};

class OpenWithDesktop : public testing::Test {
 protected:
  OpenWithDesktop() {
    // launch_succeeds is read when the launch happens, so a test can set it to false after
    // construction.
    env.set_launcher([this](const std::string& p, const std::vector<std::string>& a) {
      launches.push_back({p, a});
      return launch_succeeds;
    });
    env.set_error_handler([this](const VNErrorPtr& e) { errors.push_back(e); });
  }
  Environment_Qt env;
  std::vector<Launch> launches;
  std::vector<VNErrorPtr> errors;
  bool launch_succeeds = true;
};

TEST_F(OpenWithDesktop, TargetIsTheOneUnchangedArgument) {
  // A shell would split or expand these characters; they must reach the opener literally, with no
  // quoting added.
  const std::string target = "/tmp/my \"logs\" $(id); `x` & y";
  env.open_with_desktop(target);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, "xdg-open");
  EXPECT_EQ(launches[0].arguments, std::vector<std::string>{target});
  EXPECT_TRUE(errors.empty());
}

TEST_F(OpenWithDesktop, RefusedTargetIsReportedAndNothingStarts) {
  env.open_with_desktop("file:///etc/shadow");
  EXPECT_TRUE(launches.empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(dynamic_cast<const VNError_Desktop_UnsupportedTarget*>(errors[0].get()), nullptr);
}

TEST_F(OpenWithDesktop, OpenerThatCannotStartIsReported) {
  launch_succeeds = false;
  env.open_with_desktop("/tmp/site photos");
  ASSERT_EQ(launches.size(), 1u);
  ASSERT_EQ(errors.size(), 1u);
  // The user hears which folder stayed closed, and the system's reason.
  auto* error = dynamic_cast<const VNError_Desktop_CannotOpen*>(errors[0].get());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->target, "/tmp/site photos");
  ASSERT_EQ(error->causes.size(), 1u);
  EXPECT_NE(dynamic_cast<const VNError_Files_Errno*>(error->causes[0].get()), nullptr);
}

TEST(StartDetached, ReportsWhetherTheProgramStarted) {
  EXPECT_TRUE(Environment_Qt::start_detached("/bin/true", {"--", "-x"}));
  EXPECT_FALSE(Environment_Qt::start_detached("/nonexistent/opener", {"/tmp"}));
}

}  // namespace
