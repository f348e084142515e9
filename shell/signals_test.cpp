// Ctrl-C in the terminal (SIGINT) and SIGTERM end the program itself alike,
// as a user meets them: in a macro caught in an endless loop (a headless
// run whose script starts the macro) and idle in its window (under Xvfb,
// where there is one). Each run must end by itself with status 0, not be
// killed by the signal nor go on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/testing/headlessrun.h"
#include "shell/testing/start.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Whether the process has its own handler for the signal yet (SigCgt).
bool catches(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  return false;
}

// The exit status, or -1 after the time has run out (the process is then
// killed), -2 when it was ended by a signal.
int waitfor(pid_t pid, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  int status = 0;
  while (Clock::now() < end) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

pid_t spawn(const std::vector<std::string>& args, const fs::path& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Starts the run, waits until it handles the signal and is still going a
// moment later, sends the signal and gives it time to quit.
void endswith(const std::vector<std::string>& args, int sig, const fs::path& out) {
  const pid_t pid = spawn(args, out);
  ASSERT_GT(pid, 0);
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (!catches(pid, sig) && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(catches(pid, sig)) << Slurp(out);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the run ended before the signal: " << Slurp(out);
  kill(pid, sig);
  EXPECT_EQ(waitfor(pid, std::chrono::seconds(60)), 0) << Slurp(out);
}

const fs::path kProgram = fs::read_symlink("/proc/self/exe").parent_path() / "orvane";

class Signals : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!fs::exists(kProgram)) GTEST_SKIP() << "no program beside the test program";
    Usetestprefs();
    dir_ = fs::temp_directory_path() / ("orvane-signals-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(Signals, EndAMacroInAnEndlessLoop) {
  std::ofstream(dir_ / "spin.txt") << "var i: integer;\nmacro 'Spin [S]';\nbegin repeat i := i + 1 until false end;\n";
  std::ofstream(dir_ / "run.txt") << "file " << (dir_ / "spin.txt").string()
                                  << "\nmenu Macros > Load Macros...\nmenu Macros > Spin [S]\n";
  endswith({kProgram.string(), "--headless", "--script", (dir_ / "run.txt").string()}, GetParam(), dir_ / "out.txt");
}

TEST_P(Signals, EndTheWindowWhileIdle) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Xvfb picks a free display and writes its number to the pipe.
  const std::string fd = std::to_string(fds[1]);
  const pid_t xvfb = spawn({"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                           dir_ / "xvfb.txt");
  close(fds[1]);
  ASSERT_GT(xvfb, 0);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    GTEST_SKIP() << "Xvfb gave no display";
  }
  const char* before = std::getenv("DISPLAY");
  const std::string kept = before ? before : "";
  setenv("DISPLAY", (":" + number).c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  unsetenv("ORVANE_HEADLESS");
  // What the window's system libraries keep until the process ends (the
  // desktop bus) is no concern of this test: only how the run ends.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string keptAsan = asan ? asan : "";
  setenv("ASAN_OPTIONS", (keptAsan.empty() ? std::string() : keptAsan + ":").append("detect_leaks=0").c_str(), 1);
  endswith({kProgram.string()}, GetParam(), dir_ / "out.txt");
  if (asan) setenv("ASAN_OPTIONS", keptAsan.c_str(), 1);
  else unsetenv("ASAN_OPTIONS");
  if (before) setenv("DISPLAY", kept.c_str(), 1);
  else unsetenv("DISPLAY");
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(Both, Signals, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == SIGINT ? "SIGINT" : "SIGTERM"; });

}  // namespace
