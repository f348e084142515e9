/*
 * Shows a stretch of a file as a table in a text window, each group of 4 bytes read several ways
 * at once. Dumptotextwindow opens the file, lets a dialog change the format settings, reads the
 * bytes and writes one line per group. Dumpline builds that line and takes byte order, signedness
 * and kind of real from the same global settings the dialog edits, so the heading and the lines
 * agree only while those settings stay put. The helpers turn one value into text of a fixed width,
 * which keeps the columns aligned.
 */
#include "measure/filedump.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "base/byteorder.h"
#include "base/dialogs.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/pathnames.h"
#include "base/strings.h"
#include "base/prompts.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/importparams.h"
#include "platform/files/files.h"
#include "platform/sound/sound.h"
#include "state/settings.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

// Item numbers in dialog 115; items 1 and 2, which are not listed here, end the dialog.
enum : SInt16 {
  kDumpCount = 8,
  kDumpOffset = 9,
  kDumpSigned = 10,
  kDumpUnsigned = 11,
  kDumpBigEndian = 12,
  kDumpReal4 = 13,
  kDumpReal6 = 14,
  kDumpReal8 = 15,
};

// Eleven characters, as wide as a formatted real, so a missing or implausible value does not shift
// the column after it.
constexpr const char* kPlaceholder = "      .    ";

// Text beyond 63 characters would be cut off; the callers pass bytes, integers of at most 32 bits
// or reals below 1e9, which fit easily.
std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// A 4-byte real: small magnitudes with an SI prefix, 0 and ordinary values
// with 4 decimals, large ones without.
std::string real4(double v) {
  if (v == 0) return fmt("%11.4f", v);
  const double a = std::fabs(v);
  // The test is written as a negated range so that a NaN, which fails both comparisons, also ends
  // up as the placeholder.
  if (!(a > 1e-15 && a < 1e9)) return kPlaceholder;
  // Ten characters and the prefix letter make 11 in total: 2.5e-12 becomes 2.500p, padded on the
  // left.
  if (a < 1e-9) return fmt("%10.3f", v * 1e12) + "p";
  if (a < 1e-6) return fmt("%10.3f", v * 1e9) + "n";
  if (a < 0.001) return fmt("%10.3f", v * 1e6) + "\xB5";
  if (a < 1000) return fmt("%11.4f", v);
  // Six digits and five blanks keep the width at 11 and put the units digit near where the decimal
  // point of smaller values stands.
  if (a < 100000) return fmt("%6.0f", v) + "     ";
  return fmt("%11.0f", v);
}

// A 6- or 8-byte real (zero allowed for the 6-byte kind only).
std::string realWide(double v, bool zeroShown) {
  const double a = std::fabs(v);
  // A NaN fails each comparison and becomes the placeholder. A permitted zero passes here and is
  // then printed with 4 decimals, being below 1000.
  if (!((zeroShown && v == 0) || (a > 1e-9 && a < 1e9))) return kPlaceholder;
  if (a < 1000) return fmt("%11.4f", v);
  if (a < 100000) return fmt("%6.0f", v) + "     ";
  return fmt("%11.0f", v);
}

// The unsigned number of n bytes at i in the file's byte order.
UInt32 number(const UInt8* b, int n) {
  UInt32 v = 0;
  // The bytes 0x12 0x34 give 0x1234 when Bend is set and 0x3412 when it is not.
  for (int i = 0; i < n; ++i) v = Bend ? (v << 8) | b[i] : v | (UInt32(b[i]) << (8 * i));
  return v;
}

// Copies four bytes in the machine's own order, whatever Bend says; memcpy avoids an unaligned
// read.
UInt32 hostWord(const UInt8* b) {
  UInt32 w;
  std::memcpy(&w, b, 4);
  return w;
}

}  // namespace

// Builds a line of 85 characters for usual positions: 13 for the positions, 4 characters, 20 for
// the bytes, 14 for the 2-byte integers, 12 for the 4-byte one and 22 for two reals. That is well
// inside a Str255.
Str255 Dumpline(const std::vector<UInt8>& bytes, SInt32 k, SInt32 offset) {
  const size_t at = size_t(k) * 4;
  // A group that is not complete gives an empty line, so the four bytes read below are always
  // there.
  if (at + 4 > bytes.size()) return Str255();
  const UInt8* b = bytes.data() + at;
  // Tells whether n bytes from the start of this group were read; the real columns reach past the
  // group's own 4 bytes.
  auto have = [&](size_t n) { return at + n <= bytes.size(); };
  char head[64];
  std::snprintf(head, sizeof head, "%3d%8d  ", int(k), int(offset + 4 * k));
  std::string s = head;
  for (int i = 0; i < 4; ++i) {
    const UInt8 c = b[i];
    // Printable ASCII and byte 181, the micro sign, are shown as they are. Control characters
    // would upset the line and become dots.
    s += (c >= 32 && c <= 126) || c == 181 ? char(c) : '.';
  }
  for (int i = 0; i < 4; ++i) s += fmt("%5.0f", b[i]);
  // Signedness touches just the two 2-byte columns: 0xFFFF reads 65535 when unsigned and -1
  // otherwise. The 4-byte integer is signed in either case.
  const bool uns = ImportCustomDepth == kDepth16Unsigned;
  for (int i = 0; i < 2; ++i) {
    const UInt16 u = UInt16(number(b + 2 * i, 2));
    s += fmt("%7.0f", uns ? double(u) : double(SInt16(u)));
  }
  s += fmt("%12.0f", double(SInt32(number(b, 4))));
  if (DoubleReals) {
    auto dbl = [&](size_t from) -> std::string {
      if (!have(from + 8)) return kPlaceholder;
      UInt8 d[8];
      std::memcpy(d, bytes.data() + at + from, 8);
      if (ImportSwapBytes)
        for (int w = 0; w < 2; ++w) std::swap(d[4 * w], d[4 * w + 3]), std::swap(d[4 * w + 1], d[4 * w + 2]);
      double v;
      std::memcpy(&v, d, 8);
      return realWide(v, false);
    };
    // The second double starts one group later and needs 12 bytes from here, so it falls to the
    // placeholder one line before the first does.
    s += dbl(0) + dbl(4);
  } else if (TurboReals) {
    for (bool aligned : {true, false}) {
      if (!have(8)) {
        s += kPlaceholder;
        continue;
      }
      s += realWide(Turbopascalreal(SInt32(hostWord(b)), SInt32(hostWord(b + 4)), aligned), true);
    }
  } else {
    auto single4 = [&](size_t from) -> std::string {
      if (!have(from + 4)) return kPlaceholder;
      const UInt32 w = number(bytes.data() + at + from, 4);
      float f;
      std::memcpy(&f, &w, 4);
      return real4(f);
    };
    // The second real starts 2 bytes in and overlaps the first, which finds reals that are aligned
    // to 2 bytes but not to 4.
    s += single4(0) + single4(2);
  }
  return Str255(s);
}

void Dumptotextwindow() {
  SInt16 ref = 0;
  if (Fspopenerr(FileSpec, ref, "ORV image")) return;
  Displaydialog(115);
  auto show = [&]() {
    Setdialognum(kDumpCount, Numbytes);
    Setdialognum(kDumpOffset, ImportCustomOffset);
    Setdialogcontrol(kDumpSigned, ImportCustomDepth == kDepth16Signed);
    Setdialogcontrol(kDumpUnsigned, ImportCustomDepth == kDepth16Unsigned);
    Setdialogcontrol(kDumpBigEndian, Bend);
    Setdialogcontrol(kDumpReal4, !TurboReals && !DoubleReals);
    Setdialogcontrol(kDumpReal6, TurboReals);
    Setdialogcontrol(kDumpReal8, DoubleReals);
  };
  show();
  do {
    ModalDialog(nullptr, &Itemhit);
    switch (Itemhit) {
      case kDumpCount: Numbytes = Getdialognum(); break;
      case kDumpOffset: ImportCustomOffset = Getdialognum(); break;
      case kDumpSigned: ImportCustomDepth = kDepth16Signed; break;
      case kDumpUnsigned: ImportCustomDepth = kDepth16Unsigned; break;
      case kDumpBigEndian:
        // Lend is kept as the opposite of Bend, so both must change together.
        Bend = !Bend;
        Lend = !Bend;
        break;
      // The three choices leave at most one flag set; neither set means 4-byte reals.
      case kDumpReal4: TurboReals = DoubleReals = false; break;
      case kDumpReal6:
        TurboReals = true;
        DoubleReals = false;
        break;
      case kDumpReal8:
        DoubleReals = true;
        TurboReals = false;
        break;
      default: break;
    }
    if (Numbytes > kDumpMaxBytes) {
      Numbytes = kDumpMaxBytes;
      SysBeep(1);
    }
    // The number fields are not refilled while they are being typed in.
    if (Itemhit != kDumpCount && Itemhit != kDumpOffset) show();
  } while (Itemhit != 1 && Itemhit != 2);
  Dismissdialog();
  if (Itemhit == 2) {
    // The file was opened before the dialog, so cancelling has to close it.
    FSClose(ref);
    return;
  }
  // A negative count typed in the dialog becomes 0 here; converted to size_t it would ask for an
  // enormous buffer.
  const SInt32 wanted = std::clamp<SInt32>(Numbytes, 0, kDumpMaxBytes);
  std::vector<UInt8> bytes(size_t(wanted), 0);
  SInt32 length = 0;
  GetEOF(ref, &length);
  // An offset equal to the length is allowed: the read then meets the end of the file at once.
  OSErr e = ImportCustomOffset < 0 || ImportCustomOffset > length ? OSErr(posErr)
                                                                   : SetFPos(ref, fsFromStart, ImportCustomOffset);
  SInt32 count = wanted;
  if (e == noErr) e = FSRead(ref, &count, bytes.data());
  // Closed before the read error is looked at, so a failed read does not leave the file open.
  const OSErr closed = FSClose(ref);
  Str255 closing = "End dump";
  // Meeting the end of the file is a short read, not a failure: count holds what was read, and the
  // table ends with another closing line.
  if (e == eofErr && closed == noErr) {
    closing = "End of File";
    e = noErr;
  }
  if (e != noErr || closed != noErr) {
    Putmessage(Str255("Error reading parameters from file \"") + Str255(Natostr(FileSpec.name)) + Str255("\"."));
    return;
  }
  Numbytes = std::max<SInt32>(count, 0);
  // Cut to what was read, because Dumpline judges by the vector's size which columns have data.
  bytes.resize(size_t(Numbytes));
  CurrentFontID = Monaco;
  CurrentSize = 9;
  if (!Makenewtextwindow(Str255(Natostr(FileSpec.name)) + Str255(" dump"), 540, 400)) return;
  Inserttext(Abbrevpathname(FileSpec, true, 80), true);
  Inserttext(Str255(), true);
  Str255 params = Str255("Bytes read = ") + Long2str(Numbytes) + Str255("    Offset = ") + Long2str(ImportCustomOffset) +
                  Str255("    Signed = ") + Str255(ImportCustomDepth == kDepth16Signed ? " True" : "False");
  params += Bend ? "    BigEndian = Motorola" : "    LittleEndian = Intel";
  Inserttext(params, true);
  Inserttext(Str255(), true);
  Inserttext(DoubleReals  ? "LPos   FPos  ASCII  B1   B2   B3   B4   Int1   Int2     LongInt     DReal      DReal"
             : TurboReals ? "LPos   FPos  ASCII  B1   B2   B3   B4   Int1   Int2     LongInt     TReal      TReal"
                          : "LPos   FPos  ASCII  B1   B2   B3   B4   Int1   Int2     LongInt      Real       Real",
             true);
  Inserttext(Str255(), true);
  // One to three bytes left over at the end get no line: 10 bytes read give 2 lines.
  for (SInt32 k = 0; k < Numbytes / 4; ++k) {
    Inserttext(Dumpline(bytes, k, ImportCustomOffset), true);
    // Stopping here leaves the lines written so far in the window and skips both the closing line
    // and the log entry.
    if (Commandperiod()) {
      Inserttext(Str255(), true);
      Inserttext("Aborted", true);
      return;
    }
  }
  Inserttext(Str255(), true);
  Inserttext(closing, true);
  Sessionlog("File Dump");
}
