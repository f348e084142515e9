// Test helpers for runs of the program itself from an event script, as a
// user starts it (orvane --headless --script), and for reading what it wrote.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The bytes of a file as text ("" where it cannot be read).
std::string Slurp(const std::filesystem::path& path);
// The lines of a text, split at CR or LF; a last line without an end counts.
std::vector<std::string> Splitlines(const std::string& text);
// The script at source with every key of `fill` (such as "@DATA@") replaced
// by its value, written to target.
void Fillscript(const std::filesystem::path& source, const std::filesystem::path& target,
                const std::vector<std::pair<std::string, std::string>>& fill);
// Runs the program beside this test program on the event script, headless,
// its output (both streams) into out; the exit status, -1 where there is no
// program to run.
int Runheadless(const std::filesystem::path& script, const std::filesystem::path& out);

// The script verb "saved": every open image counts as saved, so that a
// quit at the end of a run asks nothing.
void Registersavedverb();
// The script with a line `move` after each of its menu and dialog lines:
// the pointer then rests clear of the windows the step shows.
std::string Withmoves(const std::string& script, const std::string& move);
// One run of the program (RunApplication) through script s from the test
// preferences on a 1280 x 1024 screen, the images counted as saved before it
// quits; each line "check NAME" runs checks[NAME], whose text (none when
// well) stops the run. The run must end well, with no input left over.
void Runwithchecks(const std::string& s, const std::map<std::string, std::function<std::string()>>& checks);
// RunApplication for a whole scripted run; its exit status. An exception
// that stops the run half-way is a failure (with what context adds), and
// the windows the run left open are closed so that the tests after it start
// afresh; -1 then.
int Runapplication(const std::function<std::string()>& context = {});
