/*
 * Implements path operations purely on text. Results that are newly built pass through the
 * constructors, which strip trailing slashes, so the other methods can rely on that form. The
 * containment test underlies both rebase and get_path_below, which cut the base off by length only
 * once it has succeeded. Misuse is reported through soft_assert and still yields a usable value.
 */
#include "base/core/Path.h"

#include <algorithm>
#include <string_view>

#include "base/core/CrashLog.h"
#include "base/core/PathMetaType.h"

const Path empty_path;

namespace {
// Registered under the name queued signals use.
const int kPathMetaType = qRegisterMetaType<Path>("Path");
}  // namespace

Path::Path(std::string&& text) : text_(std::move(text)) { normalise(); }

Path::Path(const std::string& text) : text_(text) { normalise(); }

void Path::normalise() {
  const auto end = text_.find_last_not_of('/');
  // A text of slashes only has no other character to find and becomes empty, so "/" and "" are the
  // same path.
  text_.erase(end == std::string::npos ? 0 : end + 1);
}

int Path::count_parts() const {
  if (text_.empty()) return 0;
  // A leading slash counts too: "/a" has two parts, the first of them empty.
  return static_cast<int>(std::count(text_.begin(), text_.end(), '/')) + 1;
}

std::string Path::get_first_part() const { return text_.substr(0, text_.find('/')); }

Path Path::remove_first_part() const {
  const auto p = text_.find('/');
  if (p == std::string::npos) return Path();
  return Path(text_.substr(p + 1));
}

std::string Path::get_last_part() const {
  const auto p = text_.rfind('/');
  if (p == std::string::npos) return text_;
  return text_.substr(p + 1);
}

Path Path::pop_back_part() const {
  soft_assert(!text_.empty(), "Path::pop_back_part", "466598276");
  const auto p = text_.rfind('/');
  if (p == std::string::npos) return Path();
  // The constructor strips what the cut leaves behind, so "a//b" gives "a", and "/a" gives the
  // empty path.
  return Path(text_.substr(0, p));
}

Path Path::get_parent() const {
  soft_assert(!text_.empty(), "Path::get_parent", "154766509367");
  return pop_back_part();
}

Path Path::remove_chars_from_back(int n) const {
  // A negative n turns into a huge unsigned count and so fails the length check below.
  const auto count = static_cast<std::size_t>(static_cast<unsigned>(n));
  if (count > text_.size()) {
    soft_assert(false, "Path::remove_chars_from_back", "4319847982324");
    return *this;
  }
  return Path(text_.substr(0, text_.size() - count));
}

Path Path::add_suffix(const std::string& suffix) const { return Path(text_ + "." + suffix); }

Path Path::operator/(const std::string& part) const {
  if (part.empty()) return *this;
  if (text_.empty()) return Path(part);
  return Path(text_ + "/" + part);
}

Path Path::join(const Path& dir, const Path& rel) {
  if (rel.text_.empty()) return dir;
  if (dir.text_.empty()) return rel;
  return Path(dir.text_ + "/" + rel.text_);
}

// Climbs from this path through its parents until one equals other or is no longer than it.
// Comparing whole parents keeps "a/bc" from counting as below "a/b": its next candidate is "a",
// already too short. Everything lies below the empty path.
bool Path::is_below_or_equal(const Path& other) const {
  const std::string_view b = other.text_;
  std::string_view a = text_;
  for (;;) {
    if (a == b || b.empty()) return true;
    if (b.size() >= a.size()) return false;
    const auto p = a.rfind('/');
    a = p == std::string_view::npos ? std::string_view() : a.substr(0, p);
    // A parent keeps no trailing "/" (a path like "a//b" has the parent "a").
    while (!a.empty() && a.back() == '/') a.remove_suffix(1);
  }
}

bool Path::is_below(const Path& other) const { return *this != other && is_below_or_equal(other); }

Path Path::rebase(const Path& old_base, const Path& new_base) const {
  if (*this == old_base) return new_base;
  if (old_base == new_base) return *this;
  if (!is_below_or_equal(old_base)) {
    soft_assert(false, "Path::rebase", "436729887345");
    return *this;  // not below the base: there is nothing to move
  }
  // An empty base has no length to cut and no separator after it, so it cannot use the general
  // case at the end.
  if (old_base.empty()) {
    // Below the root an absolute path keeps its leading "/"; a relative one
    // needs a separator of its own.
    if (!text_.empty() && text_.front() == '/') return Path(new_base.text_ + text_);
    return join(new_base, *this);
  }
  if (new_base.empty()) {
    if (old_base.text_.size() >= text_.size()) {
      soft_assert(false, "Path::rebase", "247845678345");
      return *this;
    }
    // The extra 1 skips the separator: "a/b/c" moved from "a" to the empty path becomes "b/c".
    return Path(text_.substr(old_base.text_.size() + 1));
  }
  // The remainder still starts with its slash, so none is added: "a/b/c" moved from "a/b" to "x"
  // is "x" + "/c".
  return Path(new_base.text_ + text_.substr(old_base.text_.size()));
}

Path Path::get_path_below(const Path& parent, const char* debug_tag) const {
  if (*this == parent) return Path();
  if (!is_below_or_equal(parent)) {
    soft_assert(false, "get_path_below",
                "path:" + text_ + " parent: " + parent.text_ + " debug_tag:" + (debug_tag ? debug_tag : ""));
    return *this;  // not below the parent: no remainder to cut
  }
  if (parent.empty()) {
    // Below the root: an absolute path loses its leading "/", a relative one is the remainder already.
    if (!text_.empty() && text_.front() == '/') return Path(text_.substr(1));
    return *this;
  }
  return Path(text_.substr(parent.text_.size() + 1));
}

std::ostream& operator<<(std::ostream& out, const Path& path) { return out << path.to_string(); }
