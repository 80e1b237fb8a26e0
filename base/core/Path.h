#pragma once
// A path value: one text of parts separated by "/", never ending in "/".
// Used for file paths, paths inside the image library and remote paths alike;
// it never touches the file system. The empty path is the top of relative
// paths and stands for the root "/" of absolute ones.

#include <ostream>
#include <string>

class Path {
 public:
  // The empty path.
  Path() = default;
  // text with all trailing "/" removed.
  explicit Path(std::string&& text);
  explicit Path(const std::string& text);

  // The text.
  const std::string& to_string() const { return text_; }
  // True for the empty path.
  bool empty() const { return text_.empty(); }

  // 0 for the empty path, else the number of "/" plus 1.
  int count_parts() const;
  // The text before the first "/", the whole text when there is none.
  std::string get_first_part() const;
  // The text after the first "/", empty when there is none.
  Path remove_first_part() const;
  // The text after the last "/", the whole text when there is none.
  std::string get_last_part() const;
  // The text before the last "/", empty when there is none (reported when this is empty).
  Path pop_back_part() const;
  // Like pop_back_part, with its own report when this is empty.
  Path get_parent() const;
  // Without the last n bytes, normalised again; unchanged (and reported) when n exceeds the length.
  Path remove_chars_from_back(int n) const;
  // text + "." + suffix.
  Path add_suffix(const std::string& suffix) const;
  // This path joined with part; no separator is added when either is empty.
  Path operator/(const std::string& part) const;
  // dir joined with rel; no separator is added when either is empty.
  static Path join(const Path& dir, const Path& rel);

  // True when this equals other or lies below it, decided part by part.
  bool is_below_or_equal(const Path& other) const;
  // True when this lies strictly below other.
  bool is_below(const Path& other) const;
  // This path moved from below old_base to below new_base. A path that is not
  // at or below old_base is reported and returned unchanged.
  Path rebase(const Path& old_base, const Path& new_base) const;
  // The remainder of this path below parent. A path that is not at or below
  // parent is reported (debug_tag names the caller) and returned unchanged.
  Path get_path_below(const Path& parent, const char* debug_tag) const;

  bool operator==(const Path& o) const { return text_ == o.text_; }
  bool operator!=(const Path& o) const { return text_ != o.text_; }

 private:
  void normalise();
  std::string text_;
};

// Writes the text and nothing else.
std::ostream& operator<<(std::ostream& out, const Path& path);

// The process-wide empty path.
extern const Path empty_path;

