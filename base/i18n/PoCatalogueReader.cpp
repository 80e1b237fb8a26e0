#include "base/i18n/PoCatalogueReader.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <memory>

#include "base/core/StringUtils.h"
#include "base/i18n/CatalogueLog.h"
#include "base/i18n/Dictionary.h"
#include "base/i18n/PluralForms.h"
#include "base/i18n/PoParser.h"

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool is_utf8_name(const std::string& charset) {
  const std::string u = upper(charset);
  return u == "UTF-8" || u == "UTF8";
}

// The value of one header field ("Content-Type", "Plural-Forms"), or empty.
std::string header_field(const std::string& header, const std::string& field) {
  size_t pos = 0;
  while (pos < header.size()) {
    size_t end = header.find('\n', pos);
    if (end == std::string::npos) end = header.size();
    const std::string line = header.substr(pos, end - pos);
    if (line.size() > field.size() && line.compare(0, field.size(), field) == 0 && line[field.size()] == ':')
      return line.substr(field.size() + 1);
    pos = end + 1;
  }
  return std::string();
}

std::string charset_of(const std::string& content_type) {
  const auto p = content_type.find("charset=");
  if (p == std::string::npos) return std::string();
  size_t b = p + 8, e = b;
  while (e < content_type.size() && !std::isspace(static_cast<unsigned char>(content_type[e])) &&
         content_type[e] != ';')
    ++e;
  return content_type.substr(b, e - b);
}

class Converter {
 public:
  Converter(const std::string& to, const std::string& from) {
    cd_ = iconv_open(to.c_str(), from.c_str());
  }
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  bool convert(const std::string& in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    out.clear();
    std::string buf(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    while (true) {
      char* dst = &buf[0];
      size_t dst_left = buf.size();
      size_t r = iconv(cd_, src_left ? &src : nullptr, &src_left, &dst, &dst_left);
      out.append(buf.data(), buf.size() - dst_left);
      if (r != static_cast<size_t>(-1)) {
        if (src_left == 0) {
          // Flush what a stateful encoding still holds.
          dst = &buf[0];
          dst_left = buf.size();
          iconv(cd_, nullptr, nullptr, &dst, &dst_left);
          out.append(buf.data(), buf.size() - dst_left);
          return true;
        }
        continue;
      }
      if (errno != E2BIG) return false;  // invalid or incomplete input
    }
  }

 private:
  iconv_t cd_;
};

}  // namespace

PoCatalogueReader::Stats PoCatalogueReader::read(const std::string& text, const std::string& name,
                                                 const std::string& target_charset, Dictionary& dict) {
  Stats stats;
  if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'))) {
    CatalogueLog::error(name + ": UTF-16 catalogues are not supported; catalogue ignored");
    stats.refused = true;
    return stats;
  }
  PoParseResult parsed = PoParser::parse(text);
  if (!parsed.ok) {
    stats.parse_error = true;
    CatalogueLog::error(name + ":" + std::to_string(parsed.error_line) + ": " + parsed.error +
                        "; the rest of the catalogue is ignored (" + std::to_string(parsed.entries.size()) +
                        " entries before it are used)");
  }

  std::string charset = "UTF-8";
  const PoEntry* header = nullptr;
  for (const auto& e : parsed.entries)
    if (!e.has_msgctxt && e.msgid.empty() && !e.msgstr.empty()) {
      header = &e;
      break;
    }
  if (header) {
    const std::string declared = charset_of(header_field(header->msgstr[0], "Content-Type"));
    if (declared == "CHARSET") {
      CatalogueLog::warning(name + ": the header still says charset=CHARSET; reading as UTF-8");
    } else if (!declared.empty()) {
      charset = declared;
    }
    const std::string plural = header_field(header->msgstr[0], "Plural-Forms");
    if (!plural.empty()) {
      PluralForms forms;
      if (PluralForms::parse(plural, &forms))
        dict.set_plural_forms(forms);
      else
        CatalogueLog::warning(name + ": cannot read Plural-Forms '" + plural + "'; using n != 1");
    }
  }

  std::unique_ptr<Converter> conv;
  const bool same = upper(charset) == upper(target_charset) || (is_utf8_name(charset) && is_utf8_name(target_charset));
  if (!same) {
    conv = std::make_unique<Converter>(target_charset, charset);
    if (!conv->ok()) {
      CatalogueLog::error(name + ": cannot convert charset '" + charset + "' to '" + target_charset +
                          "'; catalogue ignored");
      stats.refused = true;
      return stats;
    }
    CatalogueLog::info(name + ": converting from charset '" + charset + "'");
  }
  const bool check_utf8 = is_utf8_name(target_charset);

  auto prepare = [&](const std::string& in, std::string& out) {
    if (conv) {
      if (!conv->convert(in, out)) return false;
    } else {
      out = in;
    }
    return !check_utf8 || is_valid_utf8(out);
  };

  for (auto& e : parsed.entries) {
    if (&e == header) continue;
    if (e.fuzzy) {  // as gettext does: fuzzy entries are not used
      ++stats.skipped;
      continue;
    }
    bool any = false;
    for (const auto& s : e.msgstr) any = any || !s.empty();
    if (!any) {
      ++stats.skipped;
      continue;
    }
    std::string ctxt, msgid;
    std::vector<std::string> forms(e.msgstr.size());
    bool ok = prepare(e.msgctxt, ctxt) && prepare(e.msgid, msgid);
    for (size_t i = 0; ok && i < forms.size(); ++i) ok = prepare(e.msgstr[i], forms[i]);
    if (!ok) {
      CatalogueLog::warning(name + ":" + std::to_string(e.line) + ": text is not valid " + charset +
                            "; entry skipped");
      ++stats.skipped;
      continue;
    }
    const bool added = e.has_msgctxt ? dict.add_translation(ctxt, msgid, std::move(forms))
                                     : dict.add_translation(msgid, std::move(forms));
    if (added) {
      ++stats.added;
    } else {
      ++stats.skipped;
      CatalogueLog::warning(name + ":" + std::to_string(e.line) + ": duplicate entry; the first one is used");
    }
  }
  return stats;
}
