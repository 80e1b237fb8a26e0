/*
 * Replaces the opendir call with one that refuses the folders named in the environment, recognised
 * by device and inode, and passes other paths to the real call.
 */
#include "UnlistableFolders.h"

#include <cerrno>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>

UnlistableFolders::UnlistableFolders() {
  const char* named = std::getenv("VINDRAL_SYNC_UNLISTABLE");
  if (!named || !*named) return;
  std::set<std::pair<dev_t, ino_t>> folders;
  std::stringstream list(named);
  std::string pair;
  while (std::getline(list, pair, ',')) {
    const size_t colon = pair.find(':');
    if (colon == std::string::npos) continue;
    folders.insert({static_cast<dev_t>(std::stoull(pair.substr(0, colon))),
                    static_cast<ino_t>(std::stoull(pair.substr(colon + 1)))});
  }
  SysCalls calls = SysCalls::real();
  // The previous function is captured by value, so the replacement does not call itself. stat
  // follows links, so a link to a named folder is refused too.
  calls.opendir = [folders, real = calls.opendir](const char* path) -> DIR* {
    struct stat st {};
    if (::stat(path, &st) == 0 && folders.count({st.st_dev, st.st_ino})) {
      errno = EACCES;
      return nullptr;
    }
    return real(path);
  };
  scoped_ = std::make_unique<SysCalls::Scoped>(std::move(calls));
}
