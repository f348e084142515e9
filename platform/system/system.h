// Facts about the machine (Gestalt) and time: dates are seconds since
// 1904-01-01 00:00 local time, unsigned 32-bit.
#pragma once
#include <ctime>
#include <string>

#include "platform/pstring.h"
#include "platform/types.h"

constexpr OSErr gestaltUndefSelectorErr = -5551;

constexpr OSType gestaltSystemVersion = FOUR_CHAR("sysv");
constexpr OSType gestaltPhysicalRAMSize = FOUR_CHAR("ram ");
constexpr OSType gestaltLogicalRAMSize = FOUR_CHAR("lram");
constexpr OSType gestaltProcessorType = FOUR_CHAR("proc");
constexpr OSType gestaltNativeCPUtype = FOUR_CHAR("cput");
constexpr OSType gestaltSysArchitecture = FOUR_CHAR("sysa");
constexpr OSType gestaltQuickdrawVersion = FOUR_CHAR("qd  ");
constexpr OSType gestaltQuickdrawFeatures = FOUR_CHAR("qdrw");
constexpr OSType gestaltAppleEventsAttr = FOUR_CHAR("evnt");
constexpr OSType gestaltFPUType = FOUR_CHAR("fpu ");
constexpr OSType gestaltMachineType = FOUR_CHAR("mach");
constexpr OSType gestaltProcClkSpeed = FOUR_CHAR("pclk");

// Answers.
constexpr SInt32 kSystemVersionAnswer = 0x1049;
constexpr SInt32 gestaltCPUX86 = SInt32(FOUR_CHAR("ixxx"));
constexpr SInt32 gestalt68k = 1;
constexpr SInt32 gestaltPowerPC = 2;
constexpr SInt32 gestaltIntel = 10;
constexpr SInt32 gestalt32BitQD13 = 0x0230;
constexpr int gestaltHasColor = 0;
constexpr int gestaltHasDeepGWorlds = 1;
constexpr int gestaltHasDirectPixMaps = 2;
constexpr int gestaltAppleEventsPresent = 0;
constexpr SInt32 gestaltNoFPU = 0;
constexpr SInt32 gestalt68040FPU = 3;
// Beyond every model number the program compares against.
constexpr SInt32 kMachineTypeAnswer = 1000;

OSErr Gestalt(OSType selector, SInt32* response);

struct DateTimeRec {
  SInt16 year = 0;
  SInt16 month = 0;
  SInt16 day = 0;
  SInt16 hour = 0;
  SInt16 minute = 0;
  SInt16 second = 0;
  SInt16 dayOfWeek = 0;  // 1 = Sunday
};

struct UnsignedWide {
  UInt32 hi = 0;
  UInt32 lo = 0;
};

void GetDateTime(UInt32* secs);
// Where the machine is, as far as its clock tells: the offset of its local
// time from Greenwich (seconds, east positive) and the longitude of that
// zone's meridian (degrees east, 15 an hour of offset). The latitude is not
// known and stays 0.
struct MachineLocation {
  double latitude = 0;
  double longitude = 0;
  SInt32 gmtDelta = 0;
};
void ReadLocation(MachineLocation* loc);
OSErr ReadDateTime(UInt32* secs);
void GetTime(DateTimeRec* d);
void SecondsToDate(UInt32 secs, DateTimeRec* d);
// Fields out of range carry into the next (month 13 is January of the next
// year); the count wraps at 32 bits as the platform's did.
void DateToSeconds(const DateTimeRec* d, UInt32* secs);

enum DateForm : SInt8 { shortDate = 0, longDate = 1, abbrevDate = 2 };
constexpr DateForm longForm = longDate;
// "12/21/26", "Monday, December 21, 2026", "Mon, Dec 21, 2026".
void DateString(UInt32 secs, DateForm form, Str255& result);
// "3:05 PM", "3:05:09 PM".
void TimeString(UInt32 secs, Boolean wantSeconds, Str255& result);

// Microseconds since an arbitrary start, monotonic.
void Microseconds(UnsignedWide* micros);

// Local time conversions, clamped to what 32 bits hold.
UInt32 UnixToMacSeconds(time_t t);
time_t MacSecondsToUnix(UInt32 secs);

// What Linux tells of the machine, in full widths; empty or 0 where it
// doesn't say.
struct Machinefacts {
  std::string cpumodel;      // "model name" of /proc/cpuinfo
  double clockhz = 0;        // "cpu MHz" of the first processor, in hertz
  SInt64 memorybytes = 0;    // MemTotal of /proc/meminfo
  SInt64 swapbytes = 0;      // SwapTotal of /proc/meminfo
  std::string sysname;       // uname: "Linux"
  std::string release;       // uname: the kernel's release
  std::string machine;       // uname: "x86_64", "aarch64" ...
};
Machinefacts Readmachinefacts();
