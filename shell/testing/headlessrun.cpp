/*
 * Lets tests run the program from an event script in two ways: Runheadless starts the executable
 * as a separate process, while Runwithchecks and Runapplication call RunApplication inside the
 * test process. The text helpers prepare scripts and split output. Runs inside the process share
 * its globals and script verbs, so these have to be put back before the next test.
 */
#include "shell/testing/headlessrun.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "display/picinfo.h"
#include "display/records.h"
#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "platform/windows/windows.h"
#include "shell/shell.h"
#include "shell/testing/start.h"

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Splitlines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    // CR and LF each end a line, so "a\r\nb" gives "a", "" and "b".
    if (c == '\r' || c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

void Fillscript(const fs::path& source, const fs::path& target,
                const std::vector<std::pair<std::string, std::string>>& fill) {
  std::string script = Slurp(source);
  // Keys are replaced in the order given, so a value may contain a later key. The search resumes
  // behind the inserted value, which may therefore contain its own key without being replaced
  // again.
  for (const auto& [key, value] : fill)
    for (size_t at = script.find(key); at != std::string::npos; at = script.find(key, at + value.size()))
      script.replace(at, key.size(), value);
  std::ofstream(target, std::ios::binary) << script;
}

int Runheadless(const fs::path& script, const fs::path& out) {
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "orvane";
  if (!fs::exists(program)) return -1;
  const std::string command = std::string("'").append(program.string()) + "' --headless --script '" + script.string() +
                              "' > '" + out.string() + "' 2>&1";
  // This is the wait status: 0 for a normal end with code 0, but 256 for exit code 1.
  return std::system(command.c_str());
}

void Registersavedverb() {
  RegisterScriptVerb("saved", [](const ScriptVerbCall&) -> std::string {
    for (SInt16 i = 1; i <= Npics; ++i)
      if (PicInfo* p = Getinfoforwin(Picwindow[i])) p->Changes = false;
    return "";
  });
}

std::string Withmoves(const std::string& script, const std::string& move) {
  std::string played;
  for (size_t i = 0; i < script.size();) {
    const size_t e = script.find('\n', i);
    const std::string line = script.substr(i, e - i);
    played += line + "\n";
    if (line.rfind("menu ", 0) == 0 || line.rfind("dialog ", 0) == 0) played += move + "\n";
    // A last line without a line feed is still played, and gains one.
    if (e == std::string::npos) break;
    i = e + 1;
  }
  return played;
}

void Runwithchecks(const std::string& s, const std::map<std::string, std::function<std::string()>>& checks) {
  Usetestprefs();
  // After Usetestprefs, which on its first call resets the driver itself.
  drive::Reset(1280, 1024);
  RegisterScriptVerb("check", [&](const ScriptVerbCall& c) -> std::string {
    auto it = checks.find(c.args.at(0));
    return it == checks.end() ? "no such check" : it->second();
  });
  Registersavedverb();
  drive::Script("wait 1\nwait 70\n" + s + "saved\nquit\n");
  // EXPECT, not ASSERT: the verbs must still be unregistered, as "check" holds a reference to
  // checks.
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  UnregisterScriptVerb("check");
  UnregisterScriptVerb("saved");
  EXPECT_EQ(drive::Headless().pending(), 0u);
}

int Runapplication(const std::function<std::string()>& context) {
  try {
    return RunApplication(0, nullptr);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what() << (context ? context() : std::string());
    Stopprogram();
    return -1;
  }
}
