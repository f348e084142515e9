/*
 * Gathers facts about the machine, memory, screen, system and disks into shared global strings and
 * numbers, and on request shows them in a modal dialog. Getsysconfig refreshes the globals on each
 * call, passing raw values through the format functions. Its quiet form stops there. Otherwise the
 * dialog items are filled from the same globals, so gathering has to come first, and Drawdisks
 * adds the volume bars before the event loop starts.
 */
#include "diagnostics/sysconfig.h"

#include <cmath>
#include <string>

#include "base/dialogs.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "diagnostics/format.h"
#include "diagnostics/volumes.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/undo.h"
#include "platform/dialogs/dialogs.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "state/init.h"
#include "state/settings.h"

namespace {

// The code allowance of the memory total.
SInt32 Codesize = 7884800;
SInt64 Logicalrammb = 0;
SInt64 Imagesize = 0;

Str255 megabytes(SInt64 mb) { return Str255(std::to_string(mb) + " Mb"); }

}  // namespace

Str255 Formatversion(SInt32 value) {
  if (value == 0) return Tempstr = Str255("n/a");
  SInt32 major = value / 256;
  // The high byte is binary-coded decimal: 0x10 reads as 16, and 16 - 6 gives 10. Majors below 10
  // need no change.
  if (major >= 16) major -= 6;
  std::string s = std::to_string(major) + "." + std::to_string((value >> 4) & 0xF);
  // A zero last digit is dropped, so 0x0750 gives "7.5" and not "7.5.0".
  if (value & 0xF) s += std::string(".") + std::to_string(value & 0xF);
  return Tempstr = Str255(s);
}

Str255 Formatclock(double hz) {
  // Written as a negated comparison so that NaN, as well as zero and negative clocks, counts as
  // unknown.
  if (!(hz > 0)) return Str255("? MHz");
  if (hz < 1e9) return Str255(diag::Rjr(hz / 1e6, 0, 0) + " MHz");
  return Str255(diag::Rjr(hz / 1e9, 0, 2) + " GHz");
}

void Getsysconfig(bool quiet) {
  const Machinefacts m = Readmachinefacts();
  // The machine: its processor family ("Intel" for the x86 family).
  const bool intel = m.machine == "x86_64" || m.machine == "i686" || m.machine == "i386" || Intelimac;
  Macstr = Str255(intel ? std::string("Intel") : m.machine.empty() ? std::string("ID = ?") : m.machine);
  Cpustr = Str255(m.cpumodel.empty() ? std::string("CPU unknown") : m.cpumodel);
  // Every processor the program runs on has its floating-point unit.
  Fpustr = Cpustr;
  Procclockstr = Formatclock(m.clockhz);
  // Linux does not tell the bus clock.
  Busclockstr = "? MHz";
  // Memory in 64 bits: 4 GB and more no longer wrap.
  Actualram = SInt32(std::min<SInt64>(m.memorybytes / 1048576, 0x7FFFFFFF));
  Ramstr = megabytes(m.memorybytes / 1048576);
  Logicalrammb = (m.memorybytes + m.swapbytes) / 1048576;
  Virtualramstr = megabytes(Logicalrammb);
  // Without swap both sides are equal and the flag stays false; 8192 Mb of memory with 2048 Mb of
  // swap gives 10240 and sets it.
  VirtualMemory = Logicalrammb > m.memorybytes / 1048576;
  Codesize = VirtualMemory ? 6758400 : 7884800;
  Imagesize = 0;
  for (SInt16 k = 1; k <= Npics; ++k) {
    PicInfo* p = Getinfoforwin(Picwindow[k]);
    if (!p) continue;
    // TempInfo is shared: after the loop it points at the last picture found.
    TempInfo = p;
    Imagesize += p->ImageSize;
  }
  // Widening before the multiplication keeps large buffers times many undo levels from overflowing
  // 32 bits.
  Totalorvmem = SInt64(Codesize) + SInt64(BufferSize) * (SInt64(UndoMax) + 1) + Imagesize + SInt64(FreeMem());
  // Bytes become megabytes, capped to fit SInt16: 50000000 bytes are 48828 KB, or 47.68, stored as
  // 48.
  Orvmemmb = SInt16(std::min<SInt64>(Roundaway64(double(Totalorvmem / 1024) / 1024.0), 0x7FFF));
  Rect screen{};
  if (GDHandle g = GetMainDevice(); g && *g) screen = (**g).gdRect;
  Screenstr = Str255(std::to_string(screen.right - screen.left) + " x " + std::to_string(screen.bottom - screen.top));
  // No processor of the classic families: the family flags stay clear.
  G3 = G4 = G5 = false;
  Macosstr = Str255(m.sysname.empty() ? std::string("n/a") : m.sysname + " " + m.release);
  // The classic system's own parts have no version here.
  Quickdrawstr = Formatversion(0);
  Quicktimestr = Formatversion(0);
  Carbonstr = Formatversion(0);
  // The scan also adds up Totaldisksize itself; this assignment replaces that sum with the rounded
  // result.
  Totaldisksize = Getvolsizeinfo();
  if (quiet) return;
  if (FreeMem() <= 99999) {
    Putmessage("Not enough memory to display system configuration.");
    return;
  }
  Displaydialog(kSysconfigDialog);
  if (!Dlogref) return;
  // Each row has either a pointer to a gathered string or a fixed caption, and a null text selects
  // the caption.
  const struct {
    SInt16 item;
    const Str255* text;
    const char* fixed;
  } texts[] = {{2, nullptr, "About This Mac"}, {57, nullptr, " Hardware"}, {58, nullptr, " Software"},
               {59, nullptr, " Disks"},        {60, nullptr, " Memory"},    {14, &Macstr, nullptr},
               {15, &Procclockstr, nullptr},   {16, &Cpustr, nullptr},      {17, &Procclockstr, nullptr},
               {19, &Busclockstr, nullptr},    {20, &Ramstr, nullptr},      {22, &Screenstr, nullptr},
               {23, &Macosstr, nullptr},       {24, &Carbonstr, nullptr},   {25, &Quicktimestr, nullptr}};
  for (const auto& t : texts) Setdialogtext(t.item, t.text ? *t.text : Str255(t.fixed));
  Drawdisks();
  do {
    ModalDialog(Filterproc, &Itemhit);
  } while (Itemhit != 1);
  Dismissdialog();
}
