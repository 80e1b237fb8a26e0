/*
 * Turns PO text into entries with a line-driven state machine. Each line is blank, a comment, a
 * keyword with a string, or a bare string that continues the field of the last keyword. One entry
 * is under construction at a time; it moves to the result once it has a msgstr and a comment, a
 * msgctxt, a msgid or the end of the text follows. Malformed input throws from whatever depth it
 * is found at, and a single handler turns that into the error fields of the result.
 */
#include "base/i18n/PoParser.h"

#include <cstdlib>

#include "base/core/StringUtils.h"

namespace {

// msgstr[N] beyond this is refused; real languages need at most six forms.
constexpr unsigned kMaxPluralIndex = 100;

// Carries the message only; run adds the line number from line_ when it catches this.
struct ParseError {
  std::string what;
};

// Reads one C string literal starting at line[pos] == '"'; pos ends after the closing quote.
std::string read_string(const std::string& line, size_t& pos) {
  std::string out;
  ++pos;
  while (true) {
    if (pos >= line.size()) throw ParseError{"unterminated string"};
    char c = line[pos++];
    if (c == '"') return out;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash was the last character of the line, so there is nothing left to escape.
    if (pos >= line.size()) throw ParseError{"unterminated string"};
    char e = line[pos++];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case '\'': out += '\''; break;
      case '?': out += '?'; break;
      case 'x': {
        int v = 0, n = 0;
        // Takes at most two hex digits, so \x414 gives the byte 0x41 ('A') followed by a plain
        // '4'.
        while (pos < line.size() && hex_digit_value(line[pos]) >= 0 && n < 2) {
          v = v * 16 + hex_digit_value(line[pos++]);
          ++n;
        }
        if (n == 0) throw ParseError{"\\x without hex digits"};
        out += static_cast<char>(v);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          int v = e - '0', n = 1;
          while (pos < line.size() && line[pos] >= '0' && line[pos] <= '7' && n < 3) {
            v = v * 8 + (line[pos++] - '0');
            ++n;
          }
          // Three octal digits can reach 511, so the value is cut to one byte: \777 becomes 255.
          out += static_cast<char>(v & 0xff);
        } else {
          throw ParseError{std::string("unknown escape sequence \\") + e};
        }
    }
  }
}

// A carriage return does not count as blank; run has already removed the one of a CRLF line end.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// Trailing blanks are allowed, but a second string or a comment on the same line is an error.
void expect_end(const std::string& line, size_t pos) {
  while (pos < line.size() && is_blank(line[pos])) ++pos;
  if (pos != line.size()) throw ParseError{"unexpected text after the string"};
}

// Holds the state for one text. run moves the result out and does not reset the other fields, so
// each parse needs a new object.
class Parser {
 public:
  PoParseResult run(const std::string& text) {
    size_t start = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;  // UTF-8 byte order mark
    int line_no = 0;
    try {
      // The <= lets a text that ends in a line break go through once more with an empty last line,
      // which handle_line ignores.
      while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++line_no;
        line_ = line_no;
        handle_line(line);
        if (end == text.size()) break;
        start = end + 1;
      }
      line_ = last_content_line_ + 1;
      finish_at_end();
    } catch (const ParseError& e) {
      // A complete entry stays unless the faulty line was a continuation of its text.
      if (complete() && !in_continuation_) result_.entries.push_back(std::move(cur_));
      result_.ok = false;
      result_.error_line = line_;
      result_.error = e.what;
    }
    return std::move(result_);
  }

 private:
  enum class Field { None, Ctxt, Id, Plural, Str };

  bool started() const { return cur_.has_msgctxt || have_id_; }
  // One form is enough, even an empty string, because msgstr is the last part of an entry. Further
  // plural forms may still be added while this is true.
  bool complete() const { return !cur_.msgstr.empty(); }

  // Leaves pending_fuzzy_ alone, since that flag belongs to the entry that comes next. An entry
  // without msgstr would be dropped here, so callers check for that first.
  void finish() {
    if (complete()) result_.entries.push_back(std::move(cur_));
    cur_ = PoEntry();
    have_id_ = false;
    field_ = Field::None;
  }

  void finish_at_end() {
    if (!started()) return;
    if (!complete()) throw ParseError{have_id_ ? "msgid without msgstr at end of file" : "msgctxt without msgid"};
    finish();
  }

  // Both msgctxt and msgid call this, and the first of them fixes the entry's line and takes the
  // flag; for the second, started() is already true. It must run before the caller sets
  // has_msgctxt or have_id_, or the flag and line would be lost.
  void begin_entry() {
    if (started()) return;
    cur_.fuzzy = pending_fuzzy_;
    cur_.line = line_;
    pending_fuzzy_ = false;
  }

  void handle_line(const std::string& line) {
    size_t pos = 0;
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    if (pos == line.size()) return;
    // Comment lines count as content too, as this is set before they are told apart.
    last_content_line_ = line_;
    for (size_t i = pos; i < line.size(); ++i)
      if (line[i] == '\0') throw ParseError{"NUL byte in the text"};
    if (line[pos] == '#') {
      // A comment after a complete entry starts the next one.
      if (complete()) finish();
      if (line.compare(pos, 2, "#,") == 0) read_flags(line.substr(pos + 2));
      return;  // "#~" obsolete entries, "#|" previous strings and plain comments are not translations
    }
    // Kept in a field because run's error handler needs it: a fault in a continuation means the
    // text of cur_ is incomplete, while a faulty keyword line leaves a complete entry intact.
    in_continuation_ = line[pos] == '"';
    if (in_continuation_) {
      if (field_ == Field::None) throw ParseError{"string without a keyword"};
      std::string s = read_string(line, pos);
      expect_end(line, pos);
      append(s);
      return;
    }
    // The keyword ends at a blank or at the quote, so msgid"x" is read like msgid "x".
    size_t kw_end = pos;
    while (kw_end < line.size() && !is_blank(line[kw_end]) && line[kw_end] != '"') ++kw_end;
    const std::string kw = line.substr(pos, kw_end - pos);
    pos = kw_end;
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    if (pos >= line.size() || line[pos] != '"') throw ParseError{"keyword '" + kw + "' without a string"};
    std::string s = read_string(line, pos);
    expect_end(line, pos);
    keyword(kw, std::move(s));
  }

  // Splits the flags at commas and trims blanks, so "c-format, fuzzy" sets the flag. Other flags
  // are ignored. The flag stays pending until the next entry begins.
  void read_flags(const std::string& flags) {
    size_t b = 0;
    while (b <= flags.size()) {
      size_t e = flags.find(',', b);
      if (e == std::string::npos) e = flags.size();
      size_t s = b, t = e;
      while (s < t && is_blank(flags[s])) ++s;
      while (t > s && is_blank(flags[t - 1])) --t;
      if (flags.compare(s, t - s, "fuzzy") == 0 && t - s == 5) pending_fuzzy_ = true;
      b = e + 1;
    }
  }

  void keyword(const std::string& kw, std::string s) {
    if (kw == "msgctxt") {
      if (complete()) finish();
      if (started()) throw ParseError{have_id_ ? "msgctxt after msgid" : "second msgctxt"};
      begin_entry();
      cur_.has_msgctxt = true;
      cur_.msgctxt = std::move(s);
      field_ = Field::Ctxt;
    } else if (kw == "msgid") {
      if (complete()) finish();
      // A msgctxt alone does not trigger this; the msgid then joins the entry that the msgctxt
      // began.
      if (have_id_) throw ParseError{"msgid without msgstr before it"};
      begin_entry();
      have_id_ = true;
      cur_.msgid = std::move(s);
      field_ = Field::Id;
    } else if (kw == "msgid_plural") {
      if (!have_id_ || complete() || cur_.has_plural) throw ParseError{"msgid_plural out of place"};
      cur_.has_plural = true;
      cur_.msgid_plural = std::move(s);
      field_ = Field::Plural;
    } else if (kw == "msgstr") {
      if (!have_id_) throw ParseError{"msgstr without msgid"};
      if (cur_.has_plural) throw ParseError{"msgstr[N] expected after msgid_plural"};
      if (complete()) throw ParseError{"second msgstr"};
      cur_.msgstr.push_back(std::move(s));
      field_ = Field::Str;
    } else if (kw.compare(0, 7, "msgstr[") == 0 && kw.size() > 8 && kw.back() == ']') {
      if (!have_id_) throw ParseError{"msgstr without msgid"};
      if (!cur_.has_plural) throw ParseError{"msgstr[N] without msgid_plural"};
      // Seven characters precede the digits and one follows: msgstr[12] has 10 characters, so two
      // are taken from offset 7.
      const std::string digits = kw.substr(7, kw.size() - 8);
      // Checked before the conversion, so the index stays below 1000 and cannot overflow.
      if (digits.size() > 3) throw ParseError{"plural index too large"};
      unsigned index = 0;
      for (char c : digits) {
        if (c < '0' || c > '9') throw ParseError{"bad plural index"};
        index = index * 10 + static_cast<unsigned>(c - '0');
      }
      if (index > kMaxPluralIndex) throw ParseError{"plural index too large"};
      // Forms must come as 0, 1, 2 and so on, which makes the position in the vector the plural
      // index. This refuses gaps and repeated indices alike.
      if (index != cur_.msgstr.size()) throw ParseError{"plural forms out of order"};
      cur_.msgstr.push_back(std::move(s));
      field_ = Field::Str;
    } else {
      throw ParseError{"unknown keyword '" + kw + "'"};
    }
  }

  void append(const std::string& s) {
    switch (field_) {
      case Field::Ctxt: cur_.msgctxt += s; break;
      case Field::Id: cur_.msgid += s; break;
      case Field::Plural: cur_.msgid_plural += s; break;
      // back() is valid because Field::Str is set only right after a form was pushed.
      case Field::Str: cur_.msgstr.back() += s; break;
      case Field::None: break;
    }
  }

  PoParseResult result_;
  PoEntry cur_;
  bool have_id_ = false;
  bool pending_fuzzy_ = false;
  bool in_continuation_ = false;
  int last_content_line_ = 0;
  Field field_ = Field::None;
  int line_ = 0;
};

}  // namespace

PoParseResult PoParser::parse(const std::string& text) { return Parser().run(text); }
