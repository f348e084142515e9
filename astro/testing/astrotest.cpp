/*
 * Sets up and clears away the surroundings of a test, and gives tests ways to drive the program
 * and read what it produced. SetUp places the marker before the program starts, since it is looked
 * for at start-up, and TearDown undoes the steps in reverse. The helpers act on the program's
 * globals, such as Info and SessionLogInfo, so they need a started program; Python needs only
 * HOME.
 */
#include "astro/testing/astrotest.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "astro/astro.h"
#include "base/heldmessages.h"
#include "base/messages.h"
#include "platform/textedit/textedit.h"
#include "text/textwindows.h"
#include "display/newwindow.h"
#include "display/stackinfo.h"
#include "display/testing/images.h"
#include "platform/frontend/testing/driver.h"
#include "platform/menus/testing/menu_driver.h"
#include "display/slicepixels.h"
#include "display/closing.h"
#include "shell/prefs.h"
#include "shell/specialmenus.h"
#include "shell/testing/start.h"
#include "stacks/stackcommands.h"

namespace astrotest {

namespace fs = std::filesystem;

fs::path Placemarker() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (!data) {
    // A fatal assertion can't be used in a function that returns a value, so the failure is only
    // recorded here and SetUp stops on the empty path.
    ADD_FAILURE() << "run through ctest, which gives the test a home";
    return {};
  }
  const fs::path marker = fs::path(data) / "orvane" / kAstroMarker;
  fs::create_directories(marker.parent_path());
  std::ofstream(marker).flush();
  return marker;
}

void Astrotest::SetUp() {
  marker = Placemarker();
  ASSERT_FALSE(marker.empty());
  Startprogram();
  if (restart_) {
    Savesettings();
    Stopprogram();
    Startprogram();
  }
  if (!folder_.empty()) {
    dir = fs::path(std::getenv("HOME")) / folder_;
    // Frames left by an earlier run that broke off must not be counted in this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
}

// The error code overloads keep a failed removal from throwing during clean-up.
void Astrotest::TearDown() {
  Closeallimagesquietly();
  Stopprogram();
  std::error_code ec;
  fs::remove(marker, ec);
  if (!dir.empty()) fs::remove_all(dir, ec);
}

// A failed assertion leaves only this function; the calling test goes on.
void Astrotest::choose(const std::string& item) {
  std::string error;
  ASSERT_TRUE(ChooseMenuItem(item, error)) << item << ": " << error;
  Play();
}

PicInfo* Rgbstack(const std::string& title, SInt32 w, SInt32 h, const UInt8* planes, size_t planeStride) {
  EXPECT_TRUE(Newpicwindow(title, SInt16(w), SInt16(h)));
  PicInfo* single = Info;
  EXPECT_TRUE(Makergbstack(title));
  PicInfo* s = Info;
  Getridofwindow(single);
  // Closing the single image may change the active one, so the stack is made active again.
  Info = s;
  for (SInt32 c = 0; c < 3; ++c)
    for (SInt32 y = 0; y < h; ++y)
      std::memcpy(Slicerow(s, c + 1, y), planes + size_t(c) * planeStride + size_t(y) * size_t(w), size_t(w));
  return s;
}

std::string Sessionlogtext() {
  if (!SessionLogInfo || !SessionLogInfo->hTE) return {};
  CharsHandle h = TEGetText(SessionLogInfo->hTE);
  // The text has no closing zero, so its length comes from the edit record.
  std::string t = h && *h ? std::string(*h, size_t((**SessionLogInfo->hTE).teLength)) : std::string();
  for (char& c : t)
    if (c == '\r') c = '\n';
  return t;
}

Messages::Messages() { Holdmessages(); }

// Messages nobody took are dropped here, and holding ends.
Messages::~Messages() { Takeheldmessages(); }

std::vector<std::string> Messages::taken() {
  std::vector<std::string> texts;
  for (const Str255& m : Takeheldmessages()) texts.push_back(m.str());
  // Taking ends the holding, so it is begun again for the messages still to come.
  Holdmessages();
  return texts;
}

std::string Messages::lines(const std::vector<std::string>& texts) {
  std::string s;
  for (const std::string& t : texts) s += t + "\n";
  return s;
}

std::vector<UInt8> Python(const std::string& name, const std::string& code, const std::string& args, size_t want) {
  const std::string home = std::getenv("HOME");
  const std::string script = home + "/" + name + ".py", out = home + "/" + name + ".out";
  std::ofstream(script) << code;
  // The command passes through the shell, which splits args at spaces; the script finds the output
  // path as its first argument.
  const std::string cmd = "/usr/bin/python3 " + script + " " + out + (args.empty() ? "" : " " + args) + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  std::ifstream in(out, std::ios::binary);
  std::vector<UInt8> v((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return v.size() == want ? v : std::vector<UInt8>();
}

}  // namespace astrotest
