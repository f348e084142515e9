/*
 * Answers questions about the machine and converts between Unix time and a 32-bit count of seconds
 * since the start of 1904. That count is in local time, so the conversions go through broken-down
 * local dates instead of adding a fixed offset. Calendar work rests on one pair of day-number
 * functions, with days counted from 1970-01-01, and the date and time strings are built from their
 * result. Machine facts come from /proc, uname and PhysicalMemory.
 */
#include "platform/system/system.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/memory/memory.h"

namespace {

constexpr SInt64 kSecondsPerDay = 86400;

// Days from 1970-01-01 of a proleptic Gregorian date (month 1-12).
SInt64 DaysFromCivil(SInt64 y, SInt64 m, SInt64 d) {
  // January and February count as the end of the previous year, so a leap day falls last in its
  // year. For 1904-01-01, y is 1903, era 4, yoe 303, doy 306 and doe 110973, which gives -24107.
  y -= m <= 2;
  const SInt64 era = (y >= 0 ? y : y - 399) / 400;
  const SInt64 yoe = y - era * 400;
  const SInt64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const SInt64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil. For z = 0 it finds era 4, doe 135080, yoe 369, doy 306 and mp 10,
// which is 1970-01-01.
void CivilFromDays(SInt64 z, SInt64* y, SInt64* m, SInt64* d) {
  z += 719468;
  const SInt64 era = (z >= 0 ? z : z - 146096) / 146097;
  const SInt64 doe = z - era * 146097;
  const SInt64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const SInt64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const SInt64 mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp + (mp < 10 ? 3 : -9);
  *y = yoe + era * 400 + (*m <= 2);
}

const SInt64 kEpoch1904 = DaysFromCivil(1904, 1, 1);

// Rounds down where C++ division rounds towards zero: FloorDiv(-1, 12) is -1, not 0.
SInt64 FloorDiv(SInt64 a, SInt64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Seconds since 1904 of a local broken-down time, not wrapped.
SInt64 LocalSeconds(const struct tm& t) {
  return (DaysFromCivil(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) - kEpoch1904) * kSecondsPerDay +
         t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

SInt32 PhysicalRam() {
  const SInt64 bytes = PhysicalMemory();
  // Capped because the answer is a signed 32-bit number: 4 GB reads as 2147483647.
  return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : SInt32(bytes);
}

// The first "cpu MHz" line of /proc/cpuinfo, in hertz; 0 when it doesn't say.
SInt32 ClockSpeed() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu MHz", 0) != 0) continue;
    size_t colon = line.find(':');
    if (colon == std::string::npos) return 0;
    double mhz = std::strtod(line.c_str() + colon + 1, nullptr);
    if (!(mhz > 0)) return 0;
    double hz = mhz * 1e6;
    // A 2400 MHz clock is 2.4e9 Hz, too large for SInt32. Converting it directly would be
    // undefined, so it is capped.
    return hz >= 2147483647.0 ? 0x7FFFFFFF : SInt32(hz);
  }
  return 0;
}

const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

}  // namespace

OSErr Gestalt(OSType selector, SInt32* response) {
  SInt32 answer;
  switch (selector) {
    case gestaltSystemVersion: answer = kSystemVersionAnswer; break;
    case gestaltPhysicalRAMSize:
    case gestaltLogicalRAMSize: answer = PhysicalRam(); break;
    case gestaltProcessorType:
    case gestaltNativeCPUtype: answer = gestaltCPUX86; break;
    case gestaltSysArchitecture: answer = gestaltIntel; break;
    case gestaltQuickdrawVersion: answer = gestalt32BitQD13; break;
    case gestaltQuickdrawFeatures:
      answer = (1 << gestaltHasColor) | (1 << gestaltHasDeepGWorlds) | (1 << gestaltHasDirectPixMaps);
      break;
    case gestaltAppleEventsAttr: answer = 1 << gestaltAppleEventsPresent; break;
    case gestaltFPUType: answer = gestalt68040FPU; break;
    case gestaltMachineType: answer = kMachineTypeAnswer; break;
    case gestaltProcClkSpeed: answer = ClockSpeed(); break;
    // An unknown selector is reported before response is looked at, so it gives this error even
    // when response is null.
    default: return gestaltUndefSelectorErr;
  }
  if (!response) return -50;  // paramErr
  *response = answer;
  return noErr;
}

UInt32 UnixToMacSeconds(time_t t) {
  struct tm lt;
  if (!localtime_r(&t, &lt)) return 0;
  // With local time at UTC, t = 0 gives 24107 * 86400 = 2082844800. Results before 1904 become 0,
  // and those too large for 32 bits become UINT32_MAX.
  SInt64 s = LocalSeconds(lt);
  if (s < 0) return 0;
  if (s > SInt64(UINT32_MAX)) return UINT32_MAX;
  return UInt32(s);
}

time_t MacSecondsToUnix(UInt32 secs) {
  DateTimeRec d;
  SecondsToDate(secs, &d);
  struct tm t {};
  t.tm_year = d.year - 1900;
  t.tm_mon = d.month - 1;
  t.tm_mday = d.day;
  t.tm_hour = d.hour;
  t.tm_min = d.minute;
  t.tm_sec = d.second;
  // Lets mktime decide whether summer time applies. The 0 left by the initialiser would mean
  // standard time and put summer times an hour off.
  t.tm_isdst = -1;
  return mktime(&t);
}

void GetDateTime(UInt32* secs) {
  if (secs) *secs = UnixToMacSeconds(time(nullptr));
}

void ReadLocation(MachineLocation* loc) {
  if (!loc) return;
  *loc = MachineLocation{};
  const time_t now = time(nullptr);
  struct tm lt;
  if (!localtime_r(&now, &lt)) return;
  loc->gmtDelta = SInt32(lt.tm_gmtoff);
  // 15 degrees for each hour from UTC, east positive: an offset of -18000 seconds gives -75. This
  // is the middle of a nominal time zone, not a measured place.
  loc->longitude = lt.tm_gmtoff / 3600.0 * 15.0;
}

OSErr ReadDateTime(UInt32* secs) {
  if (!secs) return -50;
  GetDateTime(secs);
  return noErr;
}

void GetTime(DateTimeRec* d) {
  UInt32 now;
  GetDateTime(&now);
  SecondsToDate(now, d);
}

void SecondsToDate(UInt32 secs, DateTimeRec* d) {
  if (!d) return;
  // Widened to 64 bits before dividing. The largest count, 4294967295, is 49710 days and 23295
  // seconds, or 6:28:15 on 2040-02-06.
  SInt64 days = SInt64(secs) / kSecondsPerDay;
  SInt64 rest = SInt64(secs) % kSecondsPerDay;
  SInt64 y, m, day;
  CivilFromDays(kEpoch1904 + days, &y, &m, &day);
  d->year = SInt16(y);
  d->month = SInt16(m);
  d->day = SInt16(day);
  d->hour = SInt16(rest / 3600);
  d->minute = SInt16(rest / 60 % 60);
  d->second = SInt16(rest % 60);
  // 1904-01-01 was a Friday (6 with Sunday as 1).
  d->dayOfWeek = SInt16((days + 5) % 7 + 1);
}

void DateToSeconds(const DateTimeRec* d, UInt32* secs) {
  if (!d || !secs) return;
  // Counts whole months so that a month out of range carries into the year: month 13 of 2000
  // becomes January 2001, and month 0 becomes December 1999. Days, hours, minutes and seconds
  // carry by plain addition. dayOfWeek is not read.
  SInt64 months = SInt64(d->year) * 12 + (d->month - 1);
  SInt64 y = FloorDiv(months, 12);
  SInt64 m = months - y * 12 + 1;
  SInt64 days = DaysFromCivil(y, m, 1) + (d->day - 1) - kEpoch1904;
  SInt64 s = days * kSecondsPerDay + SInt64(d->hour) * 3600 + SInt64(d->minute) * 60 + d->second;
  *secs = UInt32(UInt64(s));  // wraps, as the 32-bit count did
}

void DateString(UInt32 secs, DateForm form, Str255& result) {
  DateTimeRec d;
  SecondsToDate(secs, &d);
  char buf[64];
  const char* day = kDayNames[(d.dayOfWeek - 1) % 7];
  const char* month = kMonthNames[(d.month - 1) % 12];
  // For secs = 0 the forms give "Friday, January 1, 1904", "Fri, Jan 1, 1904" and, by default,
  // "1/1/04".
  switch (form) {
    case longDate: std::snprintf(buf, sizeof buf, "%s, %s %d, %d", day, month, d.day, d.year); break;
    case abbrevDate: std::snprintf(buf, sizeof buf, "%.3s, %.3s %d, %d", day, month, d.day, d.year); break;
    default: std::snprintf(buf, sizeof buf, "%d/%d/%02d", d.month, d.day, d.year % 100); break;
  }
  result = buf;
}

void TimeString(UInt32 secs, Boolean wantSeconds, Str255& result) {
  DateTimeRec d;
  SecondsToDate(secs, &d);
  // The clock is set to 24 hours: a time read without its marker stays unambiguous.
  char buf[32];
  if (wantSeconds)
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", d.hour, d.minute, d.second);
  else
    std::snprintf(buf, sizeof buf, "%d:%02d", d.hour, d.minute);
  result = buf;
}

void Microseconds(UnsignedWide* micros) {
  if (!micros) return;
  struct timespec ts;
  // The monotonic clock is not moved by changes to the date, but its start is arbitrary, so only
  // differences between two readings mean anything. The low half alone wraps after about 71
  // minutes.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  UInt64 us = UInt64(ts.tv_sec) * 1000000u + UInt64(ts.tv_nsec) / 1000u;
  micros->hi = UInt32(us >> 32);
  micros->lo = UInt32(us);
}

Machinefacts Readmachinefacts() {
  Machinefacts f;
  {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    bool haveModel = false, haveClock = false;
    // Stops once both values are found, so on a machine with several processors the first one is
    // described.
    while (std::getline(in, line) && !(haveModel && haveClock)) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      // The key is padded with tabs before the colon, so it is trimmed before the comparison.
      std::string key = line.substr(0, colon);
      while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(value.begin());
      if (!haveModel && key == "model name") {
        f.cpumodel = value;
        haveModel = true;
      } else if (!haveClock && key == "cpu MHz") {
        const double mhz = std::strtod(value.c_str(), nullptr);
        if (mhz > 0) f.clockhz = mhz * 1e6;
        // Set even when the number was unusable, so later processors are not consulted.
        haveClock = true;
      }
    }
  }
  {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    std::string unit;
    while (in >> key >> kb) {
      // Drops the rest of the line, including the unit, so the next read starts at a key. The loop
      // ends at the first line that does not fit the pattern.
      std::getline(in, unit);
      if (key == "MemTotal:") f.memorybytes = SInt64(kb) * 1024;
      else if (key == "SwapTotal:") f.swapbytes = SInt64(kb) * 1024;
    }
  }
  // Covers a missing or unreadable /proc/meminfo.
  if (f.memorybytes <= 0) f.memorybytes = PhysicalMemory();
  struct utsname u;
  if (uname(&u) == 0) {
    f.sysname = u.sysname;
    f.release = u.release;
    f.machine = u.machine;
  }
  return f;
}
