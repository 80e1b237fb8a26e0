// Writes the seed corpus of the PDF reader's fuzz target from the test PDFs,
// when VINDRAL_WRITE_FUZZ_SEEDS names the fuzz/corpus directory to fill.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "media/support/TestPdfs.h"
#include "support/FsScratch.h"

namespace {

TEST(FuzzSeeds, WrittenWhenAsked) {
  // Without the variable the test is skipped, so an ordinary run writes nothing outside its
  // scratch directory.
  const char* root = std::getenv("VINDRAL_WRITE_FUZZ_SEEDS");
  if (!root) GTEST_SKIP() << "set VINDRAL_WRITE_FUZZ_SEEDS to the fuzz/corpus directory";
  // Only this last directory is created, so the one named by the variable must exist. The result
  // of mkdir is not looked at: an existing directory is fine, and a missing parent shows at the
  // first write.
  const std::string seeds = std::string(root) + "/pdf_reader";
  ::mkdir(seeds.c_str(), 0755);
  auto seed = [&](const std::string& name) { return seeds + "/" + name; };
  FsScratchDir dir;
  const std::string mixed = (dir / "mixed.pdf").to_string();
  ASSERT_TRUE(write_test_pdf(mixed, {{kA4Width, kA4Height, TestPdfContent::Red},
                                     {kLetterWidth, kLetterHeight, TestPdfContent::Blank},
                                     {kA4Width, kA4Height, TestPdfContent::RedLeft}}));
  const std::string pdf = read_test_file(mixed);
  ASSERT_TRUE(write_test_file(seed("mixed.pdf"), pdf));
  ASSERT_TRUE(write_test_pdf(seed("tall.pdf"), {{10, 14000, TestPdfContent::Red}}));
  ASSERT_TRUE(encrypt_test_pdf(mixed, seed("locked.pdf"), "secret"));
  // An empty password leaves a file that opens without one but is still encrypted, so it takes a
  // reader further than locked.pdf does.
  ASSERT_TRUE(encrypt_test_pdf(mixed, seed("owner-only.pdf"), ""));
  ASSERT_TRUE(rotate_test_pdf(mixed, seed("turned.pdf"), "+90", "1-z"));
  // The first half lacks the cross-reference table and trailer, which stand at the end of a PDF.
  ASSERT_TRUE(write_test_file(seed("truncated.pdf"), pdf.substr(0, pdf.size() / 2)));
  std::string flat = pdf;
  // Both strings have 21 characters, so the byte offsets in the cross-reference table stay right
  // and only the box is wrong, with height 0.
  const std::string box = "595.000000 842.000000";
  ASSERT_NE(flat.find(box), std::string::npos);
  flat.replace(flat.find(box), box.size(), "595.000000 000.000000");
  ASSERT_TRUE(write_test_file(seed("flat-box.pdf"), flat));
}

}  // namespace
