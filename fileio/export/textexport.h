// Text files for other programs: the pixel values of an image (or of its
// selection's bounding rectangle), the x-y coordinates of a selection's
// outline or of the particle points. UTF-8, one tab between columns, LF at
// the end of each line, so spreadsheets and numpy read them as they come.
#pragma once
#include <string>

#include "platform/files/files.h"
#include "platform/types.h"

// A file written through a new file beside the target that replaces the old
// one only when Commit succeeds; a failure leaves the old file whole.
class Replacingfile {
 public:
  ~Replacingfile();
  // False (after telling the user why) when the new file can't be made.
  bool Open(const FSSpec& target, OSType creator, OSType type);
  // False on a write error, which stays in Err.
  bool Write(const void* bytes, size_t count);
  bool Write(const std::string& s) { return Write(s.data(), s.size()); }
  // Closes the new file and moves it over the target; false (after telling
  // the user) on failure, with no new file left behind.
  bool Commit();
  // Closes and deletes the new file; the target is left as it was.
  void Discard();
  SInt64 Written() const { return written_; }

 private:
  FSSpec target_, temp_;
  SInt16 ref_ = 0;
  bool open_ = false;
  SInt64 written_ = 0;
};

// The target check of every text export: a file of another kind than TEXT
// is never replaced (Typemismatch), and an error other than "no such file"
// is reported. True when the export may go on.
bool Checktexttarget(const FSSpec& target);

// The text of one value of each pixel value 0 .. 255, as the export writes
// it: the raw value, 255 minus it for an inverting calibration, else the
// calibrated value with Precz decimals.
void Textexportvalues(std::string (&out)[256]);

void Exportastext(const FSSpec& target);
void Exportcoordinates(const FSSpec& target);
