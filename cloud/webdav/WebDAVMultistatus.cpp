/*
 * Reads the names, and on request the change stamps, out of the XML reply to a PROPFIND. Each
 * response's href is treated as untrusted text: it is reduced to a path on the same server,
 * decoded, and must then be exactly one name below the listed folder. An entry that fails a check
 * is logged and left out, while a reply that is no multistatus at all fails the whole call. The
 * order matters, since some checks work only on the encoded text and others only on the decoded
 * one.
 */
#include "cloud/webdav/WebDAVMultistatus.h"

#include <cstring>
#include <memory>

#include <pugixml.hpp>

#include "base/logging/Logging.h"
#include "cloud/storage/VNError_NetworkError.h"
#include "cloud/webdav/CurlLibrary.h"

namespace {

// Scheme, host and port of an absolute URL, as libcurl reads it.
struct UrlOrigin {
  std::string scheme;
  std::string host;
  std::string port;
  std::string path;  // still percent-encoded
};

// Returns an empty string when the part is missing. libcurl allocates the text, so it is copied
// and then released with curl_free.
std::string url_part(CURLU* url, CURLUPart part, unsigned flags) {
  char* text = nullptr;
  if (libcurl().curl_url_get(url, part, &text, flags) != CURLUE_OK || !text) return std::string();
  std::string out(text);
  libcurl().curl_free(text);
  return out;
}

std::string lower_ascii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// False when text is no absolute http(s) URL. Dot segments are kept, so that
// an href with ".." is seen and refused rather than resolved.
bool parse_origin(const std::string& text, UrlOrigin* origin) {
  std::unique_ptr<CURLU, void (*)(CURLU*)> url(libcurl().curl_url(), libcurl().curl_url_cleanup);
  // No default scheme is allowed, so "host/dav" fails here.
  if (!url || libcurl().curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK) return false;
  origin->scheme = lower_ascii(url_part(url.get(), CURLUPART_SCHEME, 0));
  origin->host = lower_ascii(url_part(url.get(), CURLUPART_HOST, 0));
  origin->port = url_part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  origin->path = url_part(url.get(), CURLUPART_PATH, 0);
  return origin->scheme == "http" || origin->scheme == "https";
}

// Log lines hold one line each: control bytes of a hostile href become "?".
std::string printable(const std::string& text) {
  std::string out = text.substr(0, 200);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

void log_skipped(const WebDAVPath& folder, const std::string& href, const char* why) {
  log_error("WebDAVClient", Logging::Sync,
            "listing of '" + printable(folder.path()) + "': skipped entry '" + printable(href) + "' (" + why + ")");
}

// The element's name without its namespace prefix.
bool is_named(const pugi::xml_node& node, const char* local) {
  // Servers choose their own prefix: "D:href", "d:href" and "href" all match "href".
  const char* name = node.name();
  const char* colon = std::strrchr(name, ':');
  return std::strcmp(colon ? colon + 1 : name, local) == 0;
}

// A change stamp of one response: what a 200 propstat gives as its entity
// tag, else as its last modification. Walked by hand: an XPath per response
// costs more than the listing's own parse.
std::string stamp_of(const pugi::xml_node& response) {
  std::string modified;
  for (const pugi::xml_node& propstat : response.children()) {
    if (!is_named(propstat, "propstat")) continue;
    // A propstat without a status counts as good; "HTTP/1.1 404 Not Found" rules its properties
    // out.
    bool ok = true;
    for (const pugi::xml_node& status : propstat.children())
      if (is_named(status, "status")) ok = std::strstr(status.child_value(), " 200") != nullptr;
    if (!ok) continue;
    for (const pugi::xml_node& prop : propstat.children()) {
      if (!is_named(prop, "prop")) continue;
      for (const pugi::xml_node& value : prop.children()) {
        // An empty tag is passed over, so the modification date can still serve.
        if (!*value.child_value()) continue;
        if (is_named(value, "getetag")) return value.child_value();
        // Only remembered, because an entity tag may follow and takes precedence. With neither,
        // the stamp is empty.
        if (is_named(value, "getlastmodified")) modified = value.child_value();
      }
    }
  }
  return modified;
}

}  // namespace

VNResult<std::vector<std::string>> WebDAVMultistatus::read_names(const char* data, size_t size,
                                                                 const WebDAVPath& folder,
                                                                 const std::string& hostname,
                                                                 std::vector<std::string>* stamps) {
  auto invalid = [] {
    return VNErrorPtr(std::make_shared<VNError_NetworkError>("invalid server response (list_folder)"));
  };
  pugi::xml_document document;
  // An empty reply fails here, so it is not mistaken for an empty folder, whose reply still names
  // the folder itself.
  if (!document.load_buffer(data, size)) return invalid();
  pugi::xml_node multistatus = document.select_node("*[local-name()='multistatus']").node();
  if (!multistatus) return invalid();

  UrlOrigin server;
  // If hostname cannot be read, hrefs that are plain paths still work and absolute ones are
  // skipped.
  const bool server_known = parse_origin(hostname, &server);
  std::vector<std::string> names;
  for (const pugi::xpath_node& response : multistatus.select_nodes("*[local-name()='response']")) {
    pugi::xml_node href_node = response.node().select_node("*[local-name()='href']").node();
    const std::string href = href_node ? href_node.child_value() : std::string();
    if (href.empty()) {
      log_skipped(folder, href, "no href");
      continue;
    }
    std::string encoded = href;
    // "//host/..." names another server.
    if (href.front() != '/' || href.compare(0, 2, "//") == 0) {
      UrlOrigin origin;
      // A relative href such as "a.bin" fails in parse_origin and is skipped too.
      if (!server_known || !parse_origin(href, &origin) || origin.scheme != server.scheme ||
          origin.host != server.host || origin.port != server.port) {
        log_skipped(folder, href, "not on this server");
        continue;
      }
      encoded = origin.path;
    }
    // A "/" inside a name, whatever normalisation would make of it.
    if (lower_ascii(encoded).find("%2f") != std::string::npos) {
      log_skipped(folder, href, "escaped / in name");
      continue;
    }
    int decoded_size = 0;
    char* decoded = libcurl().curl_easy_unescape(nullptr, encoded.data(), static_cast<int>(encoded.size()), &decoded_size);
    if (!decoded) {
      log_skipped(folder, href, "cannot decode");
      continue;
    }
    // Built with the explicit length; a plain C string would end at a NUL and hide it from the
    // next check.
    const std::string text(decoded, static_cast<size_t>(decoded_size));
    libcurl().curl_free(decoded);
    if (text.find('\0') != std::string::npos) {
      log_skipped(folder, href, "NUL in name");
      continue;
    }
    const WebDAVPath path(text);
    if (path == folder) continue;  // the listed folder itself
    const std::string& prefix = folder.path();
    const std::string full = path.path();
    // With the folder "/dav/tasks/", the path "/dav/tasks/a.bin" leaves "a.bin", while
    // "/dav/other/b" is refused. The size test guarantees at least one character, which
    // name.back() below needs.
    if (full.compare(0, prefix.size(), prefix) != 0 || full.size() <= prefix.size()) {
      log_skipped(folder, href, "outside the folder");
      continue;
    }
    std::string name = full.substr(prefix.size());
    const bool is_folder = name.back() == '/';
    if (is_folder) name.pop_back();
    // "sub/" has lost its slash by now and passes; "sub/x.bin" lies deeper and is refused. A name
    // of ".." would lead out of the folder once joined to a path.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
      log_skipped(folder, href, "not one name");
      continue;
    }
    names.push_back(is_folder ? name + "/" : name);
    // Added only together with a name, so both lists keep the same order. stamps is not cleared
    // first: the indexes match when it arrives empty.
    if (stamps) stamps->push_back(stamp_of(response.node()));
  }
  return names;
}
