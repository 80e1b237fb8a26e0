#include "base/core/AppConfig.h"

#include <gtest/gtest.h>

#include "base/core/CoreConfig.h"

namespace {

// Restores the built-in version number whatever a test stored.
class VersionNumber : public ::testing::Test {
 protected:
  void TearDown() override { set_version_number(0); }
};

struct VersionCase {
  unsigned number;
  unsigned major, minor, patch, build;
  const char* text;
};

class VersionParts : public VersionNumber, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionParts, SplitsDigitsAndFormats) {
  const VersionCase& c = GetParam();
  set_version_number(c.number);
  EXPECT_EQ(get_version_number(), c.number == 0 ? 1000030u : c.number);
  EXPECT_EQ(get_version_major(), c.major);
  EXPECT_EQ(get_version_minor(), c.minor);
  EXPECT_EQ(get_version_patch(), c.patch);
  EXPECT_EQ(get_version_build(), c.build);
  EXPECT_EQ(get_version_string(), c.text);
}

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

TEST(Platform, NameAndOsKind) {
  EXPECT_EQ(get_platform_name(false), "Linux");
  EXPECT_EQ(get_platform_name(true), "linux");
  EXPECT_EQ(get_current_os(), 4);
  EXPECT_EQ(name_table_lookup(os_kind_names(), get_current_os()), "linux");
}

struct TableCase {
  const std::map<int, std::string>* table;
  int number;
  const char* name;
};

class NameTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(NameTables, LookupByNumber) {
  EXPECT_EQ(name_table_lookup(*GetParam().table, GetParam().number), GetParam().name);
}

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
  app.icon_paths[72] = "old";
  app.icon_paths[16] = "small";
  init_application_config(core, app);

  EXPECT_EQ(app.product_name, "Vindral");
  EXPECT_EQ(app.title_banner, ":/images/app_title_banner.jpg");
  EXPECT_EQ(app.icon_paths.size(), 2u);
  EXPECT_EQ(app.icon_paths[72], ":icons/app/icon-72x72.png");
  EXPECT_EQ(app.icon_paths[16], "small");
  ASSERT_TRUE(app.version_check_url.has_value());
  EXPECT_TRUE(app.version_check_url->isValid());
  EXPECT_EQ(app.version_check_url->scheme(), "https");
  EXPECT_FALSE(app.version_check_url->host().isEmpty());
  EXPECT_EQ(app.version_check_url->path(), "/version/vindral.json");

  EXPECT_EQ(core.brand, "other");
  EXPECT_EQ(core.tools, std::vector<int32_t>{1});
}

TEST(ApplicationConfig, NewRecordIsEmpty) {
  AppConfig app;
  EXPECT_TRUE(app.icon_paths.empty());
  EXPECT_TRUE(app.product_name.empty());
  EXPECT_TRUE(app.title_banner.empty());
  EXPECT_FALSE(app.version_check_url.has_value());
}

TEST(CoreConfiguration, DefaultsAndToolOrder) {
  CoreConfig core;
  EXPECT_EQ(core.client_kind, 2);
  EXPECT_EQ(core.brand, "vindral");
  const std::vector<int32_t> expected = {8, 15, 12, 1, 2, 5, 6, 3, 4, 14, 11, 19, 21, 22, 16, 9, 17, 7};
  EXPECT_EQ(core.tools, expected);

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
  CoreConfig* before = get_server_config();
  CoreConfig core;
  set_server_config(&core);
  EXPECT_EQ(get_server_config(), &core);
  set_server_config(before);
}

TEST(CatalogueDirectory, NoneBuiltIn) { EXPECT_STREQ(get_builtin_catalogue_directory(), ""); }

}  // namespace
