// The state the Astro menu's tests start from: the marker in the data folder
// that puts the menu on the bar, the program started (restarted once over a
// saved preferences file where asked, so that no first-start notice waits),
// and a fresh folder of frames under HOME where the fixture names one.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "display/picinfo.h"

namespace astrotest {

// Writes the marker that puts the Astro menu on the bar at start-up into the
// data folder ctest gives the test; its path, empty (a failure) outside ctest.
std::filesystem::path Placemarker();

class Astrotest : public ::testing::Test {
 protected:
  // folder: the name of the folder made anew under HOME (kept in `dir`), or
  // "" for none; restart: settings saved and the program started again.
  explicit Astrotest(std::string folder = "", bool restart = false)
      : folder_(std::move(folder)), restart_(restart) {}
  void SetUp() override;
  void TearDown() override;
  // The menu item chosen as a user does, and the events it queued played.
  static void choose(const std::string& item);
  std::filesystem::path marker, dir;

 private:
  std::string folder_;
  bool restart_;
};

// An RGB stack of w x h, the active image, whose slice c (1 to 3) holds the
// w x h bytes at planes + (c - 1) * planeStride: a stride of w * h gives three
// planes one after another, 0 the same plane to all three.
PicInfo* Rgbstack(const std::string& title, SInt32 w, SInt32 h, const UInt8* planes, size_t planeStride);

// The session log's text, its lines parted by '\n'; empty without a log.
std::string Sessionlogtext();

// While it lives, the program's messages are held instead of shown as
// alerts (as an unattended run holds them), so that a test sees what a
// command said without answering it at the right moment; taken() hands over
// the texts held so far, in order.
class Messages {
 public:
  Messages();
  ~Messages();
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;
  std::vector<std::string> taken();
  // The texts, one a line, for a failure's message.
  static std::string lines(const std::vector<std::string>& texts);
};

// A second opinion in Python: the script written to HOME/<name>.py and run
// with the output file's path and then args; the bytes it wrote there, or
// none where it failed or wrote other than `want` bytes.
std::vector<UInt8> Python(const std::string& name, const std::string& code, const std::string& args, size_t want);

}  // namespace astrotest
