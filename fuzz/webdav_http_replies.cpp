// Bytes -> a raw HTTP reply from a server on 127.0.0.1 to one request of the
// WebDAV client. The first byte chooses the request (a folder listing, an
// existence check or a download), the rest is sent back as it stands after
// the request has been read, and the connection is closed. The client must
// come back with a value or an error; a listing it accepts names only
// entries directly below the folder, and a failed download leaves no file.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "cloud/webdav/WebDAVClient.h"

namespace {

// The listening socket, made once; its port.
int listening_socket(int& port) {
  static int fd = -1;
  static int bound_port = 0;
  if (fd < 0) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      abort();
    bound_port = ntohs(address.sin_port);
  }
  port = bound_port;
  return fd;
}

// Reads the request (its head and the body its Content-Length announces),
// then answers with reply and closes the connection.
void answer_once(int server, const std::string& reply) {
  pollfd waiting{server, POLLIN, 0};
  if (poll(&waiting, 1, 5000) != 1) return;
  const int client = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  std::string request;
  size_t wanted = std::string::npos;
  char buffer[4096];
  for (;;) {
    pollfd readable{client, POLLIN, 0};
    if (poll(&readable, 1, 2000) != 1) break;
    const ssize_t n = read(client, buffer, sizeof buffer);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
    const size_t head = request.find("\r\n\r\n");
    if (head != std::string::npos && wanted == std::string::npos) {
      size_t body = 0;
      const size_t at = request.find("Content-Length: ");
      if (at != std::string::npos && at < head) body = std::strtoul(request.c_str() + at + 16, nullptr, 10);
      wanted = head + 4 + body;
    }
    if (wanted != std::string::npos && request.size() >= wanted) break;
  }
  for (size_t sent = 0; sent < reply.size();) {
    const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  shutdown(client, SHUT_RDWR);
  close(client);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int port = 0;
  const int server = listening_socket(port);
  const std::string reply(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::thread answering(answer_once, server, reply);
  WebDAVClient client({{"webdav_hostname", "http://127.0.0.1:" + std::to_string(port)},
                       {"webdav_root", "/dav/"},
                       {"webdav_username", "user"},
                       {"webdav_password", "secret"}});
  client.set_connect_timeout(5);
  client.set_low_speed_time(2);
  switch (data[0] % 3) {
    case 0: {
      VNResult<std::vector<std::string>> names = client.list_folder("/Site/");
      if (names.ok())
        for (const std::string& name : names.value()) {
          const std::string bare = !name.empty() && name.back() == '/' ? name.substr(0, name.size() - 1) : name;
          if (bare.empty() || bare == "." || bare == ".." || bare.find('/') != std::string::npos ||
              bare.find('\0') != std::string::npos)
            abort();
        }
      break;
    }
    case 1:
      (void)client.exists("/Site/a.vnm");  // either answer or an error is fine
      break;
    default: {
      const std::string local = std::filesystem::temp_directory_path() / ("fuzz-webdav-" + std::to_string(getpid()));
      std::error_code error;
      std::filesystem::remove(local, error);
      const VNResult<void> fetched = client.download_file("/Site/a.vnm", local);
      if (!fetched.ok() && std::filesystem::exists(local)) abort();
      std::filesystem::remove(local, error);
    }
  }
  answering.join();
  return 0;
}
