#include <gtest/gtest.h>

#include <cstdio>

#include "base/files/Directory.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/prefs/EntityPolicyPath.h"
#include "library/prefs/PathPattern.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/TestImageLibrary.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"

namespace {

using Rules = std::vector<std::pair<bool, const char*>>;

// A library whose folder titles differ from their directory names:
//   root / a "Projects" / a1 "2024" / deep "May"
//                       / a2 "Site/Office"
//        / s "Secret"   / s1 "Plans"
class PolicyTree : public testing::Test {
 protected:
  void SetUp() override {
    library.set_root(scratch.path());
    root = folder(scratch.path(), "");
    projects = make("a", "Projects");
    year = make("a/a1", "2024");
    deep = make("a/a1/deep", "May");
    office = make("a/a2", "Site/Office");
    secret = make("s", "Secret");
    plans = make("s/s1", "Plans");
  }
  void TearDown() override { library.set_root(Path(), 0); }

  std::shared_ptr<DataEntity> make(const std::string& relative, const std::string& title) {
    VNResult<std::shared_ptr<ProjectFolder>> made = ProjectFolder::create(scratch / relative, title);
    EXPECT_TRUE(made.ok()) << relative;
    return made.ok() ? made.value() : nullptr;
  }
  static std::shared_ptr<DataEntity> folder(const Path& path, const char*) {
    VNResult<std::shared_ptr<ProjectFolder>> opened = ProjectFolder::open(path, false);
    EXPECT_TRUE(opened.ok()) << path.to_string();
    return opened.ok() ? opened.value() : nullptr;
  }
  static void set_rules(CorePrefs_Company& prefs, CompanyAction action, const Rules& rules) {
    prefs.clear_permissions(action);
    for (const auto& [allowed, pattern] : rules) prefs.add_permission(action, allowed, pattern);
  }

  FsScratchDir scratch;
  TestImageLibrary& library = TestImageLibrary::install();
  std::shared_ptr<DataEntity> root, projects, year, deep, office, secret, plans;
};

TEST_F(PolicyTree, PathsAreMadeOfTitlesWithTheirSlashesReplaced) {
  EXPECT_EQ(entity_policy_path(root), std::optional<std::string>(""));
  EXPECT_EQ(entity_policy_path(projects), std::optional<std::string>("Projects"));
  EXPECT_EQ(entity_policy_path(year), std::optional<std::string>("Projects/2024"));
  EXPECT_EQ(entity_policy_path(deep), std::optional<std::string>("Projects/2024/May"));
  EXPECT_EQ(entity_policy_path(office), std::optional<std::string>("Projects/Site-Office"));
  EXPECT_EQ(entity_policy_path(plans), std::optional<std::string>("Secret/Plans"));
  EXPECT_EQ(entity_policy_path(nullptr), std::nullopt);
}

TEST_F(PolicyTree, AnEntityOutsideTheRootIsItsTitleAlone) {
  FsScratchDir elsewhere;
  VNResult<std::shared_ptr<ProjectFolder>> outside = ProjectFolder::create(elsewhere / "x", "Out/side");
  ASSERT_TRUE(outside.ok());
  EXPECT_EQ(entity_policy_path(outside.value()), std::optional<std::string>("Out-side"));
}

// The walk runs from the last rule to the first; the first that matches the whole path decides.
TEST_F(PolicyTree, RuleWalks) {
  struct Row {
    const char* name;
    Rules rules;
    // root, Projects, 2024, May, Site/Office, Secret, Plans
    std::vector<bool> answers;
  };
  const Row rows[] = {
      {"only inside Projects", {{false, "**"}, {true, "Projects/*"}}, {0, 0, 1, 0, 1, 0, 0}},
      {"everything but below Projects", {{true, "**"}, {false, "Projects/**"}}, {1, 1, 0, 0, 0, 1, 1}},
      {"top-level folders", {{false, "**"}, {true, "*"}}, {0, 1, 0, 0, 0, 1, 0}},
      {"nothing", {{false, "**"}}, {0, 0, 0, 0, 0, 0, 0}},
      {"an earlier rule loses", {{true, "Projects/*"}, {false, "**"}}, {0, 0, 0, 0, 0, 0, 0}},
      {"no rule matches: yes", {{false, "Elsewhere"}}, {1, 1, 1, 1, 1, 1, 1}},
      {"a dot is any character", {{false, "**"}, {true, "Pr.jects"}}, {0, 1, 0, 0, 0, 0, 0}},
      {"a title with a slash", {{false, "**"}, {true, "Projects/Site-Office"}}, {0, 0, 0, 0, 1, 0, 0}},
      {"the directory names do not count", {{false, "**"}, {true, "a/*"}}, {0, 0, 0, 0, 0, 0, 0}},
      {"a later broken rule refuses", {{true, "**"}, {false, "Projects("}}, {0, 0, 0, 0, 0, 0, 0}},
      {"a broken rule that is never reached", {{true, "Secret["}, {true, "**"}}, {1, 1, 1, 1, 1, 1, 1}},
      {"a broken rule behind a match", {{false, "**"}, {true, "(Secret"}, {true, "Projects/**"}},
       {0, 0, 1, 1, 1, 0, 0}},
  };
  const std::vector<std::shared_ptr<DataEntity>> entities = {root, projects, year, deep, office, secret, plans};
  CrashLogRecorder crash_log;
  for (const Row& r : rows) {
    CorePrefs_Company prefs;
    set_rules(prefs, CompanyAction::AddFolder, r.rules);
    for (size_t i = 0; i < entities.size(); ++i) {
      EXPECT_EQ(prefs.may_add_folder(entities[i]), r.answers[i]) << r.name << ", entity " << i;
      // The other two lists are empty: they answer yes.
      EXPECT_TRUE(prefs.may_add_image(entities[i])) << r.name;
      EXPECT_TRUE(prefs.may_delete(entities[i])) << r.name;
    }
  }
}

TEST_F(PolicyTree, EachCheckUsesItsOwnList) {
  CorePrefs_Company prefs;
  set_rules(prefs, CompanyAction::AddFolder, {{false, "Secret"}});
  set_rules(prefs, CompanyAction::AddImage, {{false, "Projects"}});
  set_rules(prefs, CompanyAction::DeleteAnything, {{false, "**"}, {true, "Projects/**"}});
  EXPECT_FALSE(prefs.may_add_folder(secret));
  EXPECT_TRUE(prefs.may_add_folder(projects));
  EXPECT_FALSE(prefs.may_add_image(projects));
  EXPECT_TRUE(prefs.may_add_image(secret));
  EXPECT_TRUE(prefs.may_delete(deep));
  EXPECT_FALSE(prefs.may_delete(projects));
  EXPECT_FALSE(prefs.may_delete(root));
}

// With rules allowing "**" and refusing "Secret/**", a folder inside Secret
// whose parent cannot be opened must not pass as the library root.
TEST_F(PolicyTree, AParentThatCannotBeOpenedRefuses) {
  CorePrefs_Company prefs;
  set_rules(prefs, CompanyAction::AddImage, {{true, "**"}, {false, "Secret/**"}});
  EXPECT_FALSE(prefs.may_add_image(plans));
  const std::shared_ptr<DataEntity> held = plans;
  secret.reset();
  DataCache::get_instance().flush();
  ASSERT_EQ(std::rename((scratch / "s").to_string().c_str(), (scratch / "moved").to_string().c_str()), 0);
  CrashLogRecorder crash_log;
  EXPECT_EQ(entity_policy_path(held), std::nullopt);
  EXPECT_FALSE(prefs.may_add_image(held));
  EXPECT_GE(crash_log.count(), 1u);
  // Without rules the path is not needed and the answer stays yes.
  EXPECT_TRUE(prefs.may_add_folder(held));
}

}  // namespace
