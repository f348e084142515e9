// The main program: start-up in its fixed order, the main loop, quitting.
#include "helptags/helptags.h"
#include "state/version.h"
#include "stacks/video/capture.h"
#include "stacks/video/seqgrab.h"
#include "display/stackservices.h"
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>

#include "measure/distortion.h"
#include "base/byteorder.h"
#include "display/closing.h"
#include "base/dialogs.h"
#include "base/filespecs.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/progress.h"
#include "base/prompts.h"
#include "base/strings.h"
#include "base/textservices.h"
#include "display/windowplacement.h"
#include "display/windowsizing.h"
#include "diagnostics/sysconfig.h"
#include "display/clipboard.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/histogram.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/picinfo.h"
#include "display/roislots.h"
#include "display/selections.h"
#include "display/zoom.h"
#include "display/thresholding.h"
#include "display/tools.h"
#include "display/undo.h"
#include "fileio/fileioglobals.h"
#include "fileio/open/open.h"
#include "macro/files.h"
#include "state/macro.h"
#include "measure/calibration.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "platform/events/appleevents.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"
#include "plots/histogram.h"
#include "plots/histogramcommand.h"
#include "process/pastecontrol.h"
#include "shell/appleevents.h"
#include "shell/dispatch.h"
#include "shell/floating.h"
#include "shell/init.h"
#include "stacks/stackcommands.h"
#include "shell/menubar.h"
#include "shell/modules.h"
#include "shell/prefs.h"
#include "shell/settings.h"
#include "platform/dialogs/dialogs.h"
#include "shell/shell.h"
#include "spm/spmservices.h"
#include "text/logcontext.h"
#include "text/sessionlog.h"
#include "text/textwindows.h"

namespace {

constexpr SInt16 kStartupSound = 29475;

DialogPtr Splashdialog = nullptr;

// Until no event is waiting; a quit that arrives meanwhile is handled by
// the main loop at once.
// Handles what is already waiting (updates of the windows just made, Apple
// events); it does not wait for the person.
void drainEvents() {
  while (!Finished && EventPending(everyEvent) && Handlenextevent()) {
  }
}

void showSplash() {
  const SInt16 width = SInt16((**QDScreenPixMap()).bounds.right - (**QDScreenPixMap()).bounds.left);
  Splashdialog = GetNewDialog(Splashdialogid(width, Dovrel), nullptr, Behind);
  if (Splashdialog) DrawDialog(Splashdialog);
}

// About a second, or until the mouse button goes down.
void splashWait() {
  InitCursor();
  const UInt32 start = TickCount();
  while (TickCount() - start <= UInt32(kSplashTicks) && !Button()) Delay(1, nullptr);
}

void selectFrontWindow() {
  if (Info != NoInfo && Info->Wptr) SelectWindow(Info->Wptr);
  else if (Ntextwindows > 0 && Textwindow[Ntextwindows]) SelectWindow(Textwindow[Ntextwindows]);
  else if (Infowindow) SelectWindow(Infowindow);
}

}  // namespace

SInt16 Splashdialogid(SInt16 screenWidth, bool dovrel) {
  SInt16 id = dovrel ? 2005 : kSplashDialogID;
  if (screenWidth >= 1201) id = SInt16(id + 10);
  return id;
}

Str255 Splashtext(SInt16 undoMax) {
  Str255 s = Str255("Orvane ") + Orvverstr;
  if (undoMax >= 2) {
    std::string n = std::to_string(undoMax);
    if (n.size() < 2) n.insert(0, 2 - n.size(), ' ');
    s += Str255("\r\r#Undos = ") + n.c_str();
  }
  return s;
}

void Resetsyswindows() {
  if (Macosx) {
    Cleft = 0, Ctop = 38, Cwidth = 44;
    Tleft = 45, Ttop = 38;
    Gmleft = 0, Gmtop = 331, Gmwidth = 89;
    Rleft = 0, Rtop = 466;
  } else {
    Cleft = 5, Ctop = 41, Cwidth = 30;
    Tleft = 47, Ttop = 41;
    Gmleft = 5, Gmtop = 345, Gmwidth = 86;
    Rleft = 5, Rtop = 491;
  }
}

void Movesyswindows() {
  const struct {
    WindowPtr w;
    SInt16 left, top;
  } places[] = {{Lutwindow, Cleft, Ctop}, {Toolwindow, Tleft, Ttop}, {Mapwindow, Gmleft, Gmtop}, {Infowindow, Rleft, Rtop}};
  for (const auto& p : places) {
    if (!p.w) continue;
    MoveWindow(p.w, p.left, p.top, false);
    ShowWindow(p.w);
  }
  if (Prefsupdated) {
    // Drawn over the Info window's first update, not wiped out by it.
    if (Infowindow) Doupdate(Infowindow);
    Showmessage("Preferences file updated");
  }
}

void Showfloatingwindows() {
  for (WindowPtr w : {Lutwindow, Toolwindow, Mapwindow, Infowindow})
    if (w) BringToFront(w);
  for (WindowPtr w : {Lutwindow, Toolwindow, Mapwindow}) {
    if (!w) continue;
    Rect r;
    GetWindowPortBounds(w, &r);
    InvalWindowRect(w, &r);
  }
}

// The program's own folder is its data folder (the folder beside the
// application may not be writable); the session logs live there too, and
// the line-array logs on the desktop. A data folder that cannot be made is
// no error here: the session log asks where to save instead.
static void Setupfolders() {
  SLogFSpec = FSSpec{};  // none until one is found or made
  LaunchFSpec = KernelsFSpec = MacrosFSpec = PlugInsFSpec = DocFSpec = Emptyfspec;
  SInt16 vRef;
  SInt32 dirID;
  if (FindFolder(kOnSystemDisk, kApplicationSupportFolderType, true, &vRef, &dirID) == noErr &&
      FSMakeFSSpec(vRef, dirID, Str255(""), &LaunchFSpec) == noErr) {
    KernelsFSpec = Makefspecinfolder("Kernels", LaunchFSpec);
    MacrosFSpec = Makefspecinfolder("Macros", LaunchFSpec);
    PlugInsFSpec = Makefspecinfolder("Plug-Ins", LaunchFSpec);
    DocFSpec = Makefspecinfolder("Documentation", LaunchFSpec);
    FSSpec logs;
    OSErr e = FSMakeFSSpec(vRef, dirID, Str255("Session Logs"), &logs);
    SInt32 created;
    if (e == fnfErr) e = FSpDirCreate(&logs, 0, &created);
    if (e == noErr) SLogFSpec = logs;
  }
  FSSpec desk;
  if (FindFolder(kOnSystemDisk, kDesktopFolderType, true, &vRef, &dirID) == noErr &&
      FSMakeFSSpec(vRef, dirID, Str255(""), &desk) == noErr)
    DesktopFSpec = desk;
  else
    Putcaution("Error specifying desktop folder.");
}

static void Setfiletypes() {
  Prefsost = FOUR_CHAR("pref");
  Noneost = FOUR_CHAR("None");
  Iallost = FOUR_CHAR("iAll");
  Cpalost = FOUR_CHAR("CPAL");
  Sndost = FOUR_CHAR("snd ");
  Clutost = FOUR_CHAR("CLUT");
  Ditlost = FOUR_CHAR("DITL");
  TextCreator = FOUR_CHAR("Orvn");
  Bend = true;
  Lend = false;
}

void Repairwindowpositions(SInt16 sw, SInt16 sh) {
  if (Macosx && ((Ttop == 41 && Tleft == 47) || (Ttop == 44 && Tleft == 42))) {
    Ttop = 39, Tleft = 45;
    Cleft = 0, Ctop = 39, Cwidth = 44;
    Rleft = 0, Rtop = 467;
    Gmleft = 0, Gmtop = 332, Gmwidth = 89;
  }
  if (Rtop > sh - 10) Rtop = SInt16(sh - 46);
  if (Rbottom - Rtop <= 10) Rbottom = SInt16(Rtop + 346);
  if (Rright - Rleft <= 10) Rright = SInt16(Rleft + 200);
  Rwidth = SInt16(Rright - Rleft);
  Rheight = SInt16(Rbottom - Rtop);
  HorizontalInfoWindow = Rwidth > 300;
  if (ResultsTop > sh - 20) ResultsTop = SInt16(sh - 46);
  if (Memboxtop > sh - 20) Memboxtop = SInt16(sh - 20);
  if (Memboxleft > sw - 130) Memboxleft = SInt16(sw - 150);
  if (PasteConTop > sh - 100) PasteConTop = SInt16(sh - 100);
  if (PasteConLeft > sw - 240) PasteConLeft = SInt16(sw - 240);
}

SInt32 Actualramfrom(SInt32 bytes) {
  SInt32 mb = bytes / 1048576;
  if (mb <= 0) mb += 4096;
  return mb;
}

void Setupinitialcolortable(SInt16 first, SInt16 last, bool inverted) {
  PicInfo* p = Info;
  if (p->LutMode != 0) return;
  Switchcolortables(Getcolortableitem(SInt16(p->ColorTableID)), false);
  p->LutStart = std::clamp<SInt32>(first, 0, 255);
  p->LutEnd = std::clamp<SInt32>(last, p->LutStart, 255);
  if (inverted) Invertpalette();
  Updatelut();
}

void Setorvflags() {
  Orvverletter = kOrvaneLetter;
  Orvverstr = Str255(Orvaneversionstring().c_str());
  Str255 date;
  GetIndString(date, 1002, 1);
  Orvverdate = date;
  Betarelease = false;
  Usingfpu = false;
}

void Maketrigtables() {
  for (int i = 0; i < 360; ++i) {
    Sinlut[i] = std::sin(i * M_PI / 180.0);
    Coslut[i] = std::cos(i * M_PI / 180.0);
  }
  Arccoslut[0] = 90;
  for (int i = -1000; i <= 1000; ++i) {
    if (i == 0) continue;
    const double x = i / 1000.0;
    Arccoslut[i] = SInt16(std::round(std::atan(std::sqrt(1.0 - x * x) / x) * 180.0 / M_PI));
  }
}

namespace {

void systemFacts() {
  SInt32 answer = 0;
  Gestalt(gestaltPhysicalRAMSize, &answer);
  Actualram = Actualramfrom(answer);
  Gestalt(gestaltSystemVersion, &Macos);
  Macosx = Macos > 0x0FFF;
  Leopard = Macos > 0x104F;
  Systemrefnum = Macosx ? -100 : -1;
  if (Gestalt(gestaltSysArchitecture, &answer) == noErr) {
    PowerMac = answer == gestaltPowerPC;
    Intelimac = answer == gestaltIntel;
  }
  if (Gestalt(gestaltQuickdrawVersion, &answer) == noErr) Has32bitquickdraw = answer > 0x0200;
}

SInt16 fontNumber(const char* name) {
  SInt16 n = 0;
  GetFNum(Str255(name).pascal(), &n);
  return n;
}

void fonts() {
  Appfont = applFont;
  GetFontName(Sysfont, Sysfontname);
  GetFontName(Appfont, Appfontname);
  Sysfontsize = 13;
  Geneva = fontNumber("Geneva");
  Monaco = fontNumber("Monaco");
  Helvetica = fontNumber("Helvetica");
  Courier = fontNumber("Courier");
  Calibri = fontNumber("Calibri");
}

void characterConstants() {
  Crstr = "";
  Crstr += cr;
  Backspace = 8;
  Eofchr = 4;
  Ctrlz = 26;
  Apos = 39;
}

}  // namespace

void Init() {
  // A write past the file-size limit then fails as a full disk does, and the
  // save says so, in place of the signal ending the program with every
  // unsaved window.
  std::signal(SIGXFSZ, SIG_IGN);
  InitCursor();
  systemFacts();
  Setorvflags();
  Initbase();
  Setupfolders();
  Setfiletypes();
  Navservwintitle = "";
  Navservfspec = Emptyfspec;
  Initnoinfo();
  Initmeasure();
  Setupoffscreendevices();
  const Rect screen = (**QDScreenPixMap()).bounds;
  const SInt16 sw = SInt16(screen.right - screen.left);
  const SInt16 sh = SInt16(screen.bottom - screen.top);
  Screenwidth = sw;
  Screenheight = sh;
  SaveWindowPos = false;
  SuppressDiamonds = true;
  Floatbarheight = 16;
  Titlevgrout = SInt16(Titlebarheight + Vgrout);
  Floatvgrout = SInt16(Floatbarheight + Vgrout);
  Resetsyswindows();
  Rwidth = 200;
  Rheight = 346;
  Rright = SInt16(Rleft + 200);
  Rbottom = SInt16(Rtop + 346);
  Memboxleft = SInt16(Screenwidth - 200);
  Memboxtop = SInt16(Screenheight - 30);
  ResultsLeft = SInt16(Rleft + 200 + Hgrout);
  ResultsTop = Rtop;
  ResultsRight = SInt16(Screenwidth - 100);
  ResultsBot = SInt16(Rtop + 346);
  fonts();
  // Every setting's default; the preferences, once read, replace them.
  Setdefaultsettings();
  Updatefitellipse();
  Initextracolors();
  Setlutdefaults();
  // The floating windows are made after the preferences are read.
  Toolwindow = Lutwindow = Mapwindow = Infowindow = nullptr;
  if (Getsettingsproc) Getsettingsproc();
  else Getsettings();
  // The default colour table is the one the preferences gave the template
  // (a table is kept only in LUT mode 0), else the grey scale.
  Defaultcolortable = NoInfo->LutMode == 0 ? NoInfo->ColorTableID : 0;
  Defaultctitem = Getcolortableitem(SInt16(Defaultcolortable));
  Repairwindowpositions(sw, sh);
  Finished = false;
  Menubarheight = GetMBarHeight();
  Hpicoffset = Menubarheight;
  Vpicoffset = Menubarheight;
  Maketoolwindow();
  // The space kept free at the right and the bottom (for the desktop's own
  // panels); all later placement uses the reduced screen.
  Setusablescreen();
  Fullscreenwidth = sw;
  Fullscreenheight = sh;
  Slicestart = 100;
  Sliceend = 150;
  Slicecolor = RGBColor{65535, 0, 0};
  DensitySlicing = false;
  // The template's colours: the grey scale, or the colour table the
  // preferences chose; the screen shows them until an image is open.
  if (NoInfo->LutMode == 3) Resetgraymap();
  else Setupinitialcolortable(SInt16(NoInfo->LutStart), SInt16(NoInfo->LutEnd), NoInfo->InvertedColorTable);
  Nextpid = -1;
  Isinsertionpoint = false;
  Currentundosize = 0;
  Makefloatingwindows();  // the LUT, Map and Info windows, the palette and the cursors
  Makeantpatterns();
  Openpalettefile();
  Initroiarray();
  Initzoom();
  Initstacks();
  // Image windows open beside the floating windows, not under them: right
  // of the LUT window, the map and the Info window below them.
  Picleft = Picbaseleft = SInt16(std::max({Cleft + Cwidth, Gmleft + Gmwidth, Rleft + Rwidth}) + 4);
  Pictop = Picbasetop = SInt16(Menubarheight + (Leopard ? 22 : 23));
  PreLoad = true;
  Patindex = 0;
  Roiupdatetime = 0;
  Resetmodifierkeys();  // no key is taken as held before the first event
  // The clipboard starts empty; what the system clipboard holds is taken
  // over once the buffers are there.
  Mousestate = 0;
  Whatsonclip = 0;
  ClipboardConverted = false;
  Oldscrapcount = Getscrapcount();
  // The shared text buffer: clipboard text, text pastes, results copies.
  if (!Textbufp) Textbufp = NewPtr(kTextBufCapacity);
  if (!Textbufp) {
    Puterror("Not enough memory to initialise Orvane.");
    std::exit(EXIT_FAILURE);
  }
  // The macro program's block, made once; not cleared until a macro file is loaded.
  if (!Macrosp) Macrosp = reinterpret_cast<Macrorec*>(NewPtr(sizeof(Macrorec)));
  if (!Macrosp) std::exit(EXIT_FAILURE);
  Nmacros = 0;
  Copymacrotemplatesproc = Copymacrotemplates;
  Textbufsize = 0;
  for (SInt32 i = 1; i <= 20; ++i) Standardvalues[i] = 808080.0;
  for (SInt32 i = 0; i < 256; ++i) Cvalue[i] = i;
  characterConstants();
  // The per-maker XY calibrations lie beside the preferences file.
  Setcalibnames();
  Getcalibinfo();
  Zerorect = Rect{};
  Maketrigtables();
  // What the preferences cannot change.
  Setlatesettings();
  // The video source: none, or the digitiser a camera present stands for.
  Framegrabber = 5;
  if (Vdigexists()) Framegrabber = 4;
  Undoprefs = UndoMax;
  Randomseed = 0;
  // The distortion calibration saved last, when there is one.
  Getdefaultdistcalib();
}

void Doquit() {
  if (UnsavedResults && (Mcount > 10 || Resultswindow)) {
    InitCursor();
    if (Alert(kUnsavedResultsAlert, nullptr) == kUnsavedResultsCancel) {
      Finished = false;
      return;
    }
  }
  Closeallwindows();
  if (Finished) {
    Closepastecontrol();
    Convertosystemclipboard();
  }
}

void Startup() {
  Holdmessages();
  Init();
  Installappleevents();
  InitMenus();
  Setupmenus();
  Setuporvmenus();
  Installmenuupdate();
  // Windows uncovered while a modal dialog is up are redrawn then, not left
  // blank; the current image and text window stay what the command made them.
  SetModalUpdateHook([](WindowPtr w) {
    PicInfo* image = Info;
    Textinforec* text = TextInfo;
    Doupdate(w);
    Info = image;
    TextInfo = text;
  });
  Showheldmessages();
  showSplash();
  Allocatebuffers();
  Allocatearrays();
  if (!MuteSplash) Playsound(kStartupSound);
  Getsysconfig(true);
  Convertfromsystemclipboard();
  Initorv();
  if (Framegrabber == 4 && SeqGrabAutoOpen) Initializesequencegrabber();
  Showmessage(Splashtext(UndoMax));
  Loadstartupmacros();
  Setupmenuhelptags();
  for (WindowPtr w : {Lutwindow, Toolwindow, Mapwindow, Infowindow})
    if (w) Doupdate(w);
  PreLoad = false;
  drainEvents();
  splashWait();
  if (Splashdialog) DisposeDialog(Splashdialog);
  Splashdialog = nullptr;
  // Clicks and keys made during the splash go; Apple events (documents to
  // open, a quit) are kept.
  FlushEvents(EventMask(everyEvent & ~highLevelEventMask), 0);
  Movesyswindows();
  Showfloatingwindows();
  drainEvents();
  if (AutoSessionLog) Makesessionlog();
  Logpendingprefsnote();
  selectFrontWindow();
  if (UndoMax < Undoprefs) {
    Messagestr = Str255("Not enough memory for ") + std::to_string(Undoprefs).c_str() + " levels of undo. " +
                 "The number has been reduced to " + std::to_string(UndoMax).c_str() + ".";
    Putmessage(Messagestr);
  }
}

int RunApplication(int, char**) {
  Startup();
  Mainloop();
  return 0;
}
