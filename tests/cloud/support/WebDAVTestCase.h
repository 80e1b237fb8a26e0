#pragma once
// The fixture of every test against the WebDAV server: a folder of the
// test's own below /dav/ (so that test programs running at once never meet),
// the English texts, a log capture, a crash-log recorder and a private
// settings directory. After the test none of them, no error message the
// test saw and no line of the access log holds the password in any form.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNError.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/support/WebDAVTestServer.h"
#include "library/support/LogCapture.h"
#include "library/support/SettingsSandbox.h"
#include "support/CrashLogRecorder.h"

class WebDAVTestCase : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // Keeps the messages of error (and its causes) for the password check; returns it.
  VNErrorPtr seen(const VNErrorPtr& error);
  // The client options for root "/dav/" with the test account, over TLS
  // with the test CA when tls is set (without it when trust_ca is false).
  std::map<std::string, std::string> client_options(bool tls, bool trust_ca = true) const;
  // The test's folder below /dav/ with rel appended ("t-…/rel").
  std::string in_folder(const std::string& rel = "") const;
  // The served file or folder of in_folder(rel) on disk.
  std::string on_disk(const std::string& rel = "") const;
  // The access log lines of this test's folder since SetUp, without the making of the folder.
  std::vector<std::string> requests() const;
  // A local file with text, below the settings sandbox.
  std::string local_file(const std::string& name, const std::string& text) const;

  WebDAVTestServer server;
  ScopedCloudTexts texts;
  SettingsSandbox sandbox;
  std::unique_ptr<LogCapture> log;
  CrashLogRecorder crash;
  std::string folder;  // "t-<random>", made below /dav/
  long mark = 0;

 private:
  std::vector<std::string> messages_;
};
