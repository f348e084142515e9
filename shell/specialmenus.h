// The menus of the specialised modules: the SEM and SPM menus with their
// submenus, which always exist, and the LEED, Astro, Kestra (polarisation)
// and Brisca (cells) menus, which a marker file switches on. A marker is an
// empty file in the program's data folder ($XDG_DATA_HOME/orvane) or beside
// the executable; holding its key chord at launch creates it.
#pragma once
#include "generated/menuitems.h"
#include "platform/events/events.h"
#include "platform/menus/menus.h"
#include "platform/pstring.h"
#include "shell/menubar.h"  // the SEM, SPM, Files and Parameters menus, the Help menu

enum : SInt16 {
  kPresetPopupID = 251,
  kLeedMenuID = 300,
  kAstroMenuID = 330,
  kAstroCoaddMenuID = 181,
  kAstroSpecMenuID = 183,
  kKestraMenuID = 190,
  kKestraMaskMenuID = 191,
  kKestraMoiMenuID = 192,
  kKestraGrainMenuID = 193,
  kKestraMaskListMenuID = 222,
  kKestraProcIndexMenuID = 224,
  kBriscaMenuID = 185,
  kSpmCompMenuID = 162,
  kSpmUnitsMenuID = 163,
  kSpmImageMenuID = 164,
  kSpmCalcMenuID = 165,
  kSpmCalibMenuID = 166,
  kSpmSpectraMenuID = 167,
  kMultiImageMenuID = 230,  // 230, 232, 234
  kKestraSeqMenuID = 261,   // 261 to 266
};

inline MenuHandle Presetpopuph = nullptr;
inline MenuHandle Leedmenuh = nullptr;
inline MenuHandle Astromenuh = nullptr;
inline MenuHandle Astrospech = nullptr;
inline MenuHandle Astrocoaddh = nullptr;
inline MenuHandle Kestramenuh = nullptr;
inline MenuHandle Kestramaskh = nullptr;
inline MenuHandle Kestramoih = nullptr;
inline MenuHandle Kestragrainh = nullptr;
inline MenuHandle Kestramasklisth = nullptr;
inline MenuHandle Kestraproctindexh = nullptr;
inline MenuHandle Briscamenuh = nullptr;
inline MenuHandle Spmcomph = nullptr;
inline MenuHandle Spmdimsh = nullptr;
inline MenuHandle Spmimagesh = nullptr;
inline MenuHandle Spmcalch = nullptr;
inline MenuHandle Spmcalibh = nullptr;
inline MenuHandle Spmspectrah = nullptr;
inline MenuHandle Multiimagemenuh[3] = {};
inline MenuHandle Kestraseqmenuh[6] = {};
// The item of each channel menu (Multiimagemenuh[k]) that takes the user's
// own channel name, and that of each input sequence menu drawn as dashes.
inline constexpr SInt16 kCustomchannelitem[3] = {Menu::OpenChannels::Custom, Menu::BrowseChannels::Custom,
                                                 Menu::BatchChannels::Custom};
// What the channel menus' items choose (MultiImage's codes, which the
// preferences keep: 1 all, 3 to 9 by kind, 11 to 14 one channel, 16 the
// custom name), by item, in each of the three menus.
struct Channelchoice {
  SInt16 code;
  SInt16 item[3];  // in Multiimagemenuh[0], [1] and [2]
};
inline constexpr Channelchoice kChannelchoices[] = {
    {1, {Menu::OpenChannels::All, Menu::BrowseChannels::All, Menu::BatchChannels::All}},
    {3, {Menu::OpenChannels::Amplitude, Menu::BrowseChannels::Amplitude, Menu::BatchChannels::Amplitude}},
    {4, {Menu::OpenChannels::Current, Menu::BrowseChannels::Current, Menu::BatchChannels::Current}},
    {5, {Menu::OpenChannels::Deflection, Menu::BrowseChannels::Deflection, Menu::BatchChannels::Deflection}},
    {6, {Menu::OpenChannels::Frequency, Menu::BrowseChannels::Frequency, Menu::BatchChannels::Frequency}},
    {7, {Menu::OpenChannels::Friction, Menu::BrowseChannels::Friction, Menu::BatchChannels::Friction}},
    {8, {Menu::OpenChannels::Height, Menu::BrowseChannels::Height, Menu::BatchChannels::Height}},
    {9, {Menu::OpenChannels::Phase, Menu::BrowseChannels::Phase, Menu::BatchChannels::Phase}},
    {11, {Menu::OpenChannels::Channel1Only, Menu::BrowseChannels::Channel1Only, Menu::BatchChannels::Channel1Only}},
    {12, {Menu::OpenChannels::Channel2Only, Menu::BrowseChannels::Channel2Only, Menu::BatchChannels::Channel2Only}},
    {13, {Menu::OpenChannels::Channel3Only, Menu::BrowseChannels::Channel3Only, Menu::BatchChannels::Channel3Only}},
    {14, {Menu::OpenChannels::Channel4Only, Menu::BrowseChannels::Channel4Only, Menu::BatchChannels::Channel4Only}},
    {16, {Menu::OpenChannels::Custom, Menu::BrowseChannels::Custom, Menu::BatchChannels::Custom}},
};
// Menu k's item of a code, and the code of menu k's item (0 for none).
constexpr SInt16 Channelitemofchoice(int k, SInt16 code) {
  for (const Channelchoice& c : kChannelchoices)
    if (c.code == code) return c.item[k];
  return 0;
}
constexpr SInt16 Channelchoiceofitem(int k, SInt16 item) {
  for (const Channelchoice& c : kChannelchoices)
    if (c.item[k] == item) return c.code;
  return 0;
}
inline constexpr SInt16 kSequencedashesitem[6] = {Menu::KestraSeq1::Dashes, Menu::KestraSeq2::Dashes,
                                                  Menu::KestraSeq3::Dashes, Menu::KestraSeq4::Dashes,
                                                  Menu::KestraSeq5::Dashes, Menu::KestraSeq6::Dashes};

// Which optional menus are on the bar. Dovrel (shell/shell.h) keeps whether
// the Kestra marker was there at launch.
inline bool Leedivmenuon = false;
inline bool Astromenuon = false;
inline bool Kestramenuon = false;
inline bool Briscamenuon = false;

inline const char* const kLeedMarker = "Orvane LEED menu";
inline const char* const kAstroMarker = "Orvane Astro menu";
inline const char* const kKestraMarker = "Orvane Dovrel";
inline const char* const kCellsMarker = "Orvane Cell menu";

// Three keys held together at launch create a missing marker: Control and
// Option with L (LEED), A (Astro), K or P (Kestra), C (cells).
struct Menuchord {
  UInt8 key1, key2, key3;
};
inline Menuchord Leedchord = {kVK_Control, kVK_Option, kVK_ANSI_L};
inline Menuchord Astrochord = {kVK_Control, kVK_Option, kVK_ANSI_A};
inline Menuchord Kestrachord1 = {kVK_Control, kVK_Option, kVK_ANSI_K};
inline Menuchord Kestrachord2 = {kVK_Control, kVK_Option, kVK_ANSI_P};
inline Menuchord Cellschord = {kVK_Control, kVK_Option, kVK_ANSI_C};

// True when the marker exists (data folder or beside the program); when it
// is missing and the chord is held, creates it in the data folder, says so,
// and is true even when the file could not be written.
bool Checkmenumarker(const Str255& name, const Menuchord& chord);
// Creates the marker in the data folder when it is missing; reports only a failure.
void Createmenumarker(const Str255& name);
// Whether the marker is there (data folder or beside the program).
bool Menumarkerexists(const Str255& name);

// The specialised menus, once at start-up after Setupmenus; draws the bar.
void Setuporvmenus();
// Moves the Kestra (Brisca) menu between the bar and the Specialist submenu.
void Swapkestramenu();
void Swapbriscamenu();
// Every menu handle the program loads from its resources, the standard and
// the specialised ones (the system's Help menu is not among them).
void Forallmenuhandles(void (*f)(MenuHandle*));
