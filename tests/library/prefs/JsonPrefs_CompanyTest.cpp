/*
 * Exercises the company preferences: users and settings in the "company" section, access checks,
 * the rule lists and the path patterns behind the rules. Tests of the section put JSON into the
 * group's file, load it, and often save and read the raw result back. The rule lists take another
 * path: they are written and read as a separate policy document and are not part of the saved
 * section. The Company fixture registers the core texts first, because the built-in users get
 * their names from them. The policy and pattern tests need neither file nor texts.
 */
#include "library/prefs/JsonPrefs_Company.h"

#include <gtest/gtest.h>

#include "GroupFixture.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/TranslationPool.h"
#include "library/prefs/PathPattern.h"
#include "support/CrashLogRecorder.h"
#include "support/TestTranslations.h"

namespace {

using nlohmann::json;
using Ids = std::vector<std::string>;

// Keeps order and duplicates, so one comparison checks which users exist, where they stand and
// whether an id occurs twice.
Ids ids_of(const std::vector<CompanyUser>& users) {
  Ids ids;
  for (const CompanyUser& u : users) ids.push_back(u.id);
  return ids;
}

class Company : public GroupFixture {
 protected:
  void SetUp() override {
    GroupFixture::SetUp();
    // Without these texts a key such as access-control:anybody:full-name would have no "Anybody"
    // to resolve to, and the name checks would fail.
    register_core_texts(pool.pool());
  }
  ScopedTranslationPool pool;
};

TEST_F(Company, AGroupLoadedWithoutCompanyHasTheDefaultsAndTheBuiltInUsers) {
  put(other_groups());
  JsonPrefs_Company prefs;
  // These values differ from the defaults on purpose: the checks after the load then prove that it
  // resets them when the group has no company section.
  prefs.set_active_user("someone");
  prefs.top_level_directory_users = {"x"};
  prefs.adapt_access_when_moving_in_folder = AdaptAccessMode::Keep;
  EXPECT_EQ(prefs.load(), nullptr);
  const std::vector<CompanyUser> users = prefs.get_users();
  // The order is fixed, and other tests depend on it: they read the built-in users at 0 to 2 and
  // expect stored users from index 3 on.
  ASSERT_EQ(ids_of(users), (Ids{"admin", "nobody", "anybody"}));
  EXPECT_EQ(users[0].full_name, "Administrator");
  EXPECT_TRUE(users[0].builtin && users[0].access_all_images && users[0].may_modify_user_list);
  EXPECT_EQ(users[1].full_name, "No user");
  EXPECT_FALSE(users[1].access_all_images || users[1].may_modify_user_list);
  EXPECT_EQ(users[2].full_name, "Anybody");
  EXPECT_EQ(prefs.get_active_user(), "nobody");
  EXPECT_EQ(prefs.top_level_directory_users, Ids{"anybody"});
  EXPECT_EQ(prefs.adapt_access_when_moving_in_folder, AdaptAccessMode::Ask);
  EXPECT_FALSE(prefs.is_user_management_enabled());
  // No rules: every check answers yes, whatever the entity.
  EXPECT_TRUE(prefs.may_add_folder(nullptr));
  EXPECT_TRUE(prefs.may_add_image(nullptr));
  EXPECT_TRUE(prefs.may_delete(nullptr));

  const CorePrefs_Company constructed;
  EXPECT_EQ(constructed.get_users(), users);
  EXPECT_EQ(constructed.get_active_user(), "nobody");
  // This is where a constructed object differs from a loaded one: the list starts empty, and
  // loading a section without the member fills in "anybody".
  EXPECT_TRUE(constructed.top_level_directory_users.empty());
  EXPECT_EQ(constructed.adapt_access_when_moving_in_folder, AdaptAccessMode::Ask);
}

TEST_F(Company, TheLoadedDefaultsSaveAndLoadBackUnchanged) {
  json before = other_groups();
  // A member the code does not know must survive the save, because the save updates the stored
  // company object and does not replace it.
  before["company"] = {{"future-member", 7}};
  put(before);
  JsonPrefs_Company prefs;
  ASSERT_EQ(prefs.load(), nullptr);
  ASSERT_TRUE(prefs.save().ok());
  // Built-in users are not stored, hence the empty array, while the other settings are written
  // even when they hold their defaults.
  json expected = json::parse(R"({"future-member": 7, "users": [], "active-user": "nobody",
      "top-level-directory-users": ["anybody"], "adapt-access-when-moving-in-folder": "ask"})");
  expected["logo"] = CompanyLogoSettings().writeJson();
  EXPECT_EQ(file_section()["company"], expected);
  before.erase("company");
  EXPECT_EQ(file_section_without("/company"), before);

  JsonPrefs_Company back;
  ASSERT_EQ(back.load(), nullptr);
  EXPECT_EQ(back.get_users(), prefs.get_users());
  EXPECT_EQ(back.get_active_user(), "nobody");
  EXPECT_EQ(back.top_level_directory_users, Ids{"anybody"});
  EXPECT_EQ(back.adapt_access_when_moving_in_folder, AdaptAccessMode::Ask);
  EXPECT_EQ(back.get_logo(), CompanyLogoSettings());
}

TEST_F(Company, StoredUsersAndSettingsSurviveASaveAndALoad) {
  JsonPrefs_Company prefs;
  // Starts from the current list so that the built-in users stay in front and the result can be
  // compared directly with the list after loading.
  std::vector<CompanyUser> users = prefs.get_users();
  // The three flags are builtin, access_all_images and may_modify_user_list, in that order. The
  // three users cover one right, the other right and none.
  users.push_back(CompanyUser{"anna", "Anna Berg", false, true, false});
  users.push_back(CompanyUser{"ben", "Ben Kurz", false, false, true});
  users.push_back(CompanyUser{"carl", "Carl", false, false, false});
  prefs.set_users(users);
  prefs.set_active_user("anna");
  prefs.top_level_directory_users = {"anna", "ben"};
  prefs.adapt_access_when_moving_in_folder = AdaptAccessMode::Replace;
  CompanyLogoSettings logo;
  logo.enabled = true;
  logo.filename = Path("logo.png");
  logo.opacity = 50;
  prefs.set_logo(logo);
  ASSERT_TRUE(prefs.save().ok());
  const json company = file_section()["company"];
  // A user flag is written only when it is true, so Carl has just an id and a name. The built-in
  // users are left out again.
  EXPECT_EQ(company["users"], json::parse(R"([
      {"id": "anna", "full-name": "Anna Berg", "access-all-images": true},
      {"id": "ben", "full-name": "Ben Kurz", "may-modify-userlist": true},
      {"id": "carl", "full-name": "Carl"}])"));
  EXPECT_EQ(company["active-user"], "anna");
  EXPECT_EQ(company["top-level-directory-users"], json::parse(R"(["anna", "ben"])"));
  EXPECT_EQ(company["adapt-access-when-moving-in-folder"], "replace");
  EXPECT_EQ(company["logo"], logo.writeJson());

  JsonPrefs_Company back;
  ASSERT_EQ(back.load(), nullptr);
  // The whole list is equal, although the file holds three users: loading puts the built-in ones
  // back in front.
  EXPECT_EQ(back.get_users(), users);
  EXPECT_EQ(back.get_active_user(), "anna");
  EXPECT_EQ(back.top_level_directory_users, (Ids{"anna", "ben"}));
  EXPECT_EQ(back.adapt_access_when_moving_in_folder, AdaptAccessMode::Replace);
  EXPECT_EQ(back.get_logo(), logo);
}

TEST_F(Company, AdaptModesByName) {
  // Names must match exactly. A capital letter, an empty text and a number all lead to Ask.
  const std::pair<json, AdaptAccessMode> rows[] = {{"keep", AdaptAccessMode::Keep},
                                                   {"replace", AdaptAccessMode::Replace},
                                                   {"add", AdaptAccessMode::Add},
                                                   {"ask", AdaptAccessMode::Ask},
                                                   {"Keep", AdaptAccessMode::Ask},
                                                   {"", AdaptAccessMode::Ask},
                                                   {2, AdaptAccessMode::Ask}};
  for (const auto& [value, mode] : rows) {
    put({{"company", {{"adapt-access-when-moving-in-folder", value}}}});
    JsonPrefs_Company prefs;
    // Starting from Add shows that an unknown value is turned into Ask and does not simply leave
    // the earlier mode in place.
    prefs.adapt_access_when_moving_in_folder = AdaptAccessMode::Add;
    (void)prefs.load();
    EXPECT_EQ(prefs.adapt_access_when_moving_in_folder, mode) << value;
  }
  JsonPrefs_Company prefs;
  // The value 9 belongs to no mode, so an empty text is written. By the table above, such a text
  // loads as Ask.
  prefs.adapt_access_when_moving_in_folder = static_cast<AdaptAccessMode>(9);
  ASSERT_TRUE(prefs.save().ok());
  EXPECT_EQ(file_section()["company"]["adapt-access-when-moving-in-folder"], "");
}

// Whatever the stored form holds, the built-in users come first and the load goes on.
TEST_F(Company, DamagedStoredFormsKeepTheDefaultsAndReadWhatTheyCan) {
  struct Row {
    const char* name;
    json company;
    // The complete list expected after loading, built-in users included.
    Ids users;
    const char* active;
    // A stored empty array stays empty. Only a missing member or one of the wrong type gives the
    // default "anybody".
    Ids top_level;
  };
  const Ids builtins = {"admin", "nobody", "anybody"};
  // Damage is confined to the smallest part. In "user no object" the 1 and "b" are skipped and "c"
  // is kept, which makes four users. A missing, numeric, empty or null id drops the user, but a
  // missing name does not. In "top level mixed" the 2 and the null fall out and leave "a" and "b".
  const Row rows[] = {
      {"company a text", "x", builtins, "nobody", {"anybody"}},
      {"users an object", {{"users", {{"id", "a"}}}}, builtins, "nobody", {"anybody"}},
      {"user no object", {{"users", json::array({1, "b", {{"id", "c"}, {"full-name", "C"}}})}},
       {"admin", "nobody", "anybody", "c"}, "nobody", {"anybody"}},
      {"user without id", {{"users", json::array({{{"full-name", "X"}}, {{"id", 5}}, {{"id", ""}}, {{"id", nullptr}}})}},
       builtins, "nobody", {"anybody"}},
      {"user without name", {{"users", json::array({{{"id", "d"}}})}}, {"admin", "nobody", "anybody", "d"}, "nobody",
       {"anybody"}},
      {"built-in ids", {{"users", json::array({{{"id", "admin"}, {"full-name", "Fake"}}})}},
       {"admin", "nobody", "anybody", "admin"}, "nobody", {"anybody"}},
      {"active user a number", {{"active-user", 5}}, builtins, "nobody", {"anybody"}},
      {"active user null", {{"active-user", nullptr}}, builtins, "nobody", {"anybody"}},
      {"top level an object", {{"top-level-directory-users", {{"a", 1}}}}, builtins, "nobody", {"anybody"}},
      {"top level mixed", {{"top-level-directory-users", json::array({"a", 2, nullptr, "b"})}}, builtins, "nobody",
       {"a", "b"}},
      {"top level empty", {{"top-level-directory-users", json::array()}}, builtins, "nobody", {}},
      {"flags of other types", {{"users", json::array({{{"id", "e"}, {"full-name", "E"}, {"access-all-images", "yes"}}})}},
       {"admin", "nobody", "anybody", "e"}, "nobody", {"anybody"}},
  };
  for (const Row& r : rows) {
    put({{"company", r.company}});
    CrashLogRecorder crash_log;
    JsonPrefs_Company prefs;
    (void)prefs.load();
    const std::vector<CompanyUser> users = prefs.get_users();
    EXPECT_EQ(ids_of(users), r.users) << r.name;
    EXPECT_TRUE(users[0].builtin && users[1].builtin && users[2].builtin) << r.name;
    EXPECT_EQ(prefs.get_active_user(), r.active) << r.name;
    EXPECT_EQ(prefs.top_level_directory_users, r.top_level) << r.name;
    // Stored users start at index 3. None of them may count as built in, not even one with the id
    // "admin", and the text "yes" does not grant access to all images.
    for (size_t i = 3; i < users.size(); ++i) {
      EXPECT_FALSE(users[i].builtin) << r.name;
      EXPECT_FALSE(users[i].access_all_images) << r.name;
    }
  }
  // A stored "admin" is a further record: lookups find the built-in one.
  put({{"company", {{"users", json::array({{{"id", "admin"}, {"full-name", "Fake"}}})}}}});
  JsonPrefs_Company prefs;
  (void)prefs.load();
  EXPECT_EQ(prefs.get_user_full_name("admin"), std::optional<std::string>("Administrator"));
  EXPECT_TRUE(prefs.find_user("admin")->builtin);
}

TEST_F(Company, ProblemsAreReturnedAndReported) {
  // The table above discards the result of the load, so this test checks that a damaged user and a
  // numeric active user are both returned as a problem and reported.
  put({{"company", {{"users", json::array({3})}, {"active-user", 1}}}});
  CrashLogRecorder crash_log;
  JsonPrefs_Company prefs;
  EXPECT_NE(prefs.load(), nullptr);
  EXPECT_GE(crash_log.count(), 1u);
}

TEST_F(Company, ALogoIsReadOnlyWhenStored) {
  CompanyLogoSettings logo;
  logo.enabled = true;
  logo.size = 40;
  // No logo is stored here. The active user "x" is in no user list, which the load accepts without
  // a problem.
  put({{"company", {{"active-user", "x"}}}});
  JsonPrefs_Company prefs;
  prefs.set_logo(logo);
  EXPECT_EQ(prefs.load(), nullptr);
  // Unlike the other settings, a logo missing from the section is not reset: the one set before
  // the load stays.
  EXPECT_EQ(prefs.get_logo(), logo);
  // A stored logo does replace the one in memory, even when it holds nothing but defaults.
  put({{"company", {{"logo", CompanyLogoSettings().writeJson()}}}});
  EXPECT_EQ(prefs.load(), nullptr);
  EXPECT_EQ(prefs.get_logo(), CompanyLogoSettings());
}

TEST_F(Company, TheRuleListsAndTheFlagAreNotTouchedByLoading) {
  put({{"company", {{"active-user", "x"}}}});
  JsonPrefs_Company prefs;
  // The rule and the flag are set before the load, so a load that cleared either of them would
  // show up below.
  prefs.add_permission(CompanyAction::AddImage, false, "**");
  prefs.set_user_management_enabled(true);
  ASSERT_EQ(prefs.load(), nullptr);
  EXPECT_EQ(prefs.permissions_for(CompanyAction::AddImage).size(), 1u);
  EXPECT_TRUE(prefs.is_user_management_enabled());
  ASSERT_TRUE(prefs.save().ok());
  EXPECT_FALSE(file_section()["company"].contains("permissions"));
  // The five members are users, active-user, top-level-directory-users,
  // adapt-access-when-moving-in-folder and logo. Neither the rules nor the user management flag is
  // among them.
  EXPECT_EQ(file_section()["company"].size(), 5u);
}

TEST_F(Company, DisplayNamesOfUsers) {
  CorePrefs_Company prefs;
  std::vector<CompanyUser> users = prefs.get_users();
  users.push_back(CompanyUser{"anna", "Anna Berg", false, false, false});
  // The name has the form of a translation key but belongs to a user who is not built in, so it
  // must come back unchanged.
  users.push_back(CompanyUser{"msg", "access-control:admin:full-name", false, false, false});
  prefs.set_users(users);
  EXPECT_EQ(prefs.get_user_full_name("anna"), std::optional<std::string>("Anna Berg"));
  EXPECT_EQ(prefs.get_user_full_name("nobody"), std::optional<std::string>("No user"));
  // Only a built-in record's name goes through the translation once more.
  EXPECT_EQ(prefs.get_user_full_name("msg"), std::optional<std::string>("access-control:admin:full-name"));
  // Ids are compared with their case. An unknown or empty id gives no name at all, not an empty
  // one.
  EXPECT_EQ(prefs.get_user_full_name("Anna"), std::nullopt);
  EXPECT_EQ(prefs.get_user_full_name(""), std::nullopt);
  // This record is in no user list: the builtin flag alone makes the function resolve its name.
  const CompanyUser builtin{"x", "access-control:anybody:full-name", true, false, false};
  EXPECT_EQ(CorePrefs_Company::user_display_name(builtin), "Anybody");
}

TEST_F(Company, WhoPassesAnAccessList) {
  CorePrefs_Company prefs;
  std::vector<CompanyUser> users = prefs.get_users();
  users.push_back(CompanyUser{"boss", "Boss", false, true, false});
  users.push_back(CompanyUser{"anna", "Anna", false, false, false});
  // The id occurs twice with different rights. The row that lets "boss" through with an empty list
  // shows that the first record decides.
  users.push_back(CompanyUser{"boss", "Second boss", false, false, false});
  prefs.set_users(users);
  struct Row {
    const char* user;
    Ids list;
    bool allowed;
  };
  // A user passes with access to all images, with "anybody" in the list, or with the exact id in
  // the list. So a stranger who is no known user passes through "anybody" or by being named, while
  // "Anna" and "anybody " with a trailing space match nobody here. The id "nobody" in a list
  // admits only that user, and the user "anybody" gets nothing from an empty list.
  const Row rows[] = {{"anna", {"anybody"}, true},      {"stranger", {"anybody"}, true},
                      {"admin", {}, true},              {"boss", {}, true},
                      {"anna", {}, false},              {"nobody", {}, false},
                      {"anna", {"anna"}, true},         {"anna", {"Anna"}, false},
                      {"anna", {"ben", "anna"}, true},  {"stranger", {"stranger"}, true},
                      {"nobody", {"nobody"}, true},     {"anybody", {}, false},
                      {"anna", {"nobody"}, false},      {"anna", {"anybody "}, false}};
  for (const Row& r : rows) {
    EXPECT_EQ(prefs.is_user_allowed(r.user, r.list), r.allowed) << r.user;
    // A snapshot decides access on its own and must agree with the live preferences in every row.
    EXPECT_EQ(prefs.get_access_snapshot().is_user_allowed(r.user, r.list), r.allowed) << r.user;
  }
}

TEST_F(Company, ASnapshotIsACopyOfOneMoment) {
  CorePrefs_Company prefs;
  prefs.set_active_user("anna");
  prefs.set_user_management_enabled(true);
  const CompanyAccessSnapshot snapshot = prefs.get_access_snapshot();
  // Both changes come after the snapshot was taken, so it must still show "anna" and the three
  // built-in users.
  prefs.set_active_user("ben");
  prefs.set_users({});
  EXPECT_EQ(snapshot.active_user, "anna");
  EXPECT_TRUE(snapshot.user_management_enabled);
  EXPECT_EQ(snapshot.users.size(), 3u);
}

TEST_F(Company, AFailedWriteIsReturnedAndReportedAndTheValuesStay) {
  registry.reset();  // not loaded: the registry refuses the write
  CrashLogRecorder crash_log;
  JsonPrefs_Company prefs;
  prefs.set_active_user("anna");
  EXPECT_FALSE(prefs.save().ok());
  // The failed save does not roll back the change made in memory.
  EXPECT_EQ(prefs.get_active_user(), "anna");
  EXPECT_GE(crash_log.count(), 1u);
}

// --- the policy document

TEST(CompanyPolicy, TheDocumentWritesOnlyWhatDiffersFromTheDefaults) {
  CorePrefs_Company prefs;
  EXPECT_EQ(prefs.permissions_to_json(), json::object());
  // Refusing with the pattern "**" is the default rule, so it is written as an empty object. Each
  // member is left out on its own: the delete rule below keeps the default pattern and writes only
  // "allowed".
  prefs.add_permission(CompanyAction::AddFolder, false, "**");
  prefs.add_permission(CompanyAction::AddFolder, true, "Projects/*");
  prefs.add_permission(CompanyAction::DeleteAnything, true, "**");
  const json expected = json::parse(R"({"add-folder": [{}, {"allowed": true, "pattern": "Projects/*"}],
      "delete-anything": [{"allowed": true}]})");
  EXPECT_EQ(prefs.permissions_to_json(), expected);
  EXPECT_EQ(prefs.permissions_to_json_text(), expected.dump());
  // None of the patterns here contains a space, so finding one would mean that the text is not in
  // its compact form.
  EXPECT_EQ(prefs.permissions_to_json_text().find(' '), std::string::npos);

  CorePrefs_Company back;
  // This list does not occur in the document that is read next. It must end up empty, because
  // reading replaces all the lists and does not merge them.
  back.add_permission(CompanyAction::AddImage, true, "old");
  EXPECT_EQ(back.permissions_from_json_text(prefs.permissions_to_json_text()), nullptr);
  EXPECT_EQ(back.permissions_to_json(), expected);
  EXPECT_TRUE(back.permissions_for(CompanyAction::AddImage).empty());
}

TEST(CompanyPolicy, ListsByAction) {
  CorePrefs_Company prefs;
  prefs.add_permission(CompanyAction::AddFolder, true, "a");
  prefs.add_permission(CompanyAction::AddImage, true, "b");
  prefs.add_permission(CompanyAction::DeleteAnything, true, "c");
  EXPECT_EQ(prefs.permissions_for(CompanyAction::AddFolder)[0].pattern, "a");
  EXPECT_EQ(prefs.permissions_for(CompanyAction::AddImage)[0].pattern, "b");
  EXPECT_EQ(prefs.permissions_for(CompanyAction::DeleteAnything)[0].pattern, "c");
  // An action outside the enumeration gets the AddImage list, so the call still has a list to
  // return.
  EXPECT_EQ(prefs.permissions_for(static_cast<CompanyAction>(7))[0].pattern, "b");
  // Clearing affects one action only; the AddFolder rule is still there afterwards.
  prefs.clear_permissions(CompanyAction::AddImage);
  EXPECT_TRUE(prefs.permissions_for(CompanyAction::AddImage).empty());
  EXPECT_EQ(prefs.permissions_for(CompanyAction::AddFolder).size(), 1u);
}

// Damaged documents: what is readable is read, a bad rule refuses everywhere.
TEST(CompanyPolicy, DamagedDocuments) {
  struct Row {
    const char* name;
    json document;
    // What the lists give when they are written again. An empty object stands for a rule that
    // refuses every path.
    json read_back;
    bool problem;
  };
  // A bad rule becomes a refusing one and keeps its place: 1, "x" and a good rule give {}, {} and
  // the good rule. One bad member spoils its whole rule, so "allowed": "yes" with pattern "A"
  // loses the pattern too. Null members count as missing and are no problem. A list of the wrong
  // type is left out while the other lists are read.
  const Row rows[] = {
      {"empty rule", json::parse(R"({"add-folder": [{}]})"), json::parse(R"({"add-folder": [{}]})"), false},
      {"add-image an object", json::parse(R"({"add-image": {"allowed": true}, "add-folder": [{"allowed": true}],
          "delete-anything": [{"pattern": "A"}]})"),
       json::parse(R"({"add-folder": [{"allowed": true}], "delete-anything": [{"pattern": "A"}]})"), true},
      {"rule no object", json::parse(R"({"add-image": [1, "x", {"allowed": true}]})"),
       json::parse(R"({"add-image": [{}, {}, {"allowed": true}]})"), true},
      {"allowed a text", json::parse(R"({"add-image": [{"allowed": "yes", "pattern": "A"}]})"),
       json::parse(R"({"add-image": [{}]})"), true},
      {"pattern a number", json::parse(R"({"add-image": [{"allowed": true, "pattern": 5}]})"),
       json::parse(R"({"add-image": [{}]})"), true},
      {"null members", json::parse(R"({"add-image": [{"allowed": null, "pattern": null}]})"),
       json::parse(R"({"add-image": [{}]})"), false},
      {"unknown key", json::parse(R"({"rename": [{"allowed": true}]})"), json::object(), false},
      {"document an array", json::array({1}), json::object(), true},
  };
  for (const Row& r : rows) {
    CorePrefs_Company prefs;
    // The old rule must be gone in every row, even after a document that is an array and yields no
    // rules.
    prefs.add_permission(CompanyAction::AddFolder, true, "old");
    EXPECT_EQ(prefs.permissions_from_json(r.document) != nullptr, r.problem) << r.name;
    EXPECT_EQ(prefs.permissions_to_json(), r.read_back) << r.name;
  }
}

TEST(CompanyPolicy, ATextThatDoesNotParseKeepsTheLists) {
  CorePrefs_Company prefs;
  prefs.add_permission(CompanyAction::AddFolder, false, "**");
  // The text is cut off, so there is no document to apply and the old rule stays. A text that
  // parses to the wrong type empties the lists instead.
  EXPECT_NE(prefs.permissions_from_json_text("{\"add-folder\": ["), nullptr);
  EXPECT_NE(prefs.permissions_from_json_text(""), nullptr);
  EXPECT_EQ(prefs.permissions_to_json(), json::parse(R"({"add-folder": [{}]})"));
}

// --- patterns

TEST(PathPatterns, TranslationAndMatching) {
  struct Row {
    const char* pattern;
    const char* path;
    bool matches;
  };
  const Row rows[] = {
      {"**", "", true},            {"**", "A/B/C", true},       {"*", "", false},
      {"*", "Projects", true},     {"*", "Projects/2024", false}, {"Projects/*", "Projects/2024", true},
      {"Projects/*", "Projects", false}, {"Projects/*", "Projects/2024/May", false},
      {"Projects/**", "Projects", false}, {"Projects/**", "Projects/", true},
      {"Projects/**", "Projects/a/b", true}, {"P.ojects", "Projects", true},  {"P.ojects", "P-ojects", true},
      {"Projects", "projects", false}, {"Projects", "Projects/x", false}, {"Projects", "My Projects", false},
      {"", "", true},              {"", "A", false},            {"A|B", "B", true},
      {"(Site|Office)/*", "Office/Rooms", true},
  };
  for (const Row& r : rows) {
    PathPattern rule(true, r.pattern);
    // An empty answer means that the rule does not apply to the path, which is different from a
    // refusal.
    const std::optional<bool> answer = rule.decide(r.path);
    EXPECT_EQ(answer.has_value(), r.matches) << r.pattern << " on " << r.path;
  }
  // Two stars are taken together before a single one, from left to right: "***" is "**" followed
  // by "*", hence ".*" and then "[^/]+".
  EXPECT_EQ(PathPattern::translate("a/**/b*"), "a/.*/b[^/]+");
  EXPECT_EQ(PathPattern::translate("***"), ".*[^/]+");
}

TEST(PathPatterns, APatternThatDoesNotCompileRefusesAndIsReportedOnce) {
  // An open group, an open bracket, a range whose lower bound 2 exceeds its upper bound 1, and a
  // single backslash with nothing after it.
  for (const char* pattern : {"Projects(", "[abc", "a{2,1}", "\\"}) {
    CrashLogRecorder crash_log;
    PathPattern rule(true, pattern);
    EXPECT_EQ(rule.get_regex(), nullptr) << pattern;
    // The rule was created to allow, but a broken pattern turns it into a refusal for every path
    // and not into a rule that does not apply.
    EXPECT_EQ(rule.decide("anything"), std::optional<bool>(false)) << pattern;
    EXPECT_EQ(rule.decide(""), std::optional<bool>(false)) << pattern;
    // Three calls needed the expression, yet there is one report: the failure is remembered and
    // the pattern is not tried again.
    EXPECT_EQ(crash_log.count(), 1u) << pattern;
  }
  PathPattern rule(false, "A");
  // Callers get a pointer to the expression that the rule keeps, and an equal pointer on the
  // second call shows that it was not built anew.
  const std::regex* first = rule.get_regex();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(rule.get_regex(), first);  // compiled once and kept
}

}  // namespace
