#include "stacks/video/capture.h"
#include "shell/dispatch.h"
#include "stacks/depthoffocus.h"

#include "shell/closing.h"
#include "fileio/browse/browsecommands.h"
#include "fileio/browse/browser.h"
#include "fileio/browse/numbered.h"
#include "base/dialogs.h"
#include "base/infowindow.h"
#include "base/keys.h"
#include "base/messages.h"
#include "base/ports.h"
#include "base/prompts.h"
#include "shell/windowplacement.h"
#include "shell/windowsizing.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/flips.h"
#include "display/lutoptions.h"
#include "display/rgb.h"
#include "display/roislots.h"
#include "display/colortables.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/thresholding.h"
#include "display/newwindow.h"
#include "display/stacks.h"
#include "display/paste.h"
#include "display/records.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/undo.h"
#include "display/undoring.h"
#include "fileio/filecommands.h"
#include "fileio/open/splitmulti.h"
#include "importers/gatan/gatan.h"
#include "macro/files.h"
#include "state/macro.h"
#include "macro/run.h"
#include "measure/densitycal.h"
#include "measure/pincushion.h"
#include "measure/presets.h"
#include "measure/distributions.h"
#include "measure/pointtools.h"
#include "measure/options.h"
#include "measure/outlines.h"
#include "measure/particles.h"
#include "measure/plotexport.h"
#include "measure/profiles.h"
#include "plots/spectroscopy.h"
#include "plots/plotwindow.h"
#include "measure/results.h"
#include "measure/readouts.h"
#include "measure/resultstext.h"
#include "measure/units.h"
#include "plots/histogramcommand.h"
#include "display/titles.h"
#include "plots/radial.h"
#include "plots/plot3d.h"
#include "plots/pluginhooks.h"
#include "stacks/projection.h"
#include "process/background.h"
#include "process/fft.h"
#include "process/mosaic.h"
#include "process/pointops.h"
#include "process/gradients.h"
#include "process/mineralphase.h"
#include "process/processmenu.h"
#include "process/scalerotate.h"
#include "process/surfaceplot.h"
#include "shell/about.h"
#include "spm/paramdump.h"
#include "spm/spmparams.h"
#include "spm/correlation.h"
#include "spm/differential.h"
#include "spm/hough.h"
#include "spm/lowfreq.h"
#include "spm/researchcommands.h"
#include "plots/histogram.h"
#include "shell/filenew.h"
#include "shell/menubar.h"
#include "shell/menustate.h"
#include "shell/specialdispatch.h"
#include "process/imagemath.h"
#include "process/pastecontrol.h"
#include "process/registration.h"
#include "shell/specialmenus.h"
#include "shell/prefs.h"
#include "shell/shell.h"
#include "stacks/stackcommands.h"
#include "stacks/stackservices.h"
#include "base/filespecs.h"
#include "text/batch.h"
#include "text/captions.h"
#include "text/comments.h"
#include "text/filetypes.h"
#include "text/help.h"
#include "text/print.h"
#include "text/rename.h"
#include "text/resultscomment.h"
#include "text/sessionlog.h"
#include "text/textfiles.h"
#include "text/textwindows.h"
#include "stacks/video/seqgrab.h"

namespace {

// ---------------------------------------------------------------- Apple, File
void appleAbout(SInt16) { Doaboutbox(); }
// The Preferences item the menu bar set-up adds to the Apple menu on Mac OS X.
void applePreferences(SInt16) {
  if (Macosx) Doorvprefs();
}
bool applePreferencesAvailable(SInt16) { return Macosx; }
void fileNew(SInt16) { Donewwindow(); }
void fileQuit(SInt16) { Finished = true; }
void fileRecordPreferences(SInt16) { Savesettings(); }
void optionsGeneral(SInt16) { Dopreferences(); }
void optionsPreferences(SInt16) { Doorvprefs(); }
// The histogram and plot windows duplicate as pictures; the video preview's
// frame grab comes with video capture.
bool duplicateAvailable(SInt16) {
  switch (Currentwindow()) {
    case 89: case 90: case 99: case 102: case 103: case 104: case 105: case 106: case 111: return true;
    case 107: return false;
    default: return Info != NoInfo;
  }
}
void fileDuplicate(SInt16) {
  WindowPtr front = Activewindow();
  const Str255 title = front ? Getwindowtitle(front) : Str255();
  switch (Currentwindow()) {
    case 89: Duplicatehistowindow("Copy of Histogram"); break;
    case 90: Duplicateplotwindow("Copy of Profile"); break;
    case 99: Duplicateplotwindow("Copy of STS"); break;
    case 102: Duplicateplotwindow("Copy of Profile FFT"); break;
    case 104: Duplicateplotwindow("Autocorrelation"); break;
    case 105: Duplicateplotwindow(title); break;
    case 103: case 106: case 111:
      if (Duplicateplotwindow(title)) {
        Info->XScale = Tempxscale;
        Info->YScale = Tempyscale;
      }
      break;
    default: Duplicate(Str255(), false); break;
  }
}
// Option and Shift as held when the item is chosen.
void filePageSetup(SInt16) {
  if (Optionkeydown()) Sethalftone();
  else Dopagesetup();
}
void filePrint(SInt16) {
  if (Shiftkeydown()) Dopagesetup();
  else Print(true);
}
void spmRenameFiles(SInt16) { Renamefiles(); }
void spmChangeFileTypes(SInt16) { Changefiletypes(); }
void spmBatchConversion(SInt16) { Batchconversion(); }
void spmSplitFile(SInt16) { Splitmultiimagefile(); }
void spmBrowseNumbered(SInt16) { Browseomicron(); }
// The program's items stand at the end of the system's Help menu.
SInt16 helpItem(SInt16 item) { return Helpmenuh ? SInt16(item - (CountMenuItems(Helpmenuh) - 4)) : 0; }
void helpBooks(SInt16 item) {
  switch (helpItem(item)) {
    case 0: Displayhelp(1); break;
    case 1: Displaymacro(1); break;
    case 2: Listmacrosinwindow(); break;
    default: break;
  }
}
bool helpBooksAvailable(SInt16 item) { return helpItem(item) >= 0 && helpItem(item) <= 2; }
void helpViewHistory(SInt16) { Viewhistory(); }
bool helpViewHistoryAvailable(SInt16 item) { return Helpmenuh && helpItem(item) == 4; }
bool somethingToPrint(SInt16) {
  Findwhattoprint();
  return Whattoprint != 0;
}

// ---------------------------------------------------------------- Edit
void editUndo(SInt16) {
  if (OptionKeyWasDown) Undooptions();
  else if (ShiftKeyWasDown) Doredo();
  else Doundo();
}
void editCut(SInt16) { Docut(); }
void editCopy(SInt16) { Docopy(); }
void editPaste(SInt16) { Dopaste(); }
void editClear(SInt16) { Doclear(); }
void editOperation(SInt16 item) { Setupoperation(item); }  // 9 fill, 10 invert, 11 draw outline
bool notText(SInt16) { return Currentwindow() != kTextWindowKind; }
bool textInFront(SInt16) { return Currentwindow() == kTextWindowKind; }
void editFind(SInt16) { Dofind(); }
void editSelectAll(SInt16) {
  if (Currentwindow() == kTextWindowKind) {
    Selectalltext();
    return;
  }
  PicInfo* p = Info;
  if (p == NoInfo) return;
  Rect r = p->RoiRect;
  if (p->RoiShowing && r.left == 0 && r.top == 0 && r.right == p->ImageWidth && r.bottom == p->ImageHeight) {
    Killroi();  // a second Select All takes the selection away
  } else if (p->Title.view() != "Zoom") {
    Selectall(true);
  }
}
// Browse windows unmark or mark every thumbnail of the page shown instead;
// text windows have no Select None.
bool notBrowse(SInt16) { return !Isbrowseimage(Info->Title); }
bool notTextNorBrowse(SInt16) { return Currentwindow() != kTextWindowKind && !Isbrowseimage(Info->Title); }
bool browseInFront(SInt16) { return Currentwindow() == kImageWindowKind && Isbrowseimage(Info->Title); }
void editSelectNone(SInt16) { Killroi(); }
void editSelectAllBrowse(SInt16) { Selectallbrowseimages(); }
void editSelectNoneBrowse(SInt16) { Deselectbrowseimages(); }
// Shift opens the unmarked thumbnails of the browse window in front.
void fileBrowse(SInt16) {
  if (Shiftkeydown()) Openbrowsedimages();
  else Browseorv();
}
void editInvertSelection(SInt16) { Invertroi(); }
void editShowClipboard(SInt16) { Showclipboard(); }
void editScaleRotate(SInt16) { Scaleandrotate(); }

// ---------------------------------------------------------------- Options, Process, Analyze
void optionsGrayscale(SInt16) { Resetgraymap(); }
void optionsSessionLog(SInt16) {
  if (SessionLogInfo) Closesessionlog();
  else Makesessionlog();
}
void processApplyLut(SInt16) { Applylookuptable(); }
void analyzeRestoreSelection(SInt16) { Restoreroi(); }

// ---------------------------------------------------------------- measuring
bool hasImage(SInt16) { return Info != NoInfo; }
bool resultsInFront(SInt16) { return Resultswindow && FrontNonFloatingWindow() == Resultswindow; }
bool hasMeasurements(SInt16) { return Mcount > 0; }
void analyzeMeasure(SInt16) { Measure(); }
void analyzeShowResults(SInt16) {
  if (OptionKeyWasDown) Analyseresults();
  else Showresults();
}
void analyzeSetScale(SInt16) { Setscale(); }
void analyzeRedo(SInt16) { Redomeasurement(); }
void analyzeDelete(SInt16) { Deletemeasurement(); }
void analyzeReset(SInt16) { Resetcounter(); }
void fileSaveResults(SInt16) { Saveresultsas(); }

// ---------------------------------------------------------------- analysing
void analyzeParticles(SInt16) { Analyzeparticles(); }
void analyzeMarkSelection(SInt16) { Markselection(Mcount); }
bool cameraImage(SInt16) { return Info != NoInfo && Info->PictureType == 5; }
void specialSaveBlankField(SInt16) { Saveblankfield(); }
bool imageWithMeasurements(SInt16) { return Info != NoInfo && Mcount > 0; }
void analyzePlotProfile(SInt16) { Plotdensityprofile(); }
void optionsProfilePlot(SInt16) { Doprofileplotoptions(); }
void analyzeMeasurementOptions(SInt16) { Domeasurementoptions(); }
void analyzeCalibrate(SInt16) { Calibrate(); }
void binarySkeletonToSelection(SInt16) { Skeletontoroi(); }

// ---------------------------------------------------------------- Windows
WindowPtr fixedWindow(SInt16 item) {
  switch (item) {
    case 6: return Toolwindow;
    case 7: return Mapwindow;
    case 8: return Lutwindow;
    case 9: return Infowindow;
    case 10: return Histowindow;
    case 11: return Plotwindow;
    case 12: return Resultswindow;
    default: return nullptr;
  }
}
// The window a Windows-menu item brings forward: fixed windows, then one item
// per text window after item 13, then one per image after the options.
WindowPtr windowOfItem(SInt16 item) {
  if (item >= 6 && item <= 12) return fixedWindow(item);
  SInt16 k = SInt16(item - 13);
  if (k >= 1 && k <= Ntextwindows) return Textwindow[k];
  k = SInt16(item - Ntextwindows - 17);
  if (k >= 1 && k <= Npics) return Picwindow[k];
  return nullptr;
}
bool windowItemAvailable(SInt16 item) { return windowOfItem(item) != nullptr; }
void windowsBringForward(SInt16 item) {
  WindowPtr w = windowOfItem(item);
  if (!w) return;
  SelectWindow(w);
  if (GetWindowKind(w) == kImageWindowKind) {
    if (PicInfo* p = Getinfoforwin(w)) {
      Info = p;
      Doautoupdates(p, true);
    }
  }
}

// ---------------------------------------------------------------- LUT, colour tables, histogram
void colorTable(SInt16 item) { Switchcolortables(item, true); }
// Separators and the dictionary's own item choose nothing.
bool colorTableAvailable(SInt16 item) { return Info != NoInfo && Iscolortablecommand(item); }
void dictionaryTable(SInt16 item) { Switchcolortables(SInt16(item + 1399), true); }
// Thresholding and density slicing each switch the other off.
void optionsThreshold(SInt16) {
  if (DensitySlicing) Disabledensityslice();
  if (Info->Thresholding) {
    Disablethresholding();
    return;
  }
  Setuplutundo();
  Autothreshold();
}
void optionsDensitySlice(SInt16) {
  if (DensitySlicing) {
    Disabledensityslice();
    return;
  }
  if (Info->Thresholding) Disablethresholding();
  Enabledensityslice();
}
void analyzeHistogram(SInt16) { Histogramcommand(); }
void analyzeRadial(SInt16) { Radialdistribution(); }
void analyzeAzimuthal(SInt16) { Azimuthaldistribution(); }

// ---------------------------------------------------------------- FFT, Stacks
void fftBiggestSquare(SInt16) { Selectbiggestsquare(); }
void fftLongestLine(SInt16) { Selectlongestline(); }
void stacksAddSlice(SInt16) { Addslice(true); }
void stacksDepthOfFocus(SInt16) { Depthoffocus(); }
void analyzeGradientValues(SInt16) { Gradientvalues(); }
void analyzeGradientHistogram(SInt16) { Gradhistogram(); }
// The menu discards the share; the macro function returns it.
void specialistMineralPhase(SInt16) { Mineralphaseanalysis(); }
void stacksDeleteSlice(SInt16) { Deleteslice(); }
void stacksMakeStack(SInt16) { Makestack(); }
// With Option: a substack of the slices the dialog asks for.
void stacksToWindows(SInt16) {
  if (OptionKeyWasDown) Makesubstack(0, 0);
  else Makewindowsfromstack();
}
void stacksNextSlice(SInt16 item) { Shownextslice(item); }
void stacksAnimate(SInt16) { Animate(); }
void stacksAverage(SInt16) { Averageslices(0, 0); }
void stacksMontage(SInt16) { Makemontage(); }
void stacksIndexedToRgb(SInt16) { Converteightbitcolortorgb(); }
void stacksRgbToHsv(SInt16) { Convertrgbtohsv(); }
void stacksReslice(SInt16) { Reslice(); }
void stacksInfo(SInt16) { Dostackinfo(); }
void stacksMerge(SInt16) { Mergergbstacks(); }
void stacksMakeMosaic(SInt16) { Makemosaic(); }
// With Option: one click per slice instead of fiducial points.
void stacksRegister(SInt16) {
  if (OptionKeyWasDown) Manualregister();
  else Doregister();
}
void stacksAutoRegister(SInt16) { Autoregister(); }
void processImageMath(SInt16) { Doimagemath(); }
void windowsPasteControl(SInt16) {
  if (Pastecondlog) Closepastecontrol();
  else Showpastecontrol();
}
void astroItem(SInt16 item) { Doastroevent(kAstroMenuID, item); }
void stacksMakeMovie(SInt16) { Makemovie(true); }
void stacksCaptureFrames(SInt16) { Captureframes(); }
void stacksCaptureColor(SInt16) { Capturecolor(); }
void specialCapture(SInt16) { Startdigitizing(); }
void specialAverageFrames(SInt16) { Averageframes(); }
void specialVideo(SInt16) { Showvideodialog(); }
void videoPreview(SInt16) { Initializesequencegrabber(); }
void videoCaptureControl(SInt16) { Showcapturecontrol(); }
void videoSettings(SInt16) { Dovideosettings(); }
void videoCaptureOptions(SInt16) { Captureoptions(); }
void videoDuplicateFrame(SInt16) { Grabframe(2); }
bool videoWorking(SInt16) { return Seqgrabber && !NoVideoSignal; }
bool previewInFront(SInt16) { return Seqgrabwindow && Seqgrabwindow == FrontNonFloatingWindow() && !NoVideoSignal; }
bool hasStack(SInt16) { return Info != NoInfo && Info->StackInfo != nullptr; }
bool isSingleImage(SInt16) { return Info != NoInfo && Info->StackInfo == nullptr; }
bool hasSeveralImages(SInt16) { return Npics > 1; }
void undoHistory(SInt16 item) { Doundohistmenu(item); }
// The Stacks menu beeps for numbers that name no command.
bool stacksUnassigned(SInt16 item) {
  return item <= 0 || item == 7 || item == 13 || item == 18 || item == 23 || item > 27;
}
void stacksBeep(SInt16) { Beep(); }
bool stacksBeepAvailable(SInt16 item) { return stacksUnassigned(item); }

// ---------------------------------------------------------------- text tool
void fontChoose(SInt16 item) {
  GetMenuItemText(Fontmenuh, item, Tbstr);
  GetFNum(Tbstr.pascal(), &CurrentFontID);
  if (Currentwindow() == kTextWindowKind) Changefontorsize();
}
void sizeChoose(SInt16 item) {
  if (item == 11) return;
  CurrentSize = Getfontsize(item);
  if (Isinsertionpoint) Updatepicwindow();
  if (Currentwindow() == kTextWindowKind) Changefontorsize();
}

// ---------------------------------------------------------------- Finder comments, captions, results comment
bool imageHasFile(SInt16) { return Info != NoInfo && (Imagehasfile() || Infofspecexists()); }
void spmGetFinderComment(SInt16) { Getfindercomment(); }
void spmSetFinderComment(SInt16) { Setfindercomment(); }
void spmCreateCaption(SInt16) { Createimagecaption(); }
void spmAddCaption(SInt16) { Addcaptiontoimage(); }
void resultsComment(SInt16) { Entercommentsforresults(); }

// ---------------------------------------------------------------- scanning-probe parameters: line ends
void spmLineEnds(SInt16 item) {
  switch (item) {
    case 10: Translateunixtomac(); break;
    case 11: Translatemactounix(); break;
    case 13: Translatepctomac(); break;
    case 14: Translatemactopc(); break;
    default: break;
  }
}
void styleChoose(SInt16 item) {
  static constexpr Style kBits[] = {bold, italic, underline, outline, shadow};
  if (item == 1) Currentstyle = normal;
  else if (item >= 2 && item <= 6) Currentstyle = Style(Currentstyle ^ kBits[item - 2]);
  else if (item == 8) TextJust = 0;
  else if (item == 9) TextJust = 1;
  else if (item == 10) TextJust = -1;
  else if (item == 12) TextBack = 0;
  else if (item == 13) TextBack = 1;
}
bool styleAvailable(SInt16 item) { return item != 7 && item != 11; }

// ---------------------------------------------------------------- window placement and sizing
bool hasImages(SInt16) { return Npics > 0; }
void windowsShowNext(SInt16) { Shownextimage(); }
void windowsCascade(SInt16) { Cascadeimages(); }
void windowsTile(SInt16) { Tileimages(); }
bool isWindowOptionsItem(SInt16 item) { return item == Ntextwindows + 15; }
void windowsOptions(SInt16) { Dowindowoptions(); }
void windowSize(SInt16 item) { Resizeorvwindow(SInt16(6 - item)); }
void optionsScaleToFit(SInt16) { Scaletofit(); }
void editUnzoom(SInt16) { Unzoom(); }

// ---------------------------------------------------------------- flips, LUT options, RGB, saved selections
void editDrawScale(SInt16) { Drawscale(); }
void editRotate(SInt16 item) { Rotate(item == 19 ? kRotateLeft : kRotateRight); }
void editFlip(SInt16 item) { Fliporrotate(item == 21 ? kFlipVertical : kFlipHorizontal); }
void optionsLutOptions(SInt16) { Dolutoptions(); }
void processFixColors(SInt16) {
  if (!Isbinaryimage()) Fixcolors();
}
void stacksRgbToIndexed(SInt16) { Convertrgbtoimage(true); }
void saveRoi(SInt16 item) { Savetoroiarray(item); }
void restoreRoi(SInt16 item) {
  if (OptionKeyWasDown) {
    Clearroiarray(item);
    return;
  }
  Restorefromroiarray(item);
  Drawroi();
}

// ---------------------------------------------------------------- specialised menus
void kestraItem(SInt16 item) { Dokestraevent(kKestraMenuID, item); }
void cellsItem(SInt16 item) { Docellsevent(kBriscaMenuID, item); }
void semItem(SInt16 item) { Dosemevent(kSemMenuID, item); }
void spmUnitsItem(SInt16 item) { Dospmevent(kSpmUnitsMenuID, item); }
void spmImageItem(SInt16 item) { Dospmevent(kSpmImageMenuID, item); }
void spmCalibItem(SInt16 item) { Dospmevent(kSpmCalibMenuID, item); }
void spmItem(SInt16 item) { Dospmevent(kSpmMenuID, item); }
void spmPlot3d(SInt16) { Doplot3d(); }
void analyzeSurfacePlot(SInt16) { Plotsurface(); }
void stacksProject(SInt16) { Project(); }
// The plug-in menus list what the Plug-Ins folder holds; their placeholder
// "No Plug-ins" stays disabled.
bool isPlugin(SInt16 menuID, SInt16 item) {
  MenuHandle m = GetMenuHandle(menuID);
  if (!m || item < 1 || item > CountMenuItems(m)) return false;
  Str255 text;
  GetMenuItemText(m, item, text);
  return text.view() != "No Plug-ins";
}
bool acquireItem(SInt16 item) { return isPlugin(kAcquireMenuID, item); }
bool filterItem(SInt16 item) { return isPlugin(kFilterMenuID, item); }
bool exportItem(SInt16 item) { return isPlugin(kExportMenuID, item); }
void acquirePlugin(SInt16 item) { Runacqplugin(item); }
void filterPlugin(SInt16 item) { Runfilterplugin(item); }
void exportPlugin(SInt16 item) { Runexportplugin(item); }
// The parameter dump of the front image's format; with no image, of a chosen file.
void spmDumpParams(SInt16) { Doprintordumpparams(); }
bool canDumpParams(SInt16) { return Info == NoInfo || Currentwindow() == kImageWindowKind; }
void spmDisplayParams(SInt16) { Displayspmparams(); }
bool canDisplayParams(SInt16) { return Info != NoInfo && Info->ImageClass <= 6; }
void spmPrintParams(SInt16) { Printspmparams(false); }
void spmCalcItem(SInt16 item) { Dospmevent(kSpmCalcMenuID, item); }
void spmCompItem(SInt16 item) { Dospmevent(kSpmCompMenuID, item); }
// Preset n: with Option the current scale is kept as preset n, with Shift the preset is emptied.
void presetItem(SInt16 item) {
  if (OptionKeyWasDown) Savepresetscale(item);
  else if (ShiftKeyWasDown) Clearpresetscale(item);
  else Setpresetscale(item);
}
void processPincushion(SInt16) {
  if (OptionKeyWasDown) Setpincushionoptions();
  else Pincushiondistortion();
}

// ---------------------------------------------------------------- macros
void macrosLoad(SInt16) { Loadmacros(); }
void macrosRun(SInt16 item) { Runmacro(SInt16(item - 2)); }
bool macroItem(SInt16 item) { return item - 2 >= 1 && item - 2 <= Nmacros; }

// ---------------------------------------------------------------- image analyses
void processDifferential(SInt16) { Differentialcommand(); }
bool differentialAvailable(SInt16) {
  WindowPtr w = Activewindow();
  return w && Info != NoInfo && (GetWindowKind(w) == kImageWindowKind || GetWindowKind(w) == kHistogramWindowKind);
}
void processHough(SInt16) { Dohoughtransform(); }
void specialistCorrelation(SInt16) { Imagecorrstack(); }
void specialistSizeDistribution(SInt16) {
  if (Ishoughstack()) Recalcsizedist();
  else Sizedistribution();
}
void fftLowFrequencies(SInt16) { Filterusingfftcommand(); }

// The one table of connected commands. A command whose routine is still to
// be written has no row here, and its item stays disabled.
const Menucommand kCommands[] = {
    {kAppleMenuID, 1, 1, appleAbout},
    {kAppleMenuID, 3, 3, applePreferences, applePreferencesAvailable},
    {kFileMenuID, 1, 1, fileNew},
    // File: open and save.
    {kFileMenuID, 2, 2, Fileopencommand},
    {kFileMenuID, 3, 3, fileBrowse},
    {kSemMenuID, 1, 1, fileBrowse},
    {kSpmFilesMenuID, 4, 4, fileBrowse},
    {kFileMenuID, 4, 4, Fileimportcommand},
    {kFileMenuID, 7, 7, Filesavecommand, Filesaveavailable},
    {kFileMenuID, 8, 8, Filesaveascommand, Filesaveasavailable},
    {kFileMenuID, 6, 6, Fileclosecommand, Filecloseavailable},
    // File: export, revert, get info.
    {kFileMenuID, 9, 9, Fileexportcommand, Fileexportavailable},
    {kFileMenuID, 12, 12, Filerevertcommand, Filerevertavailable},
    {kFileMenuID, 14, 14, Filegetinfocommand, Filegetinfoavailable},
    {kFileMenuID, 13, 13, videoDuplicateFrame, previewInFront},
    {kFileMenuID, 13, 13, fileDuplicate, duplicateAvailable},
    {kFileMenuID, 11, 11, fileRecordPreferences},
    {kFileMenuID, 22, 22, fileQuit},
    {kFileMenuID, 19, 19, filePageSetup},
    {kHelpMenuID, 1, 999, helpBooks, helpBooksAvailable},
    {kHelpMenuID, 1, 999, helpViewHistory, helpViewHistoryAvailable},
    // The SPM menu's files submenu.
    {kSpmFilesMenuID, 1, 1, spmRenameFiles},
    {kSpmFilesMenuID, 2, 2, spmChangeFileTypes},
    {kSpmFilesMenuID, 7, 7, spmBatchConversion},
    {kSpmFilesMenuID, 8, 8, spmSplitFile},
    {kSpmFilesMenuID, 5, 5, spmBrowseNumbered},
    {kFileMenuID, 20, 20, filePrint, somethingToPrint},
    {kEditMenuID, 1, 1, editUndo},
    {kEditMenuID, 4, 4, editCut},
    {kEditMenuID, 5, 5, editCopy},
    {kEditMenuID, 6, 6, editPaste},
    {kEditMenuID, 7, 7, editClear},
    {kEditMenuID, 9, 9, editOperation, notText},
    {kEditMenuID, 9, 9, editFind, textInFront},
    {kEditMenuID, 10, 11, editOperation},
    {kEditMenuID, 14, 14, editSelectAll, notBrowse},
    {kEditMenuID, 15, 15, editSelectNone, notTextNorBrowse},
    {kEditMenuID, 14, 14, editSelectAllBrowse, browseInFront},
    {kEditMenuID, 15, 15, editSelectNoneBrowse, browseInFront},
    {kEditMenuID, 16, 16, editInvertSelection},
    {kEditMenuID, 17, 17, editScaleRotate, hasImage},
    {kEditMenuID, 25, 25, editShowClipboard},
    {kOptionsMenuID, 1, 1, optionsGrayscale},
    {kOptionsMenuID, 9, 9, optionsGeneral},
    {kOptionsMenuID, 19, 19, optionsPreferences},
    {kOptionsMenuID, 20, 20, optionsSessionLog},
    {kOptionsMenuID, 12, 12, optionsThreshold, hasImage},
    {kOptionsMenuID, 13, 13, optionsDensitySlice, hasImage},
    {kColorTablesMenuID, 1, 34, colorTable, colorTableAvailable},
    {kDictMenuID, 1, 26, dictionaryTable, hasImage},
    {kAnalyzeMenuID, 4, 4, analyzeHistogram, hasImage},
    {kAnalyzeMenuID, 21, 21, analyzeRadial, hasImage},
    {kAnalyzeMenuID, 22, 22, analyzeAzimuthal, hasImage},
    {kProcessMenuID, 15, 15, processApplyLut},
    // The Process menu's filters and its submenus.
    {kProcessMenuID, 1, 6, Doprocessitem, Processimageopen},
    {kProcessMenuID, 7, 7, Doprocessitem, Gaussianavailable},
    {kProcessMenuID, 16, 17, Doprocessitem, Processimageopen},
    {kProcessMenuID, 23, 24, Doprocessitem, Processimageopen},
    {kProcessMenuID, 12, 12, processImageMath, hasImage},
    {kArithmeticMenuID, 1, 8, Doarithmeticitem, Processimageopen},
    {kBinaryMenuID, 1, 1, Dobinaryitem, Processimageopen},
    {kBinaryMenuID, 3, 8, Dobinaryitem, Processimageopen},
    {kBinaryMenuID, 10, 12, Dobinaryitem, Processimageopen},
    {kBinaryMenuID, 15, 17, Dobinaryitem, Processimageopen},
    {kBackgroundMenuID, 1, 4, Dobackgroundmenuevent, Processimageopen},
    {kBackgroundMenuID, 6, 7, Dobackgroundmenuevent},
    {kPropagateMenuID, 1, 4, Dopropagateitem, Propagateavailable},
    {kSpecialMenuID, 3, 3, specialSaveBlankField, cameraImage},
    {kSpecialMenuID, 5, 5, Dophotomodeitem, Processimageopen},
    {kAnalyzeMenuID, 15, 15, analyzeRestoreSelection},
    // Measuring and the results table.
    {kAnalyzeMenuID, 1, 1, analyzeMeasure, hasImage},
    {kAnalyzeMenuID, 3, 3, analyzeShowResults},
    {kAnalyzeMenuID, 9, 9, analyzeSetScale, hasImage},
    {kAnalyzeMenuID, 12, 12, analyzeRedo, hasMeasurements},
    {kAnalyzeMenuID, 13, 13, analyzeDelete, hasMeasurements},
    {kAnalyzeMenuID, 14, 14, analyzeReset},
    {kFileMenuID, 7, 8, fileSaveResults, resultsInFront},
    // Analysing: particles, options, profiles, distributions, plot values.
    {kAnalyzeMenuID, 2, 2, analyzeParticles, hasImage},
    {kAnalyzeMenuID, 16, 16, analyzeMarkSelection, imageWithMeasurements},
    {kAnalyzeMenuID, 5, 5, analyzePlotProfile, hasImage},
    {kOptionsMenuID, 10, 10, optionsProfilePlot},
    {kAnalyzeMenuID, 7, 7, analyzeMeasurementOptions},
    {kAnalyzeMenuID, 11, 11, analyzeCalibrate, hasImage},
    {kBinaryMenuID, 13, 13, binarySkeletonToSelection, hasImage},
    {kWindowsMenuBarID, 6, 999, windowsBringForward, windowItemAvailable},
    {kFftMenuID, 1, 13, Dofftitem, Fftitemavailable},
    {kFftMenuID, 7, 7, fftBiggestSquare},
    {kFftMenuID, 8, 8, fftLongestLine},
    {kFftMenuID, 15, 15, fftLowFrequencies, hasImage},
    {kProcessMenuID, 20, 20, processDifferential, differentialAvailable},
    {kProcessMenuID, 25, 25, processHough, hasImage},
    {kSpecialistMenuID, 1, 1, specialistCorrelation, hasStack},
    {kSpecialistMenuID, 2, 2, specialistSizeDistribution, hasImage},
    // Research analyses: curvature, strands, quasicrystals, facets, entanglement, shapes, displacements.
    {kProcessMenuID, 21, 21, Researchcurvature, hasImage},
    {kSpecialistMenuID, 3, 3, Researchstrandlengths, hasImage},
    {kSpecialistMenuID, 4, 4, Researchquasisymmetry, hasImage},
    {kSpecialistMenuID, 7, 7, Researchentanglement, hasImage},
    {kSpecialistMenuID, 11, 11, Researchmatchingshapes, hasImage},
    {kSpecialistMenuID, 12, 12, Researchdisplacements, hasImage},
    {kSpmCalcMenuID, 6, 6, Researchfacets},
    {kStacksMenuID, 1, 1, stacksMakeStack, hasSeveralImages},
    {kStacksMenuID, 2, 2, stacksToWindows, hasStack},
    {kStacksMenuID, 3, 3, stacksAddSlice},
    {kStacksMenuID, 4, 4, stacksDeleteSlice},
    {kStacksMenuID, 5, 6, stacksNextSlice, hasStack},
    {kStacksMenuID, 10, 10, stacksAnimate, hasStack},
    {kStacksMenuID, 11, 11, stacksAverage, hasStack},
    {kStacksMenuID, 12, 12, stacksMontage, hasStack},
    {kStacksMenuID, 16, 16, stacksIndexedToRgb, isSingleImage},
    {kStacksMenuID, 17, 17, stacksRgbToHsv, hasStack},
    {kStacksMenuID, 21, 21, stacksReslice, hasStack},
    {kStacksMenuID, 22, 22, stacksInfo, hasStack},
    {kStacksMenuID, 25, 25, stacksDepthOfFocus, hasStack},
    {kAnalyzeMenuID, 18, 18, analyzeGradientValues, hasImage},
    {kAnalyzeMenuID, 19, 19, analyzeGradientHistogram, hasImage},
    {kSpecialistMenuID, 8, 8, specialistMineralPhase, hasImage},
    {kStacksMenuID, 26, 26, stacksMakeMosaic, hasStack},
    {kStacksMenuID, 19, 19, stacksRegister, hasStack},
    {kStacksMenuID, 24, 24, stacksAutoRegister, hasStack},
    {kStacksMenuID, 27, 27, stacksMerge, hasStack},
    {kStacksMenuID, 8, 8, stacksMakeMovie, cameraImage},
    {kStacksMenuID, 9, 9, stacksCaptureFrames, cameraImage},
    {kStacksMenuID, 14, 14, stacksCaptureColor, cameraImage},
    {kSpecialMenuID, 1, 1, specialCapture},
    {kSpecialMenuID, 2, 2, specialAverageFrames, cameraImage},
    {kSpecialMenuID, 4, 4, specialVideo},
    {kVideoMenuID, 1, 1, videoPreview},
    {kVideoMenuID, 2, 2, videoCaptureControl, videoWorking},
    {kVideoMenuID, 4, 4, videoSettings, videoWorking},
    {kVideoMenuID, 5, 5, videoCaptureOptions},
    {kStacksMenuID, -32768, 32767, stacksBeep, stacksBeepAvailable},
    {kUndoHistoryMenuID, 1, 999, undoHistory},
    {kFontMenuID, 1, 999, fontChoose},
    {kSizeMenuID, 1, 12, sizeChoose},
    {kStyleMenuID, 1, 13, styleChoose, styleAvailable},
    // Window placement and sizing.
    {kWindowsMenuBarID, 1, 1, windowsShowNext, hasImages},
    {kWindowsMenuBarID, 2, 2, windowsCascade, hasImages},
    {kWindowsMenuBarID, 3, 3, windowsTile, hasImages},
    {kWindowsMenuBarID, 4, 4, windowsPasteControl},
    {kWindowsMenuBarID, 15, 999, windowsOptions, isWindowOptionsItem},
    {kSizesMenuID, 1, 7, windowSize, hasImage},
    {kOptionsMenuID, 11, 11, optionsScaleToFit, hasImage},
    {kEditMenuID, 24, 24, editUnzoom, hasImage},
    // Flips and rotations, LUT options, RGB conversion, saved selections.
    {kEditMenuID, 12, 12, editDrawScale, hasImage},
    {kEditMenuID, 19, 20, editRotate, hasImage},
    {kEditMenuID, 21, 22, editFlip, hasImage},
    {kOptionsMenuID, 3, 3, optionsLutOptions, hasImage},
    {kProcessMenuID, 18, 18, processFixColors, hasImage},
    {kStacksMenuID, 15, 15, stacksRgbToIndexed, hasImage},
    {kSaveRoiMenuID, 1, 8, saveRoi, hasImage},
    {kRestoreRoiMenuID, 1, 8, restoreRoi, hasImage},
    // The specialised menus, through their dispatchers.
    {kKestraMenuID, 7, 7, kestraItem},
    {kKestraMenuID, 14, 14, kestraItem},
    {kBriscaMenuID, 17, 17, cellsItem},
    {kSemMenuID, 6, 7, semItem},
    {kAstroMenuID, 15, 15, astroItem},
    {kSemMenuID, 3, 3, semItem, hasImage},
    {kPresetMenuID, 1, MaxPresets, presetItem},
    {kProcessMenuID, 27, 27, processPincushion},
    {kSpmCalibMenuID, 9, 10, spmCalibItem, hasImage},
    {kSpmCalibMenuID, 11, 13, spmCalibItem},
    {kSpmCalibMenuID, 15, 15, spmCalibItem, hasSeveralImages},
    {kSemMenuID, 11, 12, semItem},
    {kSemMenuID, 9, 9, semItem, hasImage},
    {kSpmUnitsMenuID, 3, 6, spmUnitsItem},
    {kSpmUnitsMenuID, 9, 12, spmUnitsItem},
    {kSpmUnitsMenuID, 15, 18, spmUnitsItem},
    {kSpmImageMenuID, 10, 10, spmImageItem},
    {kSpmCompMenuID, 1, 3, spmCompItem, hasImage},
    {kSpmCompMenuID, 5, 7, spmCompItem, hasImage},
    {kSpmCompMenuID, 9, 9, spmCompItem, hasImage},
    {kSpmSpectraMenuID, 1, 1, Dospectramenu},
    {kSpmSpectraMenuID, 2, 2, Dospectramenu},
    {kSpmSpectraMenuID, 3, 3, Dospectramenu},
    {kSpmSpectraMenuID, 5, 6, Dospectramenu},
    {kSpmSpectraMenuID, 8, 9, Dospectramenu},
    {kSpmSpectraMenuID, 11, 11, Dospectramenu},
    {kSpmImageMenuID, 1, 1, spmImageItem, hasImage},
    {kSpmImageMenuID, 2, 2, spmImageItem, hasImage},
    {kSpmImageMenuID, 9, 9, spmImageItem, hasImage},
    {kSpmImageMenuID, 11, 11, spmImageItem, hasImage},
    {kSpmImageMenuID, 6, 6, spmImageItem, hasImage},
    {kSpmCalibMenuID, 1, 2, spmCalibItem, hasImage},
    {kSpmCalibMenuID, 4, 5, spmCalibItem, hasImage},
    {kSpmCalibMenuID, 7, 7, spmCalibItem, hasImage},
    {kSpmCalcMenuID, 1, 4, spmCalcItem, hasImage},
    {kSpmImageMenuID, 3, 4, spmImageItem, hasImage},
    {kSpmMenuID, 12, 13, spmItem},
    {kSpmMenuID, 1, 1, spmPlot3d, hasImage},
    {kAnalyzeMenuID, 6, 6, analyzeSurfacePlot, hasImage},
    {kStacksMenuID, 20, 20, stacksProject, hasStack},
    {kAcquireMenuID, 1, 999, acquirePlugin, acquireItem},
    {kFilterMenuID, 1, 999, filterPlugin, filterItem},
    {kExportMenuID, 1, 999, exportPlugin, exportItem},
    // Text files and the text-window commands.
    {kSpmParamsMenuID, 10, 11, spmLineEnds, textInFront},
    {kSpmParamsMenuID, 13, 14, spmLineEnds, textInFront},
    // Finder comments, captions and the results comment.
    {kSpmFilesMenuID, 10, 10, spmGetFinderComment, imageHasFile},
    {kSpmFilesMenuID, 11, 11, spmSetFinderComment, imageHasFile},
    {kSpmParamsMenuID, 5, 5, spmCreateCaption, hasImage},
    {kSpmParamsMenuID, 6, 6, spmAddCaption, hasImage},
    {kSpmParamsMenuID, 8, 8, resultsComment},
    {kSpmParamsMenuID, 2, 2, spmDumpParams, canDumpParams},
    {kSpmParamsMenuID, 1, 1, spmDisplayParams, canDisplayParams},
    {kSpmParamsMenuID, 3, 3, spmPrintParams},
    {kSemMenuID, 4, 4, resultsComment},
    // The Macros menu.
    {kMacrosMenuID, 1, 1, macrosLoad},
    {kMacrosMenuID, 3, 2 + MaxMacros, macrosRun, macroItem},
};

// Commands that stop live video before they run.
bool stopsDigitizing(SInt16 menuID, SInt16 item) {
  switch (menuID) {
    case kFileMenuID:
    case kEditMenuID:
    case kProcessMenuID:
    case kStacksMenuID: return true;
    case kAnalyzeMenuID:
    case kWindowsMenuBarID: return item != 4;  // live histogram, live paste
    default: return false;
  }
}

// Whether an item reaches a routine now; a submenu's title item does when
// any of its submenu's items does (through submenus of submenus too).
bool itemConnected(MenuHandle m, SInt16 i, int depth = 0) {
  const MenuItem& it = (**m).items[size_t(i - 1)];
  if (it.submenuID == 0 && it.key != hMenuCmd) return Commandconnected(GetMenuID(m), i);
  const SInt16 sub = it.submenuID != 0 ? it.submenuID : SInt16(it.mark);
  MenuHandle s = GetMenuHandle(sub);
  if (!s || s == m || depth > 4) return false;
  const SInt16 subCount = CountMenuItems(s);
  for (SInt16 j = 1; j <= subCount; ++j)
    if (!(**s).items[size_t(j - 1)].separator && itemConnected(s, j, depth + 1)) return true;
  return false;
}

// Connected items enabled and the others disabled; with onlyDisable the
// enabled state the menus' own updates chose is kept for connected items.
void updateMenu(MenuHandle m, bool onlyDisable) {
  if (!m || !*m) return;
  const SInt16 n = CountMenuItems(m);
  for (SInt16 i = 1; i <= n; ++i) {
    if ((**m).items[size_t(i - 1)].separator) continue;
    const bool on = itemConnected(m, i);
    if (!on) DisableMenuItem(m, i);
    else if (!onlyDisable) EnableMenuItem(m, i);
  }
}

void menuHook(SInt16) { Updateallmenus(); }

}  // namespace

const Menucommand* Findmenucommand(SInt16 menuID, SInt16 item) {
  for (const Menucommand& c : kCommands) {
    if (c.menu == menuID && item >= c.first && item <= c.last) {
      if (c.available && !c.available(item)) continue;
      return &c;
    }
  }
  return nullptr;
}

bool Commandconnected(SInt16 menuID, SInt16 item) { return Findmenucommand(menuID, item) != nullptr; }

void Domenucommand(SInt32 result) {
  const SInt16 menuID = SInt16(result >> 16);
  const SInt16 item = SInt16(result & 0xFFFF);
  // The platform's own quit command arrives without a menu.
  if (menuID == 0 && item == 9) {
    Finished = true;
    return;
  }
  if (menuID == 0 || item == 0) {
    HiliteMenu(0);
    return;
  }
  Domenuitem(GetMenuHandle(menuID), item);
}

void Domenuitem(MenuHandle menu, SInt16 item) {
  const SInt16 menuID = menu ? GetMenuID(menu) : 0;
  if (menuID == 0 && item == 9) {
    Finished = true;
  } else if (menuID != 0) {
    if (stopsDigitizing(menuID, item) && Digitizing) Stopdigitizing();
    // A command of any menu ends a playing animation first.
    if (Animating()) Stopanimation();
    if (menuID == kFileMenuID) Isinsertionpoint = false;
    if (menuID == kEditMenuID) GetMenuItemText(menu, item, Tbstr);
    if (const Menucommand* c = Findmenucommand(menuID, item)) c->run(item);
  }
  HiliteMenu(0);
  Roiupdatetime = 0;
}

void Updateallmenus() {
  MenuHandle menus[] = {Applemenuh,       Filemenuh,        Editmenuh,       Optionsmenuh,     Processmenuh,
                        Analyzemenuh,     Specialmenuh,     Videomenuh,      Macromenuh,       Stacksmenuh,
                        Windowsmenuh,     Presetmenuh,      Specialistmenuh, Orvsizesh,        Fontmenuh,
                        Sizemenuh,        Stylemenuh,       Binarymenuh,     Arithmeticmenuh,  Fftmenuh,
                        Backgroundmenuh,  Propagatemenuh,   Colortablesmenuh, Dictmenuh,       Acquiremenuh,
                        Exportmenuh,      Filtermenuh,      Undohistoryh,    Saveroih,         Restoreroih,
                        // The specialised menus and their submenus.
                        Presetpopuph,     Leedmenuh,        Astromenuh,      Astrocoaddh,      Astrospech,
                        Kestramenuh,      Kestramaskh,      Kestramoih,      Kestragrainh,     Briscamenuh,
                        Semmenuh,         Spmmenuh,         Spmfilesh,       Spmcomph,         Spmdimsh,
                        Spmimagesh,       Spmcalch,         Spmcalibh,       Spmspectrah,      Spmparamsh,
                        Helpmenuh};
  Currentkind = Currentwindow();
  for (MenuHandle m : menus) updateMenu(m, false);
  // The menus' own states: texts, marks and the items that need a window,
  // an image, a selection or something on the clipboard.
  Updatefilemenu();
  Updateeditmenu();
  Updateundohistmenu();
  Updateoptionsmenu();
  Updatetextitems();  // the current font, size and style checked
  Updateprocessmenu();
  Updateanalysismenu();
  Updatespecialmenu();
  Updatevideomenu();
  Updatemacrosmenu();
  Updatestacksmenu();
  Updateroimenus();
  Updatewindowsmenu();
  // Last: the specialised menus and what follows the modules' state.
  Updateorvmenus();
  // Whatever those enabled, an item without its routine stays disabled.
  for (MenuHandle m : menus) updateMenu(m, true);
}

void Installmenuupdate() { SetMenuUpdateHook(menuHook); }
