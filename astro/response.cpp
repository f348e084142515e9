#include "astro/response.h"

#include <string>
#include <vector>

#include "astro/rawcorrect.h"
#include "base/filespecs.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "platform/files/files.h"
#include "shell/prefs.h"

void Loadd7100responsecurve() {
  D7100responseloaded = false;
  const FSSpec spec = Replacename(PrefsFSpec, "NikonD7100response.txt");
  // No file is no curve: start-up says nothing of a file the user never
  // made (the spectroscopy that needs the curve says so when it runs).
  if (!Fileexists(spec)) return;
  SInt16 ref = 0;
  if (Fspopenerr(spec, ref, "data")) return;
  std::vector<char> buf(30000);
  SInt32 count = SInt32(buf.size());
  const OSErr err = FSRead(ref, &count, buf.data());
  FSClose(ref);
  // A file that fills the buffer is longer than the curve may be.
  if ((err != noErr && err != eofErr) || count >= 30000) {
    Putmessage("Error reading Nikon D7100 spectral response data into buffer.");
    return;
  }
  std::vector<std::string> lines;
  std::string line;
  for (SInt32 i = 0; i < count; ++i) {
    const char c = buf[size_t(i)];
    if (c == '\r' || c == '\n') {
      lines.push_back(line.substr(0, 254));
      line.clear();
      if (c == '\r' && i + 1 < count && buf[size_t(i) + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line.substr(0, 254));
  for (size_t k = 0; k <= 1500; ++k) {
    const std::string l = k < lines.size() ? lines[k] : std::string();
    const double wavelength = l.empty() ? -1 : Stringtoreal(Str255(l.substr(0, 5)));
    if (l.empty() || Roundaway((wavelength - 400) * 5) != SInt32(k)) {
      Putmessage("Error reading Nikon D7100 spectral response data into array.");
      return;
    }
    const double response = l.size() > 5 ? Stringtoreal(Str255(l.substr(5))) : 0;
    D7100response[k] = SInt16(Roundaway(response * 10));
  }
  D7100responseloaded = true;
}
