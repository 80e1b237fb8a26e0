/*
 * Gives each test a randomly named folder on the shared server and, when the test ends, searches
 * what it left behind for the password. SetUp notes the length of the access log, and the later
 * log reads start from that mark, so lines of earlier tests stay out. Messages reach the search
 * only if the test passes its errors through seen(). TearDown first waits for the log to settle,
 * then checks, then deletes the folder.
 */
#include "cloud/support/WebDAVTestCase.h"

#include <QByteArray>
#include <chrono>
#include <thread>

#include "base/core/StringUtils.h"
#include "cloud/webdav/CurlLibrary.h"
#include "library/support/FilesContaining.h"
#include "support/FsScratch.h"

void WebDAVTestCase::SetUp() {
  ASSERT_TRUE(server.ok());
  log = std::make_unique<LogCapture>();
  folder = "t-" + random_alphanumeric_string(12);
  // Taken before the MKCOL, so the log after the mark contains the folder's own creation;
  // requests() filters that line out again.
  mark = server.log_mark();
  ASSERT_EQ(server.request("MKCOL", folder + "/"), 201) << "cannot make the test's folder";
}

// The forms in which a password could leak: as it is, URL-escaped, and inside a Basic credential.
static std::vector<std::string> password_forms(const std::string& user, const std::string& password) {
  std::vector<std::string> forms{password};
  char* escaped = libcurl().curl_easy_escape(nullptr, password.data(), static_cast<int>(password.size()));
  if (escaped) {
    forms.emplace_back(escaped);
    libcurl().curl_free(escaped);
  }
  // A Basic credential is the Base64 of user, colon and password: user "u" with password "p" gives
  // "dTpw", in which a search for the plain password finds nothing.
  forms.push_back(QByteArray::fromStdString(user + ":" + password).toBase64().toStdString());
  return forms;
}

void WebDAVTestCase::TearDown() {
  // TearDown runs even when SetUp stopped at its first assertion. The log capture was not made
  // then, and the loop below would dereference a null pointer.
  if (!server.ok()) return;
  (void)requests();  // lets the log catch up
  for (const std::string& form : password_forms(server.user(), server.password())) {
    for (const std::string& line : log->lines()) EXPECT_EQ(line.find(form), std::string::npos) << "log: " << line;
    for (const CrashLogRecorder::Report& r : crash.reports()) {
      EXPECT_EQ(r.payload.find(form), std::string::npos) << "crash log: " << r.payload;
      EXPECT_EQ(r.context.find(form), std::string::npos) << "crash log: " << r.context;
    }
    for (const std::string& message : messages_) EXPECT_EQ(message.find(form), std::string::npos) << message;
    EXPECT_TRUE(files_containing(sandbox.home(), form).empty()) << "a settings file holds the password";
    EXPECT_EQ(server.log_text(mark).find(form), std::string::npos) << "the access log holds the password";
  }
  server.request("DELETE", folder + "/");
}

// Hands the same pointer back, so a test can wrap a call in it and still examine the result; a
// null error adds nothing.
VNErrorPtr WebDAVTestCase::seen(const VNErrorPtr& error) {
  if (error) {
    for (const std::string& m : error->get_message_list()) messages_.push_back(m);
    messages_.push_back(error->get_short_message());
  }
  return error;
}

std::map<std::string, std::string> WebDAVTestCase::client_options(bool tls, bool trust_ca) const {
  std::map<std::string, std::string> options{{"webdav_hostname", server.origin(tls)},
                                             {"webdav_root", "/dav/"},
                                             {"webdav_username", server.user()},
                                             {"webdav_password", server.password()}};
  if (tls && trust_ca) options["ca_file"] = server.ca_file();
  return options;
}

std::string WebDAVTestCase::in_folder(const std::string& rel) const { return rel.empty() ? folder : folder + "/" + rel; }

std::string WebDAVTestCase::on_disk(const std::string& rel) const { return server.tree() + "/" + in_folder(rel); }

std::vector<std::string> WebDAVTestCase::requests() const {
  // Apache writes a line just after its reply: wait until the log stands still.
  std::vector<std::string> all = server.log_lines(mark, "/dav/" + folder);
  // Two equal readings in a row end the wait: counts of 2, 3 and 3 lines stop it after the second
  // pause. A log that keeps growing is given up on after 40 pauses, about two seconds.
  for (int i = 0; i < 40; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<std::string> again = server.log_lines(mark, "/dav/" + folder);
    if (again == all) break;
    all = std::move(again);
  }
  std::vector<std::string> lines;
  // The space after the slash ends the path, so the making of a subfolder still shows up in the
  // result.
  const std::string own_folder = "MKCOL /dav/" + folder + "/ ";
  for (std::string& line : all)
    if (line.compare(0, own_folder.size(), own_folder) != 0) lines.push_back(std::move(line));
  return lines;
}

std::string WebDAVTestCase::local_file(const std::string& name, const std::string& text) const {
  const std::string path = sandbox.home().to_string() + "/" + name;
  fs_write_text(Path(path), text);
  return path;
}
