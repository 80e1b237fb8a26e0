/*
 * Pins down the program's version number, platform names, application record and core settings.
 * The version number and the published core settings pointer are shared by the whole process, and
 * two tests change environment variables, so each of these tests puts back what it found or the
 * built-in value. The address parsers are first tested alone on many texts, then through
 * init_application_config, which reads the environment when it is called.
 */
#include "base/core/AppConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/core/CoreConfig.h"

namespace {

// Restores the built-in version number whatever a test stored.
class VersionNumber : public ::testing::Test {
 protected:
  // Storing 0 selects the built-in number again. Without this the last number stored would stay
  // for later tests of the same process.
  void TearDown() override { set_version_number(0); }
};

// A packed number and the parts expected from it. Read from the right it holds one digit of build,
// two of patch, three of minor and then the major: 1020151 is 1, 020, 15, 1.
struct VersionCase {
  unsigned number;
  unsigned major, minor, patch, build;
  const char* text;
};

// Deriving from the fixture gives every parameter its own TearDown, so no case sees the number of
// the one before.
class VersionParts : public VersionNumber, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionParts, SplitsDigitsAndFormats) {
  const VersionCase& c = GetParam();
  set_version_number(c.number);
  // 0 is the one number that does not come back as stored.
  EXPECT_EQ(get_version_number(), c.number == 0 ? 1000030u : c.number);
  EXPECT_EQ(get_version_major(), c.major);
  EXPECT_EQ(get_version_minor(), c.minor);
  EXPECT_EQ(get_version_patch(), c.patch);
  EXPECT_EQ(get_version_build(), c.build);
  EXPECT_EQ(get_version_string(), c.text);
}

// The text ends in the build digit only when that is not 0. In the last case 301002000 splits into
// 301, 002, 00, 0, and 301 keeps its last two digits, 01.
INSTANTIATE_TEST_SUITE_P(Numbers, VersionParts,
                         ::testing::Values(VersionCase{0, 1, 0, 3, 0, "v1.0.3"},
                                           VersionCase{1000030, 1, 0, 3, 0, "v1.0.3"},
                                           VersionCase{1020151, 1, 20, 15, 1, "v1.20.15-1"},
                                           VersionCase{99999999, 99, 999, 99, 9, "v99.999.99-9"},
                                           VersionCase{12345670, 12, 345, 67, 0, "v12.345.67"},
                                           // digits above the major's two are dropped
                                           VersionCase{301002000, 1, 2, 0, 0, "v1.2.0"}));

TEST_F(VersionNumber, ZeroReturnsToBuiltInNumber) {
  set_version_number(2000010);
  EXPECT_EQ(get_version_number(), 2000010u);
  set_version_number(0);
  EXPECT_EQ(get_version_number(), 1000030u);
  EXPECT_EQ(get_version_string(), "v1.0.3");
}

// Holds on a Linux build only. The second check ties the number of the current system to the name
// table, so the two cannot drift apart.
TEST(Platform, NameAndOsKind) {
  EXPECT_EQ(get_platform_name(false), "Linux");
  EXPECT_EQ(get_platform_name(true), "linux");
  EXPECT_EQ(get_current_os(), 4);
  EXPECT_EQ(name_table_lookup(os_kind_names(), get_current_os()), "linux");
}

// Points at a table instead of copying it, so the tables must still exist when the tests run,
// after the cases were made.
struct TableCase {
  const std::map<int, std::string>* table;
  int number;
  const char* name;
};

class NameTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(NameTables, LookupByNumber) {
  EXPECT_EQ(name_table_lookup(*GetParam().table, GetParam().number), GetParam().name);
}

// Covers both ends of each table and the numbers just outside. The system table has an entry for
// 0, the client table starts at 1.
INSTANTIATE_TEST_SUITE_P(
    Entries, NameTables,
    ::testing::Values(TableCase{&client_kind_names(), 1, "android"}, TableCase{&client_kind_names(), 2, "desktop"},
                      TableCase{&client_kind_names(), 3, "ios"}, TableCase{&client_kind_names(), 0, ""},
                      TableCase{&client_kind_names(), 4, ""}, TableCase{&os_kind_names(), 0, "unknown"},
                      TableCase{&os_kind_names(), 1, "android"}, TableCase{&os_kind_names(), 2, "ios"},
                      TableCase{&os_kind_names(), 3, "windows"}, TableCase{&os_kind_names(), 5, "macos"},
                      TableCase{&os_kind_names(), 6, ""}, TableCase{&os_kind_names(), -1, ""}));

TEST(ApplicationConfig, DefaultsFilledAndCoreLeftAlone) {
  CoreConfig core;
  core.brand = "other";
  core.tools = {1};
  AppConfig app;
  // One size the defaults also fill and one they do not: 72 must be overwritten and 16 kept, which
  // leaves two entries in all.
  app.icon_paths[72] = "old";
  app.icon_paths[16] = "small";
  init_application_config(core, app);

  EXPECT_EQ(app.product_name, "Vindral");
  EXPECT_EQ(app.title_banner, ":/images/app_title_banner.jpg");
  EXPECT_EQ(app.icon_paths.size(), 2u);
  EXPECT_EQ(app.icon_paths[72], ":icons/app/icon-72x72.png");
  EXPECT_EQ(app.icon_paths[16], "small");
  // No vendor server exists: the build's address is empty unless one is configured.
  if (std::getenv("VINDRAL_VERSION_CHECK_URL") == nullptr) EXPECT_FALSE(app.version_check_url.has_value());

  EXPECT_EQ(core.brand, "other");
  EXPECT_EQ(core.tools, std::vector<int32_t>{1});
}

struct AddressCase {
  const char* text;
  const char* taken;  // the address taken, nullptr for none
};

class VersionCheckAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(VersionCheckAddress, OnlyHttpsWithAHost) {
  // The result is an optional address, so a refused text is told apart from an address without any
  // content.
  const auto url = version_check_url_from_text(GetParam().text);
  if (GetParam().taken) {
    ASSERT_TRUE(url.has_value()) << GetParam().text;
    EXPECT_EQ(url->toString().toStdString(), GetParam().taken);
  } else {
    EXPECT_FALSE(url.has_value()) << GetParam().text;
  }
}

// Accepted addresses come back with scheme and host in lower case. Refused are other schemes, a
// missing scheme, a missing host (also with three slashes) and a space in the host.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionCheckAddress,
    ::testing::Values(AddressCase{"", nullptr},
                      AddressCase{"https://updates.example.test/version/vindral.json",
                                  "https://updates.example.test/version/vindral.json"},
                      AddressCase{"https://127.0.0.1:4443/version/vindral.json", "https://127.0.0.1:4443/version/vindral.json"},
                      AddressCase{"HTTPS://Example.test/v.json", "https://example.test/v.json"},
                      AddressCase{"http://example.test/version/vindral.json", nullptr},
                      AddressCase{"file:///version/vindral.json", nullptr}, AddressCase{"https:///vindral.json", nullptr},
                      AddressCase{"https:vindral.json", nullptr}, AddressCase{"example.test/vindral.json", nullptr},
                      AddressCase{"https://exa mple.test/v.json", nullptr},
                      AddressCase{"javascript:alert(1)", nullptr}));

// The environment's address wins over the build's, also when it is empty.
TEST(ApplicationConfig, AddressFromTheEnvironment) {
  // taken says whether an address is expected; an accepted one must come back exactly as value has
  // it.
  struct Case {
    const char* value;
    bool taken;
  } cases[] = {{"https://127.0.0.1:9/version/vindral.json", true}, {"", false}, {"ftp://127.0.0.1/v.json", false}};
  const char* before = std::getenv("VINDRAL_VERSION_CHECK_URL");
  // The text is copied because setenv may invalidate what getenv returned. From here on, before
  // serves only to tell an unset variable from an empty one.
  const std::string saved = before ? before : "";
  for (const Case& c : cases) {
    // The 1 lets setenv replace a value that is already there; with 0 the second and third case
    // would still see the first.
    setenv("VINDRAL_VERSION_CHECK_URL", c.value, 1);
    CoreConfig core;
    AppConfig app;
    init_application_config(core, app);
    EXPECT_EQ(app.version_check_url.has_value(), c.taken) << c.value;
    if (c.taken) EXPECT_EQ(app.version_check_url->toString().toStdString(), c.value);
  }
  if (before)
    setenv("VINDRAL_VERSION_CHECK_URL", saved.c_str(), 1);
  else
    unsetenv("VINDRAL_VERSION_CHECK_URL");
}

// Holds a std::string, not a pointer, because the longest addresses are built at run time.
struct FeedbackCase {
  std::string text;
  bool taken;
};

// A plain address of length characters, at most 254 as mail allows.
std::string address_of_length(size_t length) {
  // The domain part has 13 characters, so 254 gives 241 times the letter a before it. A length
  // below 13 would wrap around in the subtraction.
  const std::string domain = "@example.test";
  return std::string(length - domain.size(), 'a') + domain;
}

class FeedbackAddress : public ::testing::TestWithParam<FeedbackCase> {};

// The address goes into a mailto link unquoted: only a plain address is taken.
TEST_P(FeedbackAddress, OnlyAPlainAddress) {
  // An accepted address must come back unchanged and a refused one as an empty string; nothing is
  // trimmed or repaired.
  EXPECT_EQ(feedback_address_from_text(GetParam().text), GetParam().taken ? GetParam().text : "") << GetParam().text;
}

// In a mailto link a question mark starts header fields, so the case with "?cc=" would add a
// second recipient if it were taken. The last two cases stand on either side of the length limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, FeedbackAddress,
    ::testing::Values(FeedbackCase{"", false}, FeedbackCase{"support@example.test", true},
                      FeedbackCase{"first.last+vindral@mail.example-site.test", true},
                      FeedbackCase{"support", false}, FeedbackCase{"@example.test", false},
                      FeedbackCase{"support@", false}, FeedbackCase{"a@b@example.test", false},
                      FeedbackCase{"support@example.test?cc=other@example.test", false},
                      FeedbackCase{"support@example.test&body=x", false},
                      FeedbackCase{"sup port@example.test", false}, FeedbackCase{"a,b@example.test", false},
                      FeedbackCase{"support@.example.test", false}, FeedbackCase{"support@example.test.", false},
                      FeedbackCase{"support%40x@example.test", false}, FeedbackCase{"mailto:a@example.test", false},
                      FeedbackCase{address_of_length(254), true}, FeedbackCase{address_of_length(255), false}));

// The environment's address wins over the build's, also when it is empty.
TEST(ApplicationConfig, FeedbackAddressFromTheEnvironment) {
  const char* before = std::getenv("VINDRAL_FEEDBACK_ADDRESS");
  // Copied for the same reason as above: the loop overwrites the variable.
  const std::string saved = before ? before : "";
  struct Case {
    const char* value;
    // The record holds this address as a plain string, so a refused one is empty, not absent.
    const char* taken;
  } cases[] = {{"help@example.test", "help@example.test"}, {"", ""}, {"x?y@example.test", ""}};
  for (const Case& c : cases) {
    setenv("VINDRAL_FEEDBACK_ADDRESS", c.value, 1);
    CoreConfig core;
    AppConfig app;
    init_application_config(core, app);
    EXPECT_EQ(app.feedback_address, c.taken) << c.value;
  }
  if (before)
    setenv("VINDRAL_FEEDBACK_ADDRESS", saved.c_str(), 1);
  else
    unsetenv("VINDRAL_FEEDBACK_ADDRESS");
}

TEST(ApplicationConfig, NewRecordIsEmpty) {
  AppConfig app;
  EXPECT_TRUE(app.icon_paths.empty());
  EXPECT_TRUE(app.product_name.empty());
  EXPECT_TRUE(app.title_banner.empty());
  EXPECT_FALSE(app.version_check_url.has_value());
  EXPECT_TRUE(app.feedback_address.empty());
}

TEST(CoreConfiguration, DefaultsAndToolOrder) {
  CoreConfig core;
  EXPECT_EQ(core.client_kind, 2);
  EXPECT_EQ(core.brand, "vindral");
  // The comparison covers the order too, so moving a tool in the defaults fails here.
  const std::vector<int32_t> expected = {8, 15, 12, 1, 2, 5, 6, 3, 4, 14, 11, 19, 21, 22, 16, 9, 17, 7};
  EXPECT_EQ(core.tools, expected);

  // Starting from a shorter list shows that the defaults replace the list and are not appended to
  // it.
  core.tools = {1, 2};
  core.set_default_tools();
  EXPECT_EQ(core.tools, expected);

  core.client_kind = 0;
  core.brand.clear();
  core.set_defaults();
  EXPECT_EQ(core.client_kind, 2);
  EXPECT_EQ(core.brand, "vindral");
}

TEST(CoreConfiguration, PublishedPointer) {
  // The published pointer refers to a local object here, so the earlier one must be put back
  // before the test returns; otherwise it would dangle.
  CoreConfig* before = get_server_config();
  CoreConfig core;
  set_server_config(&core);
  EXPECT_EQ(get_server_config(), &core);
  set_server_config(before);
}

TEST(CatalogueDirectory, NoneBuiltIn) { EXPECT_STREQ(get_builtin_catalogue_directory(), ""); }

}  // namespace
