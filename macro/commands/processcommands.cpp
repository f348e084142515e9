// The macro procedures that filter, transform and combine images, drive a
// floating paste, threshold and density-slice, and load, change and sort
// colour tables. Each reads its arguments, sets what the menu command would
// take from its dialog and runs the menu's own routine.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/filespecs.h"
#include "base/fspecs.h"
#include "base/keys.h"
#include "base/strings.h"
#include "display/colortables.h"
#include "display/displayglobals.h"
#include "display/drawing.h"
#include "display/flips.h"
#include "display/lut.h"
#include "display/lutwindow.h"
#include "display/newwindow.h"
#include "display/painting.h"
#include "display/paste.h"
#include "base/ports.h"
#include "display/picinfo.h"
#include "display/records.h"
#include "display/rgb.h"
#include "display/selection.h"
#include "display/selections.h"
#include "display/thresholding.h"
#include "display/undo.h"
#include "macro/codes.h"
#include "macro/commands/commands.h"
#include "macro/commands/dispatch.h"
#include "macro/interpreter.h"
#include "macro/tokens.h"
#include "measure/outlines.h"
#include "platform/windows/windows.h"
#include "process/background.h"
#include "process/binary.h"
#include "process/convolve.h"
#include "process/edm.h"
#include "process/fft.h"
#include "process/filter.h"
#include "process/imagemath.h"
#include "process/kernels.h"
#include "process/pastecontrol.h"
#include "process/pointops.h"
#include "process/propagate.h"
#include "process/realimage.h"
#include "process/scalerotate.h"
#include "state/init.h"
#include "state/settings.h"
#include "stacks/stackcommands.h"
#include "text/textwindows.h"

namespace {

// A case-sensitive substring test, so one option string can carry several words, as in 'rolling
// faster'. A short word also matches inside a longer one, which is why the order of the tests in
// the functions below matters.
bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

void filterKind(SInt32 kind) { Filter(kind, 0); }

// Rankfilter is the global that carries the choice to Dorankfilter, so it has to be set before the
// call.
void rankFilter(SInt32 kind) {
  Rankfilter = kind;
  Dorankfilter();
}

// "(" boolean ")" into a setting.
void booleanSetting(bool& setting) {
  Getlparen();
  const bool b = Getboolean();
  Getrparen();
  // A failed read leaves DoneT in Token. The setting then keeps its old value instead of taking a
  // b that was not properly read.
  if (Token != DoneT) setting = b;
}

// The direction is optional. One token is read ahead to see whether a parenthesis follows and is
// put back, because Getoptionstring reads the parentheses itself. Without an argument the
// direction is "se".
void shadowFilter() {
  Gettoken();
  const bool given = Token == LeftParen;
  Putbacktoken();
  std::string direction = "se";
  if (given) {
    direction = Getoptionstring();
    if (Token == DoneT) return;
  }
  // The index into this table is added to kShadowN, so the names must stay in the order of the
  // shadow constants: "ne" is at index 1 and gives kShadowN + 1.
  static const char* const kDirections[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw"};
  for (int k = 0; k < 8; ++k)
    if (direction == kDirections[k]) {
      filterKind(kShadowN + k);
      return;
    }
  Macroerror("Invalid direction");
}

// The numbers handed to Makeedm follow the Binary menu: the tests compare 'edm' with item 15 and
// 'watershed' with item 17.
void binaryOperation() {
  const std::string o = Getoptionstring();
  if (Token == DoneT) return;
  if (has(o, "edm") || has(o, "map")) Makeedm(15);
  else if (has(o, "ultimate")) Makeedm(16);
  else if (has(o, "watershed")) Makeedm(17);
  else Macroerror("Undefined binary operation");
}

void filterByName() {
  const std::string f = Getoptionstring();
  if (Token == DoneT) return;
  // The longer names are tested first, since "hybridmedian" contains "median" and "edges5x5"
  // contains "edges"; further down the chain they would run the plain filter instead.
  if (has(f, "hybridmedian")) rankFilter(5);
  else if (has(f, "edges5x5")) rankFilter(6);
  else if (has(f, "smooth")) filterKind(has(f, "more") ? kSmoothMore : has(f, "less") ? kSmoothLess : kSmooth);
  else if (has(f, "sharpen")) filterKind(has(f, "more") ? kSharpenMore : kSharpen);
  else if (has(f, "median")) rankFilter(0);
  else if (has(f, "edges") || has(f, "sobel")) filterKind(kFindEdges);
  else if (has(f, "dither")) filterKind(kDither);
  else if (has(f, "min")) rankFilter(1);
  else if (has(f, "max")) rankFilter(2);
  else Macroerror("Undefined filter");
}

void convolve() {
  Getlparen();
  const Str255 name = Getstringexpr();
  Getrparen();
  if (Token == DoneT) return;
  // An empty name with a text window in front takes the kernel from that text. This must be
  // settled before the file specification is built from the name.
  if (name.empty() && Currentwindow() == kTextWindowKind) {
    Convolveusingtext();
    return;
  }
  // A name is looked up in the kernels folder. With no name, or no such file there, Convolve gets
  // Emptyfspec in place of a file.
  const FSSpec spec = Makefspecinfolder(name, KernelsFSpec);
  Convolve(!name.empty() && Fileexists(spec) ? spec : Emptyfspec);
}

// For an inverse transform "without" is tested before "filter", because 'inverse without filter'
// contains both words: it passes 1, a plain 'filter' passes 3, and neither word passes 2.
void fft() {
  const std::string o = Getoptionstring();
  if (Token == DoneT) return;
  if (has(o, "foreward")) Dofftitem(Menu::Fft::FFT);  // the profile's transform with a line or plot, else the image's
  else if (has(o, "inverse")) Dofft(has(o, "without") ? 1 : has(o, "filter") ? 3 : 2);
  else if (has(o, "display")) Redisplaypowerspectrum();
  else if (has(o, "swap")) Doswapquadrants();
  else Macroerror("Unrecognized argument");
}

// Reads six arguments, turns the operation's name into the globals Domath works from, finds the
// common rectangle, and makes the destination the current image before the arithmetic runs. The
// operation, gain and offset stay set afterwards.
void imageMath() {
  Getlparen();
  const std::string op = Lowercase(Getstringexpr()).str();
  Getcomma();
  const SInt32 pic1 = Getinteger();
  Getcomma();
  const SInt32 pic2 = Getinteger();
  Getcomma();
  const double gain = Getreal();
  Getcomma();
  const double offset = Getreal();
  Getcomma();
  // The last argument may be a numeric variable holding the id of an open image, or a string
  // naming a new window. The token is looked at and put back so that the matching reader can take
  // the whole argument.
  Gettoken();
  const bool existing = Token == NumericVariable;
  Putbacktoken();
  SInt32 resultPic = 0;
  Str255 title;
  if (existing) resultPic = Getinteger();
  else title = Getstringexpr();
  Getrparen();
  if (Token == DoneT) return;
  // Cleared on each call, so that a real-valued operation does not carry over to the next
  // imagemath.
  RealImageMath = false;
  if (has(op, "calibrate") || has(op, "real")) RealImageMath = true;
  // These are separate tests and the last match wins. "cmul" also contains "mul" and "xor" also
  // contains "or", so the longer word has to come later. With no match Currentmathop keeps its
  // earlier value.
  if (has(op, "add")) Currentmathop = kMathAdd;
  if (has(op, "sub")) Currentmathop = kMathSubtract;
  if (has(op, "mul")) Currentmathop = kMathMultiply;
  if (has(op, "cmul") || has(op, "conjugate")) {
    RealImageMath = true;
    Currentmathop = kMathConjugate;
  }
  if (has(op, "div")) Currentmathop = kMathDivide;
  if (has(op, "and")) Currentmathop = kMathAnd;
  if (has(op, "or")) Currentmathop = kMathOr;
  if (has(op, "xor")) Currentmathop = kMathXor;
  if (has(op, "max")) Currentmathop = kMathMax;
  if (has(op, "min")) Currentmathop = kMathMin;
  if (has(op, "copy")) Currentmathop = kMathCopy;
  Mathgain = gain;
  Mathoffset = offset;
  Rect rect;
  // The rectangle is worked out before a destination is selected and its selection killed. It also
  // gives the size of a new result window.
  if (!Getmathroi(pic1, pic2, rect)) return;
  if (existing) {
    PicInfo* dst = Getinfoptr(resultPic);
    if (!dst) {
      Macroerror("Bad pid number");
      return;
    }
    // Real results need an image that holds real data, so an existing destination without it is
    // refused before anything is selected or drawn.
    if (RealImageMath && !dst->RealData) {
      Macroerror("Real output image required");
      return;
    }
    // Domath writes into Info. The chosen image therefore becomes the current one, with its own
    // colour table loaded and no selection left on it.
    SelectWindow(dst->Wptr);
    Info = dst;
    Loadlut(dst->CTable);
    Updatepicwindow();
    Killroi();
  } else {
    const SInt32 w = rect.right - rect.left, h = rect.bottom - rect.top;
    const bool made = RealImageMath ? Newrealwindow(title, w, h) : Newpicwindow(title, SInt16(w), SInt16(h));
    if (!made) return;
  }
  // Info is now either the existing destination or the window just created, so both ways of naming
  // the result meet here.
  Domath(pic1, pic2, Info, rect);
}

// Guards the paste procedures: it needs an operation pending that is still a paste.
// pasteArithmetic overwrites Currentop, so the check has to come before that assignment.
bool pasting() {
  if (OpPending && Currentop == kOpPaste) return true;
  Macroerror("Not pasting");
  return false;
}

// Sets the transfer mode of the floating paste with foreground 255 and background 0, whatever
// colours the macro had chosen before.
void pasteMode(SInt32 mode) {
  if (!pasting()) return;
  Setforegroundcolor(255);
  Setbackgroundcolor(0);
  Setpastemode(mode);
  // With Option the paste stays afloat, and an open paste control is shown again. Without it
  // Killroi ends the paste; the blend case in the tests finds OpPending false afterwards.
  if (OptionKeyWasDown) {
    if (Pastecondlog) Showpastecontrol();
  } else {
    Killroi();
  }
}

void pasteArithmetic(SInt32 op) {
  if (!pasting()) return;
  Currentop = op;
  Dopastemath();
}

// The optional boolean asks for a new window. It is found by reading one token ahead, as in
// shadowFilter, and without it the image is turned in place.
void rotate(bool right) {
  Gettoken();
  const bool given = Token == LeftParen;
  Putbacktoken();
  bool newWindow = false;
  if (given) booleanSetting(newWindow);
  if (Token == DoneT) return;
  if (newWindow) {
    Rotatetonewwindow(right ? 1 : 0);
    // A cleared Macro flag after the call is taken as the sign that the rotation failed.
    if (!Macro) Macroerror("Rotate failed");
  } else {
    Fliporrotate(right ? kRotateRight : kRotateLeft);
  }
}

void scaleSelection() {
  Getlparen();
  const double h = Getreal();
  Getcomma();
  const double v = Getreal();
  Getrparen();
  if (Token == DoneT) return;
  // Nearest neighbour, the same window and no rotation are forced here, replacing what setScaling
  // chose. They stay in the globals, so a later scaleAndRotate that relies on other choices needs
  // setScaling again.
  Rshscale = h;
  Rsvscale = v;
  Rsmethod = 1;
  rsCreateNewWindow = false;
  Rsangle = 0;
  Scaleandrotate();
}

void scaleAndRotate() {
  Getlparen();
  const double h = Getreal();
  Getcomma();
  const double v = Getreal();
  Getcomma();
  const double angle = Getreal();
  Getrparen();
  if (Token == DoneT) return;
  // The method and the window choice are not touched here; they come from an earlier setScaling or
  // from whatever last set them.
  Rshscale = h;
  Rsvscale = v;
  Rsangle = angle;
  Scaleandrotate();
}

void setScaling() {
  const std::string o = Getoptionstring();
  if (Token == DoneT) return;
  // Interactive mode is switched off unless the option names it. The method and the window choice
  // change only when a word for them is given, so 'bilinear' alone keeps the earlier window
  // choice.
  rsInteractive = false;
  if (has(o, "bicubic")) Rsmethod = 2;
  if (has(o, "bilinear")) Rsmethod = 0;
  if (has(o, "nearest")) Rsmethod = 1;
  if (has(o, "new")) rsCreateNewWindow = true;
  if (has(o, "same")) rsCreateNewWindow = false;
  if (has(o, "interactive")) rsInteractive = true;
}

void subtractBackground() {
  Getlparen();
  const std::string o = Lowercase(Getstringexpr()).str();
  Getcomma();
  const SInt32 radius = Getinteger();
  Getrparen();
  if (Token == DoneT) return;
  FasterBackgroundSubtraction = has(o, "faster");
  // Kind 3 is the default when no word matches, the same as for "roll". With several matching
  // words the last test wins.
  SInt16 kind = 3;
  if (has(o, "hor")) kind = 1;
  if (has(o, "ver")) kind = 2;
  if (has(o, "roll")) kind = 3;
  if (has(o, "remove")) kind = 4;
  // The radius is forced into 1 to 319 without an error: 500 becomes 319 and 0 becomes 1.
  BallRadius = SInt16(std::clamp<SInt32>(radius, 1, 319));
  Dobackgroundmenuevent(kind);
}

void setThreshold() {
  Getlparen();
  const SInt32 level = Getinteger();
  Getrparen();
  if (Token == DoneT) return;
  // -1 switches thresholding off. It is tested before Checkbyte, which would refuse it as outside
  // 0 to 255.
  if (level == -1) {
    Disablethresholding();
    return;
  }
  Checkbyte(level);
  if (Token == DoneT) return;
  // Density slicing is ended before thresholding starts, so that the two are not on together.
  if (DensitySlicing) Disabledensityslice();
  Enablethresholding(SInt16(level));
}

void getThreshold() {
  Getlparen();
  // Both arguments are references to variables, stored into after the closing parenthesis has been
  // read.
  const SInt16 lower = Getvarref();
  Getcomma();
  const SInt16 upper = Getvarref();
  Getrparen();
  if (Token == DoneT) return;
  double lo = 0, hi = 0;
  // A threshold runs from LutStart up to 255, so setthreshold(100) reads back as 100 and 255. With
  // neither mode on, both variables get 0.
  if (Info->Thresholding) {
    lo = Info->LutStart;
    hi = 255;
  } else if (DensitySlicing) {
    lo = Slicestart;
    hi = Sliceend;
  }
  Storevariable(lower, lo);
  Storevariable(upper, hi);
}

void setDensitySlice() {
  Getlparen();
  const SInt32 lower = Getbyteargument();
  Getcomma();
  const SInt32 upper = Getbyteargument();
  Getrparen();
  if (Token == DoneT) return;
  // Both modes are switched off first, so the early return below leaves the image with neither.
  // That is how (0, 0) or a reversed pair such as (50, 40) turns slicing off.
  Disabledensityslice();
  Disablethresholding();
  if (upper < lower || (lower == 0 && upper == 0)) return;
  // (255, 255) keeps the previous limits and switches slicing on again. Other pairs are held
  // within 1 to 254, leaving out the end entries: (0, 255) becomes 1 and 254. As lower is not
  // above upper here, the limits cannot cross.
  if (!(lower == 255 && upper == 255)) {
    Sliceend = SInt16(std::min<SInt32>(upper, 254));
    Slicestart = SInt16(std::max<SInt32>(lower, 1));
  }
  Enabledensityslice();
}

void setBinaryCount() {
  Getlparen();
  const SInt32 n = Getinteger();
  Getrparen();
  if (Token == DoneT) return;
  if (n < 1 || n > 8) {
    Macroerror("Argument out of range");
    return;
  }
  BinaryCount = SInt16(n);
  // The threshold follows the count and must change with it: a count of 3 gives 765, and the
  // largest, 8, gives 2040.
  Binarythreshold = SInt16(255 * n);
}

// The colour entries written by the macro become the image's palette.
void updateLut() {
  if (Info == NoInfo) return;
  Setuppseudocolor();
  // The mode depends on the entries the macro has just written, so it is decided anew on each
  // call.
  Info->LutMode = Isgrayscalelut() ? 5 : 0;
  Info->IdentityFunction = false;
  Updatelut();
  Updatemap();
}

// Takes a palette name and an optional count of extra colours. A name that matches nothing leaves
// table at 0, which changes no colours and raises no error; the extra colours are still set.
void setPalette() {
  Getlparen();
  const std::string name = Lowercase(Getstringexpr()).str();
  Gettoken();
  bool extra = false;
  SInt32 colours = 0;
  if (Token == comma) {
    colours = std::clamp<SInt32>(Getinteger(), 0, 6);
    extra = true;
  } else {
    // Without a comma the token read was the closing parenthesis, and Getrparen needs it back.
    Putbacktoken();
  }
  Getrparen();
  if (Token == DoneT) return;
  SInt16 table = 0;
  bool gray = false;
  if (has(name, "gray")) gray = true;
  else if (has(name, "pseudo")) table = 2;
  else if (has(name, "system")) table = 1;
  else if (has(name, "rainbow")) table = 4;
  else if (has(name, "spectrum")) table = 9;
  else if (name == "red") table = 13;
  else if (name == "green") table = 14;
  else if (name == "blue") table = 15;
  else if (name == "redgreen") table = 17;
  else if (name == "greenblue") table = 18;
  else if (name == "bluered") table = 19;
  else if (name == "redgreenblue") table = 21;
  else if (name == "redmagblue") table = 22;
  else if (name == "redyellgreen") table = 23;
  else if (name == "gold") table = 25;
  else if (name == "goldred") table = 26;
  else if (has(name, "pastel")) table = 27;
  else if (has(name, "mandelbrot")) table = 28;
  else if (name == "bgr") table = 30;
  else if (name == "bgrb") table = 31;
  else if (name.size() > 2 && name.compare(0, 2, "ct") == 0 &&
           name.find_first_not_of("0123456789", 2) == std::string::npos && name.size() <= 4) {
    // The name is "ct" with one or two digits by now, so stoi cannot fail or overflow. "ct3" gives
    // table 1403, while "ct26" is past the limit of 25 and leaves table at 0.
    const int n = std::stoi(name.substr(2));
    if (n <= 25) table = SInt16(1400 + n);
  }
  if (Info != NoInfo) {
    if (gray) Resetgraymap();
    else if (table != 0) Switchcolortables(table, true);
  }
  if (extra) {
    nExtraColors = SInt16(colours);
    Redrawlutwindow();
  }
}

// The hue of a table colour in 0..1 (the hexcone model), 0 for greys.
double hueOf(const RGBColor& c) {
  const double r = c.red / 65535.0, g = c.green / 65535.0, b = c.blue / 65535.0;
  // When two components tie for the largest, red is taken before green and green before blue:
  // magenta counts as red, with -1 / 6 + 1 = 0.833.
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  if (d <= 0) return 0;
  double h = mx == r ? (g - b) / d : mx == g ? 2 + (b - r) / d : 4 + (r - g) / d;
  h /= 6;
  // Hues on the blue side of red come out negative and are wrapped round. Red 1, green 0, blue 0.5
  // gives -0.083, which becomes 0.917.
  if (h < 0) h += 1;
  // Fixed point, as the table is compared in whole steps of 1/65536.
  return std::floor(h * 65536.0) / 65536.0;
}

// Orders table entries 1 to 254 by hue and renumbers the pixels to match, so the picture looks the
// same while its values change. Entries 0 and 255 stay where they are.
void sortPalette() {
  Showwatch();
  Disabledensityslice();
  ColorSpecTable table;
  std::copy(std::begin(Info->CTable), std::end(Info->CTable), std::begin(table));
  double hue[256] = {};
  SInt32 from[256];  // the old entry now at each place
  for (int i = 0; i < 256; ++i) {
    hue[i] = hueOf(table[i].rgb);
    from[i] = i;
  }
  // A selection sort: each place takes the smallest hue still to its right. The strict comparison
  // leaves an entry in place when nothing later is smaller.
  for (int place = 1; place <= 254; ++place) {
    int best = place;
    for (int j = place + 1; j <= 254; ++j)
      if (hue[j] < hue[best]) best = j;
    // The hue, the colour and the old index move together; if one were left out, from would no
    // longer say where a colour came from.
    std::swap(hue[place], hue[best]);
    std::swap(table[place], table[best]);
    std::swap(from[place], from[best]);
  }
  // The entries carried their old index along in value, so it is rewritten to match the new place.
  for (int i = 0; i < 256; ++i) table[i].value = SInt16(i);
  std::copy(std::begin(table), std::end(table), std::begin(Info->CTable));
  Loadlut(table);
  Lookuptable remap;
  // Starts as the identity, so 0 and 255, which the next loop leaves out, map to themselves.
  for (int v = 0; v < 256; ++v) remap[v] = UInt8(v);
  // Inverts from: if old entry 40 now sits at place 1, from[1] is 40 and remap[40] becomes 1, so
  // pixels of value 40 turn into 1 and keep their colour.
  for (int place = 1; place <= 254; ++place) remap[from[place]] = UInt8(place);
  Applytable(remap);
  Whattoundo = 0;
  Setuppseudocolor();
  Info->ColorTableID = 0;
  Updatelut();
  Updatepicwindow();
}

void rgbToIndexed() {
  const std::string o = Getoptionstring();
  if (Token == DoneT) return;
  // The table choice and dithering go back to these defaults on each call, but ConvertRGBmode
  // keeps its last value unless the option names a depth.
  Rgblut = 2;
  DitherColor = false;
  if (has(o, "exist")) Rgblut = 0;
  if (has(o, "system")) Rgblut = 1;
  if (has(o, "dither")) DitherColor = true;
  if (has(o, "8bit") || has(o, "8-bit")) ConvertRGBmode = 8;
  if (has(o, "24bit") || has(o, "24-bit")) ConvertRGBmode = 24;
  Convertrgbtoimage(false);
}

void changeValues() {
  Getlparen();
  // Getbyteargument refuses numbers outside 0 to 255, so the casts to SInt16 below lose nothing.
  const SInt32 low = Getbyteargument();
  Getcomma();
  const SInt32 high = Getbyteargument();
  Getcomma();
  const SInt32 value = Getbyteargument();
  Getrparen();
  if (Token == DoneT) return;
  Changevalues(SInt16(low), SInt16(high), SInt16(value));
}

// The code is the item number in the Arithmetic menu, 1 to add and 3 to multiply, as the tests
// pair them.
void arithmetic(SInt32 code) {
  Getlparen();
  const double x = Getreal();
  Getrparen();
  if (Token == DoneT) return;
  Doarithmetic(code, x);
}

}  // namespace

// Returns true once the command is recognised, even if its handler then raised a macro error.
// False means that the command is not one of those listed here.
bool Processcommand() {
  switch (Macrocommand) {
    case Macroproc::Smooth:  // smooth
      // Option is tested before Shift, so with both held the stronger smoothing is used.
      filterKind(OptionKeyWasDown ? kSmoothMore : ShiftKeyWasDown ? kSmoothLess : kSmooth);
      return true;
    case Macroproc::Sharpen: filterKind(kSharpen); return true;
    case Macroproc::Dither: filterKind(kDither); return true;
    case Macroproc::Traceedges: filterKind(kEdgeDetect); return true;
    case Macroproc::Reducenoise: filterKind(kReduceNoise); return true;
    case Macroproc::Outline: filterKind(kOutline); return true;
    case Macroproc::Shadow: shadowFilter(); return true;
    case Macroproc::Erode:
      // A macro erodes or dilates by one step at a time, whatever iteration count was set before;
      // the count of 1 stays in the global.
      BinaryIterations = 1;
      Doerosion();
      return true;
    case Macroproc::Dilate:
      BinaryIterations = 1;
      Dodilation();
      return true;
    case Macroproc::Skeletonize: Makeskeleton(); return true;
    case Macroproc::Makebinary: Makebinary(); return true;
    case Macroproc::Binary: binaryOperation(); return true;
    case Macroproc::Filter: filterByName(); return true;
    case Macroproc::Convolve: convolve(); return true;
    case Macroproc::Scaleconvolu: booleanSetting(ScaleConvolutions); return true;
    case Macroproc::Fft: fft(); return true;
    case Macroproc::Imagemath: imageMath(); return true;
    case Macroproc::Addconstant: arithmetic(1); return true;
    case Macroproc::Multiplybyco: arithmetic(3); return true;
    case Macroproc::Changevalues: changeValues(); return true;
    case Macroproc::Scalemath: booleanSetting(ScaleArithmetic); return true;
    case Macroproc::Inverty: booleanSetting(InvertYCoordinates); return true;
    case Macroproc::Docopy: pasteMode(1); return true;
    case Macroproc::Doand: pasteMode(2); return true;
    case Macroproc::Door: pasteMode(3); return true;
    case Macroproc::Doxor: pasteMode(4); return true;
    case Macroproc::Doblend: pasteMode(6); return true;
    case Macroproc::Doreplace: pasteMode(5); return true;
    case Macroproc::Add: pasteArithmetic(kPasteAdd); return true;
    case Macroproc::Subtract: pasteArithmetic(kPasteSubtract); return true;
    case Macroproc::Multiply: pasteArithmetic(kPasteMultiply); return true;
    case Macroproc::Divide: pasteArithmetic(kPasteDivide); return true;
    case Macroproc::Showpastecon:
      // An open paste control is brought to the front, so a second one is not created.
      if (Pastecondlog) Bringpastecontofront();
      else Showpastecontrol();
      return true;
    case Macroproc::Rotateright: rotate(true); return true;
    case Macroproc::Rotateleft: rotate(false); return true;
    case Macroproc::Flipvertical: Fliporrotate(kFlipVertical); return true;
    case Macroproc::Fliphorizont: Fliporrotate(kFlipHorizontal); return true;
    case Macroproc::Scaleselecti: scaleSelection(); return true;
    case Macroproc::Scaleandrota: scaleAndRotate(); return true;
    case Macroproc::Setscaling: setScaling(); return true;
    case Macroproc::Subtractback: subtractBackground(); return true;
    case Macroproc::Setthreshold: setThreshold(); return true;
    case Macroproc::Getthreshold: getThreshold(); return true;
    case Macroproc::Setdensitysl: setDensitySlice(); return true;
    case Macroproc::Autothreshol: Autothreshold(); return true;
    case Macroproc::Setbinarycou: setBinaryCount(); return true;
    case Macroproc::Invertlut:
      Invertpalette();
      Updatelut();
      return true;
    case Macroproc::Resetgraymap: Resetgraymap(); return true;
    case Macroproc::Updatelut: updateLut(); return true;
    case Macroproc::Applylut: Applylookuptable(); return true;
    case Macroproc::Setpalette: setPalette(); return true;
    case Macroproc::Sortpalette: sortPalette(); return true;
    case Macroproc::Enhancecontr: Enhancecontrast(); return true;
    case Macroproc::Equalizehist: Equalizehistogram(); return true;
    case Macroproc::Rgbtoindexed: rgbToIndexed(); return true;
    case Macroproc::Indexedtorgb: Converteightbitcolortorgb(); return true;
    case Macroproc::Propagatelut: Dopropagate(1); return true;
    case Macroproc::Propagateden: Dopropagate(3); return true;
    case Macroproc::Propagatespa: Dopropagate(2); return true;
    case Macroproc::Undo: Doundo(); return true;
    default: return false;
  }
}
