/*
 * Starts the host program as a child process, waits for it to end and returns its exit code with
 * the text of both output streams. The streams go to files in a folder that lives for one call and
 * are read back after the child has ended. Tests use the same folder class and file helpers for
 * their own inputs.
 */
#include "tests/host/host_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace cssfilter::test {

// Output goes to files because a child that fills a pipe nobody is reading would block while this
// function waits for it.
HostRun runHost(const std::vector<std::string>& args) {
  TempDir dir;
  const std::string outPath = dir.file("stdout");
  const std::string errPath = dir.file("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);

  std::vector<std::string> argv0{CSSFILTER_HOST_PROGRAM};
  argv0.insert(argv0.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer to the strings in argv0, which must not change or go away before the spawn.
  for (std::string& a : argv0) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // The child inherits the environment, so a WINAPI_ACP set by a test reaches it. Errors come back
  // as the return value, not in errno.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv0[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  HostRun run;
  // A child ended by a signal has no exit code and gives -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "cssfilter-host-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so the pattern must be writable.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing on a failed removal.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string readFile(const std::string& path) {
  // Binary mode keeps line endings and zero bytes as they are.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  writeFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string examplePath(const std::string& name) {
  return std::string(CSSFILTER_SOURCE_DIR) + "/examples/" + name;
}

}  // namespace cssfilter::test
