// Orvane: picks the front end and starts the program.
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "display/closing.h"
#include "platform/events/events.h"
#include "platform/frontend/frontend.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/script.h"
#include "platform/printing/printing.h"
#include "shell/shell.h"
#include "state/version.h"

namespace {

void usage() { std::fprintf(stderr, "usage: orvane [--headless --script FILE] [--scale N] [--size WxH] [--print] [FILE...]\n"
                              "       orvane --help explains them\n"); }

}  // namespace

int main(int argc, char** argv) {
  FrontEndOptions options;
  std::string error;
  if (!ParseFrontEndArgs(argc, argv, options, error)) {
    std::fprintf(stderr, "orvane: %s\n", error.c_str());
    usage();
    return 2;
  }
  if (options.help) {
    std::fputs(FrontEndUsage(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("Orvane %s\n", Orvaneversionstring().c_str());
    return 0;
  }
  // Nothing to send on for a name that is not a file; the others still open.
  std::vector<std::string> files;
  for (const std::string& f : options.files) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(f, ec)) files.push_back(f);
    else std::fprintf(stderr, "orvane: there is no file %s\n", f.c_str());
  }
  options.files = files;
  if (options.print && options.files.empty()) {
    std::fprintf(stderr, "orvane: --print needs the files to print\n");
    return 2;
  }
  if (!CheckRunnable(options, error)) {
    std::fprintf(stderr, "orvane: %s\n", error.c_str());
    return 2;
  }
  // Printing from the command line says where each document went, and a
  // run that printed nothing says so (with why, when printing cannot be
  // done here) and fails.
  static int printed = 0;
  if (options.print)
    PMSetDocumentReport([](const std::string& job, const std::string& where) {
      ++printed;
      std::printf("orvane: printed %s to %s\n", job.c_str(), where.c_str());
      std::fflush(stdout);
    });
  int status = 0;
  try {
    std::unique_ptr<FrontEnd> frontEnd = StartFrontEnd(options, error);
    if (!frontEnd) {
      std::fprintf(stderr, "orvane: %s\n", error.c_str());
      return 2;
    }
    // SIGTERM and SIGINT (Ctrl-C in the terminal) ask the program to quit
    // as the window's close box does: the quit event at the next poll, so
    // the quit sequence asks its questions. Installed once the front end
    // runs, so that they stand over the window library's own handlers.
    std::signal(SIGTERM, [](int) { NoteQuitSignal(); });
    std::signal(SIGINT, [](int) { NoteQuitSignal(); });
    status = RunApplication(argc, argv);
    SetFrontEnd(nullptr);
  } catch (const ScriptExhausted& e) {
    std::fprintf(stderr, "orvane: %s\n", e.what());
    status = 3;
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "orvane: %s\n", e.what());
    status = 2;
  }
  SetFrontEnd(nullptr);
  if (options.print && printed == 0) {
    const std::string why = PMUnavailable();
    std::fprintf(stderr, "orvane: nothing was printed%s%s\n", why.empty() ? "" : ": ", why.c_str());
    if (status == 0) status = 1;
  }
  // A script that stopped the run while windows were open (a quit waiting on
  // its question): they go unsaved, as the run ends, with all they own.
  if (status != 0) Closeallwindowsunasked();
  return status;
}
