// Test helpers of the macro language: the program as start-up leaves it,
// macro files written into the test's own folder and loaded through
// Macros > Load Macros..., and the alerts a load or a run shows, answered as
// a person answers them.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/types.h"

// A row of a table of macros: a body, what it wrote into its text window and
// the message of the alert that stopped it ("" none).
struct Macrocase {
  const char* body;
  const char* out;
  const char* error;
};

class MacroTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes text (LF line ends, as files on this system have) into a file of
  // the test's folder; the path.
  std::string file(const std::string& name, const std::string& text);
  // Chooses Macros > Load Macros..., answers the open dialog with path and
  // then the next `alerts` alerts with OK.
  void load(const std::string& path, int alerts = 0);
  // Writes and loads text as "macros.txt".
  void loadtext(const std::string& text, int alerts = 0) { load(file("macros.txt", text), alerts); }
  // Makes a text window through File > New and types text into it (\n is Return).
  void newtextwindow(const std::string& text);
  // Answers the next n alerts with OK; alerts() then holds what each showed
  // (its texts, item by item, joined by "|").
  void answeralerts(int n = 1);
  const std::vector<std::string>& alerts() const { return alerts_; }
  // The message text of the only alert shown ("" when none was shown).
  std::string alerttext() const;
  // Whether every alert answer queued was used.
  bool answersused() const;
  // Loads program (with no text window open), makes a text window through
  // File > New, runs the program's first macro from the Macros menu and
  // answers `alerts` alerts; what the macro wrote into the window (CR line
  // ends as "\n").
  std::string run(const std::string& program, int alerts = 0);
  // With no image or text window open, loads program and runs its first
  // macro from the Macros menu, answering one alert where c expects one: the
  // message shown, the text written and every answer used are c's.
  void runcase(const std::string& program, const Macrocase& c);
  // Closes every text window without asking.
  void closetextwindows();
  // The front text window's text (CR line ends as "\n").
  std::string windowtext() const;
  // The texts of the Macros menu's macro items, in order.
  std::vector<std::string> macroitems() const;

 private:
  std::vector<std::string> alerts_;
  std::string dir_;
};
