// Writes the catalogue template of the built-in texts, for translators:
//   vindral-pot [core|desktop|all] > po/vindral.pot
// then `msgmerge --update po/de.po po/vindral.pot` brings a catalogue up to date.

#include <cstring>
#include <iostream>
#include <set>

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/BuiltinDesktopTexts.h"
#include "base/i18n/PotTemplate.h"
#include "base/i18n/TranslationPool.h"

int main(int argc, char** argv) {
  std::set<int> kinds = {0, 1};
  if (argc > 2) {
    std::cerr << "usage: vindral-pot [core|desktop|all]\n";
    return 2;
  }
  if (argc == 2) {
    if (std::strcmp(argv[1], "--help") == 0) {
      std::cout << "usage: vindral-pot [core|desktop|all]\n";
      return 0;
    }
    if (std::strcmp(argv[1], "core") == 0)
      kinds = {0};
    else if (std::strcmp(argv[1], "desktop") == 0)
      kinds = {1};
    else if (std::strcmp(argv[1], "all") != 0) {
      std::cerr << "usage: vindral-pot [core|desktop|all]\n";
      return 2;
    }
  }
  TranslationPool pool;
  register_core_texts(pool);
  register_desktop_texts(pool);
  write_pot_template(pool, kinds, std::cout);
  return std::cout.good() ? 0 : 1;
}
