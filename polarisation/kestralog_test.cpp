/*
 * Drives the module log through its window, folder and file calls and checks the text that
 * results. Each test opens the log with Makenewlogwindow, acts on it, and reads the window back
 * with Textof or looks at its title; the folder and file tests also look on disk under dir_.
 * Doingkestra, Kestraprefix and the output specs are globals shared with the code under test.
 * Makekestratimefspec has to come before a save is looked for on disk, since it points the log at
 * its file.
 */
#include "polarisation/kestralog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/filespecs.h"
#include "base/messages.h"
#include "base/textservices.h"
#include "display/stacks.h"
#include "polarisation/kestrasettings.h"
#include "polarisation/logblocks.h"
#include "polarisation/luttables.h"
#include "plots/histogram.h"
#include "polarisation/testing/kestrafixture.h"
#include "display/closing.h"
#include "state/settings.h"
#include "state/version.h"

namespace {

using Kestralogs = Kestratest;

// A text that ends in a return yields a last empty string: "a\rb\r" gives "a", "b" and "". The
// index sums in the tests count on that extra entry.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == '\r') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

TEST_F(Kestralogs, LinesOfThreeKindsInOneLog) {
  Kestralog(kLogPlain, "nowhere");  // no log yet: nothing, no crash
  Doingkestra = false;
  Makenewlogwindow();
  Textinforec* t = Kestraloginfo();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(Doingkestra);
  EXPECT_EQ(t->Title.view().substr(0, 11), "Dovrel Log ");
  // The header names the running version in hundredths.
  EXPECT_NE(Textof(t).find("\rOrvane " + std::to_string(kOrvaneVersion) + " Dovrel Log "), std::string::npos) << Textof(t);
  // The flag is cleared by hand so that a second opening that did its work again would give itself
  // away by setting it.
  Doingkestra = false;
  Makenewlogwindow();
  EXPECT_FALSE(Doingkestra) << "a second call changes nothing";
  EXPECT_EQ(Kestraloginfo(), t);
  // The text ends in a return, so this count includes the empty entry after it. The next line
  // written fills that entry, at before - 1, and later ones start at before.
  const size_t before = lines(Textof(t)).size();
  Kestralog(kLogPlain, "");
  Kestralog(kLogIndent, "indented");
  Kestralog(kLogTime, "stamped");
  // Ten spaces of indent and 250 characters make 260, five more than a Str255 holds.
  Kestralog(kLogIndent, Str255(std::string(250, 'x')));
  Kestralog(kLogPlain, "ends\r");
  const std::vector<std::string> l = lines(Textof(t));
  // Six entries follow the filled one: four lines, the empty line after "ends", and the empty
  // entry behind the last return.
  ASSERT_GE(l.size(), before + 6);
  EXPECT_EQ(l[before - 1], "");
  EXPECT_EQ(l[before], std::string(10, ' ') + "indented");
  Str255 d, ld, time;
  Getdatetimestrs(d, ld, time);
  // The stamp depends on the moment of the run, so only the last nine characters, two spaces and
  // the word, are compared.
  EXPECT_EQ(l[before + 1].substr(l[before + 1].size() - 9), "  stamped");
  EXPECT_EQ(l[before + 2].size(), 255u) << "cut to 255 in all";
  EXPECT_EQ(l[before + 3], "ends");
  EXPECT_EQ(l[before + 4], "") << "a text with its own return leaves an empty line";
}

TEST_F(Kestralogs, AFullLogSaysSoOnceAndTakesNothingMore) {
  Makenewlogwindow();
  Textinforec* t = Kestraloginfo();
  // 200 texts of 200 characters are 40000, past the limit of 32000 even without their returns.
  for (int k = 0; k < 200; ++k) Kestralog(kLogPlain, Str255(std::string(200, 'a')));
  const std::string text = Textof(t);
  EXPECT_LT(text.size(), size_t(kKestraLogLimit));
  EXPECT_NE(text.find("Log full: later entries are not kept."), std::string::npos);
  // Comparing the whole text shows that a further line neither gets in nor repeats the closing
  // message.
  Kestralog(kLogPlain, "more");
  EXPECT_EQ(Textof(t), text);
}

TEST_F(Kestralogs, TheOutputFolderIsNewForEveryRun) {
  Makenewlogwindow();
  KestraSaveFSpec = Spec("");
  FSSpecFromPath(dir_.string(), &KestraSaveFSpec);
  KestraSaveFSpec = Getfolderspec(Spec("any"));
  Kestraprefix = "a12.";
  ASSERT_TRUE(Makekestratimefspec(Kestraprefix));
  const std::string first = KestraTimeFSpec.name.str();
  // The dot that ends the prefix gives way to a dash in the folder name, while the log's title
  // keeps it: "a12-" and the time, but "a12.log".
  EXPECT_EQ(first, "a12-" + Makemondaytimesuffix().str());
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / first));
  EXPECT_EQ(Kestraloginfo()->Title.str(), "a12.log");
  // The same minute again: a "+" is added (unless the minute turned meanwhile).
  ASSERT_TRUE(Makekestratimefspec(Kestraprefix));
  const std::string second = KestraTimeFSpec.name.str();
  if (second.substr(0, first.size()) == first) { EXPECT_EQ(second, first + "+"); }
  EXPECT_NE(Textof(Kestraloginfo()).find("Make new folder  '" + second + "'"), std::string::npos);

  // An output folder that is gone, or none set, stops the run saying which.
  std::filesystem::create_directories(dir_ / "gone");
  // The spec is taken while the folder exists and the folder is removed afterwards, so the setting
  // points to a place that was once valid.
  KestraSaveFSpec = Getfolderspec(Spec("gone/any"));
  std::filesystem::remove(dir_ / "gone");
  Notealerts(1);
  // Emptied first, so that the count of one below covers this call's message alone.
  Kestraalerts().clear();
  EXPECT_FALSE(Makekestratimefspec("b7."));
  ASSERT_EQ(Kestraalerts().size(), 1u);
  // The message holds the full path, which changes with the test folder, so its start and its end
  // are checked separately.
  EXPECT_NE(Kestraalerts()[0].find("The output folder chosen for the results, '/"), std::string::npos) << Kestraalerts()[0];
  EXPECT_NE(Kestraalerts()[0].find("/gone', is not there any more; the run stops."), std::string::npos) << Kestraalerts()[0];
  // An empty spec is the other refusal, and it must give its own message, not the one about a
  // vanished folder.
  KestraSaveFSpec = FSSpec{};
  Notealerts(1);
  Kestraalerts().clear();
  EXPECT_FALSE(Makekestratimefspec("b7."));
  ASSERT_EQ(Kestraalerts().size(), 1u);
  EXPECT_NE(Kestraalerts()[0].find("No output folder is set for the results"), std::string::npos) << Kestraalerts()[0];
}

TEST_F(Kestralogs, ClosingTheWindowClosesTheLogAndTheEndNamesIt) {
  Makenewlogwindow();
  KestraSaveFSpec = Getfolderspec(Spec("any"));
  Kestraprefix = "a12.";
  ASSERT_TRUE(Makekestratimefspec(Kestraprefix));
  Kestralog(kLogPlain, "line");
  Savekestralog();
  const std::filesystem::path folder = dir_ / KestraTimeFSpec.name.str();
  EXPECT_TRUE(std::filesystem::exists(folder / "a12.log"));
  // Ending the log clears Doingkestra but leaves the window open, so Kestraloginfo still answers.
  // The title gains an "A" while the file on disk stays "a12.log".
  Closekestralog();
  EXPECT_FALSE(Doingkestra);
  ASSERT_NE(Kestraloginfo(), nullptr);
  EXPECT_EQ(Kestraloginfo()->Title.str(), "a12.logA");
  EXPECT_TRUE(std::filesystem::exists(folder / "a12.log"));
  // Read back by a second reader: the saved file holds the lines.
  std::ifstream in(folder / "a12.log", std::ios::binary);
  // The stream is binary and converts no line ends, so the "\n" looked for below is in the file
  // itself, although the window's text uses "\r".
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_NE(got.str().find("\nline\n"), std::string::npos);
  EXPECT_NE(got.str().find("End of Log\n"), std::string::npos);

  Textinforec* t = Kestraloginfo();
  Savekestralog();
  // Closing the window directly is what makes Kestraloginfo nil; t must not be used after this.
  Closeawindow(t->Wptr);
  EXPECT_EQ(Kestraloginfo(), nullptr);
  Kestralog(kLogPlain, "goes nowhere");
}

// The parameter block of a preparation, line by line.
TEST_F(Kestralogs, ParameterBlocksAndPlots) {
  Makenewlogwindow();
  Textinforec* t = Kestraloginfo();
  const size_t at = Textof(t).size();
  Showprepstackparamsinlog();
  std::string block = Textof(t).substr(at);
  // None of the default codes, 7 and 0, names an image kind, so no line stands between the two
  // empty ones: one return ends the heading and two more follow.
  EXPECT_EQ(block.find("Raw stack image order\r\r\rRaw stack parameters"), 0u) << "the defaults hold no image";
  EXPECT_NE(block.find("          Rotation Increm  = 10\xA1\r"), std::string::npos);
  EXPECT_NE(block.find("          Tilt Image Direc = East South\r"), std::string::npos);
  EXPECT_NE(block.find("          Camera Calib LUT =  -\r"), std::string::npos);
  EXPECT_NE(block.find("          Image Scale p/\xB5m = 1.00\r"), std::string::npos);

  // An azimuth histogram: 37 lines between the rules, every 10 degrees labelled.
  for (int k = 0; k < 256; ++k) Histogram[k] = k <= 180 ? 100 : 0;
  const size_t at1 = Textof(t).size();
  // Rows fall on 0, 5, 10 and so on to 180. After the empty line h[0] and the rule h[1], level L
  // stands at h[2 + L / 5], so 180 is h[38].
  Showhistograminlog(0, 180, 5);
  const std::vector<std::string> h = lines(Textof(t).substr(at1));
  ASSERT_GE(h.size(), 40u);
  EXPECT_EQ(h[1], std::string(15, ' ') + std::string(43, '\xD1'));
  EXPECT_EQ(h[2].substr(10, 5), "  0\xA1|");
  EXPECT_EQ(h[3].substr(10, 5), "    |");
  EXPECT_EQ(h[38].substr(10, 5), "180\xA1|");
  EXPECT_EQ(h[39], std::string(15, ' ') + std::string(43, '\xD1'));
  // The scale is rounded to a whole count (100 / 42 gives 2): bars may pass 42, the gap then goes.
  EXPECT_EQ(h[2].substr(15), std::string(50, '-') + "\xA5|");

  Lutfilerec identity;
  for (int k = 0; k < 256; ++k) identity.values[k] = SInt16(k);
  const size_t at2 = Textof(t).size();
  Showlutinlog(identity);
  const std::vector<std::string> l = lines(Textof(t).substr(at2));
  ASSERT_GE(l.size(), 20u);
  // The table peaks at 255, so one column stands for 256 / 42, about 6.1, and 255 / 6.1 rounds to
  // 42.
  EXPECT_EQ(l[17], std::string(10, ' ') + " 255|" + std::string(42, ' ') + "\xA5|") << "the bullet at column 42";
  EXPECT_EQ(l[1], std::string(10, ' ') + "   0|\xA5" + std::string(42, ' ') + "|");
  EXPECT_EQ(l[19], std::string(10, ' ') + "     0" + std::string(39, ' ') + "255");
}

}  // namespace
