// Break chances in long runs: where they go, the 32-character bound, and
// that no character is split by one.

#include <string>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "desktop/widgets/WrappableText.h"

namespace WrappableTextTest {

// text with each break chance shown as '|' (no case holds a '|' of its own).
std::string shown(const QString& text) {
  QString out = text;
  out.replace(QChar(kWrapBreakChance), QChar('|'));
  return out.toStdString();
}

QString repeated(const char* piece, int times) { return QString(piece).repeated(times); }

struct WrapCase {
  const char* name;
  QString text;
  std::string wrapped;  // with '|' for each break chance
};

const std::vector<WrapCase>& wrap_cases() {
  static const std::vector<WrapCase> cases = {
      {"ordinary words", "a few words, and a comma", "a few words, and a comma"},
      {"a run of the bound", repeated("a", 32), std::string(32, 'a')},
      {"a run one past the bound", repeated("a", 33), std::string(32, 'a') + "|a"},
      {"a run of twice the bound and one", repeated("a", 65),
       std::string(32, 'a') + "|" + std::string(32, 'a') + "|a"},
      {"each run on its own", repeated("b", 20) + " " + repeated("c", 20) + " " + repeated("d", 33),
       std::string(20, 'b') + " " + std::string(20, 'c') + " " + std::string(32, 'd') + "|d"},
      {"a path of the bound", "/srv/share/photos/2024/site.jpgx", "/srv/share/photos/2024/site.jpgx"},
      {"a longer path breaks after its slashes", "/srv/share/photos/2024/north/site.jpg",
       "/|srv/|share/|photos/|2024/|north/|site.jpg"},
      {"backslashes too", "C:\\Users\\someone\\Pictures\\2024\\site.jpg",
       "C:\\|Users\\|someone\\|Pictures\\|2024\\|site.jpg"},
      {"no break after the last character", repeated("ab/", 11), "ab/|ab/|ab/|ab/|ab/|ab/|ab/|ab/|ab/|ab/|ab/"},
      // U+1F600 after 31 letters: the bound falls inside the pair.
      {"a surrogate pair stays whole", repeated("a", 31) + QString::fromUtf8("\xF0\x9F\x98\x80") + "bc",
       std::string(31, 'a') + "\xF0\x9F\x98\x80|bc"},
      // e and a combining acute accent: the bound falls before the mark.
      {"a combining mark stays with its letter", repeated("e", 32) + QString::fromUtf8("\xCC\x81") + "x",
       std::string(32, 'e') + "\xCC\x81|x"},
      {"a break chance ends a run", repeated("f", 20) + QChar(kWrapBreakChance) + repeated("g", 20),
       std::string(20, 'f') + "|" + std::string(20, 'g')},
      {"empty", "", ""},
  };
  return cases;
}

class Wrap : public ::testing::TestWithParam<int> {};

TEST_P(Wrap, PutsBreakChancesIntoLongRunsOnly) {
  const WrapCase& c = wrap_cases()[GetParam()];
  SCOPED_TRACE(c.name);
  const QString wrapped = wrappable_text(c.text);
  EXPECT_EQ(shown(wrapped), c.wrapped);
  EXPECT_EQ(without_break_chances(wrapped), QString(c.text).remove(QChar(kWrapBreakChance)));
}

INSTANTIATE_TEST_SUITE_P(Cases, Wrap, ::testing::Range(0, static_cast<int>(wrap_cases().size())));

}  // namespace WrappableTextTest
