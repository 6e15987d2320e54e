#pragma once
// The numbered-series web server of series_server.py for a test program:
// natively started here as a child process (on first use, stopped by its
// process id at the program's end); under Wine, where a Windows program
// cannot be the parent of a Linux process, the one CTest started around the
// program, which says where it listens in MARBELO_SERIES_SERVER.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/scratch_folder.h"

extern char** environ;
#endif

namespace marbelo::test {

class SeriesServer {
 public:
  using Counts = std::map<std::string, std::string>;

  // The program's one server. Throws std::runtime_error when there is none.
  static SeriesServer& Shared() {
    static SeriesServer server;
    return server;
  }

  int HttpPort() const { return Port("http"); }
  int HttpsPort() const { return Port("https"); }
  int WrongNamePort() const { return Port("wrongname"); }
  int UntrustedPort() const { return Port("untrusted"); }
  int ClosedPort() const { return Port("closed"); }
  // The test certificate authority (PEM) the https ports' certificates are signed by.
  std::filesystem::path Authority() const { return Path("ca"); }

  // PATH ("/tag/rule/name") on each port, by the loopback address.
  std::string Http(const std::string& path) const { return Address("http", "127.0.0.1", HttpPort(), path); }
  std::string Https(const std::string& path, const std::string& host = "localhost") const {
    return Address("https", host, HttpsPort(), path);
  }
  std::string WrongName(const std::string& path) const { return Address("https", "localhost", WrongNamePort(), path); }
  std::string Untrusted(const std::string& path) const { return Address("https", "localhost", UntrustedPort(), path); }
  std::string Closed(const std::string& path) const { return Address("http", "127.0.0.1", ClosedPort(), path); }

  // What the server counted for TAG's requests so far (requests, heads,
  // gets, ranges, connections, proxied, user-agent, referer, ...).
  Counts CountsOf(const std::string& tag) const {
    Counts counts;
    std::ifstream in(Path("state") / "stats" / tag);
    for (std::string line; std::getline(in, line);) {
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos) counts[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return counts;
  }

  // A tag no other test of the program uses.
  static std::string FreshTag(const std::string& name) {
    static std::atomic<int> made{0};
    return name + "-" + std::to_string(++made);
  }

  SeriesServer(const SeriesServer&) = delete;
  SeriesServer& operator=(const SeriesServer&) = delete;

#ifdef _WIN32
 private:
  SeriesServer() {
    const char* where = std::getenv("MARBELO_SERIES_SERVER");
    if (where == nullptr) {
      throw std::runtime_error(
          "MARBELO_SERIES_SERVER is not set: run the program as CTest does, under "
          "series_server.py --around");
    }
    Read(where);
  }

  // A Linux path, as Wine sees it: drive Z: is the root.
  static std::filesystem::path Local(const std::string& path) { return std::filesystem::path("Z:" + path); }
#else
 public:
  ~SeriesServer() {
    if (input_ >= 0) ::close(input_);  // the end of its input ends it too
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }

 private:
  SeriesServer() : scratch_(std::make_unique<ScratchFolder>()) {
    int input[2], output[2];
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::vector<std::string> words = {
        MARBELO_PYTHON, MARBELO_SERIES_SERVER_SCRIPT, "--state", scratch_->Path().string(), "--limit", "900"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int started = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    input_ = input[1];
    if (started != 0) {
      ::close(output[0]);
      pid_ = 0;
      throw std::runtime_error("cannot start " + words[1] + ": error " + std::to_string(started));
    }
    // Its one line, within a bound: making the certificates takes a moment.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pollfd ready{output[0], POLLIN, 0};
    char c = 0;
    while (std::chrono::steady_clock::now() < deadline && ::poll(&ready, 1, 100) >= 0) {
      if (ready.revents == 0) continue;
      if (::read(output[0], &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    ::close(output[0]);
    if (c != '\n') throw std::runtime_error("the series server said nowhere it listens: '" + line + "'");
    Read(line);
  }

  static std::filesystem::path Local(const std::string& path) { return std::filesystem::path(path); }

  std::unique_ptr<ScratchFolder> scratch_;
  pid_t pid_ = 0;
  int input_ = -1;
#endif

  void Read(const std::string& where) {
    std::istringstream words(where);
    for (std::string word; words >> word;) {
      const std::size_t equals = word.find('=');
      if (equals != std::string::npos) where_[word.substr(0, equals)] = word.substr(equals + 1);
    }
    for (const char* key : {"http", "https", "wrongname", "untrusted", "closed", "state", "ca"}) {
      if (where_.count(key) == 0) throw std::runtime_error("the series server did not say its " + std::string(key));
    }
  }

  int Port(const char* key) const { return std::stoi(where_.at(key)); }
  std::filesystem::path Path(const char* key) const { return Local(where_.at(key)); }
  static std::string Address(const std::string& scheme, const std::string& host, int port, const std::string& path) {
    return scheme + "://" + host + ":" + std::to_string(port) + path;
  }

  std::map<std::string, std::string> where_;
};

}  // namespace marbelo::test
