#include "macro/identifiers.h"

#include <cstring>
#include <vector>

#include "macro/tokens.h"

namespace {

struct Word {
  const char* name;
  SInt32 code;
};

// Keywords and type names, with the table entry each stands at.
struct Keyword {
  const char* name;
  SInt32 kind;
  SInt16 entry;
};
constexpr Keyword kKeywords[] = {
    {"begin", BeginT, 1},     {"end", EndT, 51},        {"var", VarT, 53},          {"for", ForT, 54},
    {"integer", IntegerT, 55}, {"to", ToT, 56},         {"do", DoT, 57},            {"or", OrOp, 69},
    {"and", AndOp, 70},       {"div", DivOp, 71},       {"mod", ModOp, 72},         {"if", IfT, 76},
    {"then", ThenT, 77},      {"else", ElseT, 78},      {"while", WhileT, 79},      {"repeat", RepeatT, 80},
    {"until", UntilT, 81},    {"not", NotOp, 82},       {"real", RealT, 84},        {"macro", MacroT, 105},
    {"procedure", ProcIdT, 106}, {"boolean", BooleanT, 122}, {"true", TrueT, 123}, {"false", FalseT, 124},
    {"string", StringT, 252}, {"function", UserFuncIDT, 291},
};

constexpr Word kProcedures[] = {
    {"convolve", 104}, {"fill", 97}, {"selectall", 95}, {"invert", 98}, {"killroi", 101}, {"markselectio", 106},
    {"drawboundary", 99}, {"measure", 107}, {"fliphorizont", 93}, {"analyzeparti", 103}, {"nextwindow", 105},
    {"paste", 100}, {"clear", 96}, {"copy", 94}, {"restoreroi", 102}, {"setthreshold", 108},
    {"resetgraymap", 109}, {"makebinary", 110}, {"dither", 111}, {"smooth", 112}, {"scalemath", 70},
    {"sharpen", 113}, {"inverty", 71}, {"divide", 80}, {"redirect", 118}, {"getresults", 82}, {"wait", 119},
    {"resetcounter", 120}, {"setdensitysl", 117}, {"undo", 121}, {"setforegroun", 122}, {"setbackgroun", 123},
    {"scaleandrota", 124}, {"rotateright", 90}, {"rotateleft", 91}, {"traceedges", 115}, {"multiply", 79},
    {"showhistogra", 125}, {"enhancecontr", 126}, {"equalizehist", 127}, {"erode", 128}, {"dilate", 129},
    {"outline", 130}, {"skeletonize", 131}, {"addconstant", 132}, {"reverttosave", 134}, {"shadow", 114},
    {"flipvertical", 92}, {"getline", 193}, {"beep", 135}, {"capture", 157}, {"makeroi", 137}, {"moveroi", 139},
    {"insetroi", 140}, {"moveto", 141}, {"drawtext", 143}, {"setfont", 145}, {"setfontsize", 146},
    {"settext", 147}, {"drawnumber", 144}, {"getpicsize", 148}, {"putmessage", 149}, {"exit", 150},
    {"getroi", 151}, {"nop", 136}, {"makeovalroi", 138}, {"drawscale", 160}, {"setpalette", 161},
    {"makenewwindo", 159}, {"open", 173}, {"setimport", 175}, {"import", 174}, {"setimportmin", 176},
    {"setcustom", 177}, {"selectpic", 179}, {"setpicname", 180}, {"applylut", 181}, {"multiplybyco", 133},
    {"setnewsize", 182}, {"save", 183}, {"saveall", 184}, {"saveas", 185}, {"copyresults", 186}, {"close", 187},
    {"dispose", 188}, {"disposeall", 189}, {"duplicate", 190}, {"getinfo", 191}, {"print", 192},
    {"lineto", 142}, {"setplotlabel", 83}, {"setplotscale", 84}, {"setplotsize", 85}, {"setscaling", 47},
    {"columnaverag", 86}, {"setchannel", 87}, {"showpastecon", 88}, {"setoption", 81}, {"doand", 72},
    {"door", 73}, {"doxor", 74}, {"doblend", 75}, {"doreplace", 76}, {"add", 77}, {"subtract", 78},
    {"setlinewidth", 69}, {"showresults", 68}, {"startcapturi", 155}, {"getrow", 66}, {"putrow", 67},
    {"getcolumn", 64}, {"putcolumn", 65}, {"plotxyz", 60}, {"includeinter", 58}, {"wandautomeas", 59},
    {"labelparticl", 57}, {"outlineparti", 56}, {"ignorepartic", 55}, {"adjustareas", 54}, {"setparticles", 53},
    {"setprecision", 52}, {"imagemath", 224}, {"pastelive", 225}, {"delete", 228}, {"getscale", 230},
    {"autooutline", 231}, {"filter", 232}, {"setsaveas", 233}, {"putpixel", 48}, {"choosepic", 49},
    {"write", 50}, {"writeln", 51}, {"scaleselecti", 46}, {"export", 44}, {"reducenoise", 116},
    {"changevalues", 43}, {"scaleconvolu", 223}, {"updateresult", 41}, {"stopcapturin", 156},
    {"tilewindows", 40}, {"setmajorlabe", 38}, {"setminorlabe", 39}, {"getmouse", 37}, {"selectslice", 35},
    {"addslice", 30}, {"deleteslice", 31}, {"makenewstack", 32}, {"averageframe", 29}, {"waitfortrigg", 28},
    {"docopy", 27}, {"reslice", 26}, {"makelineroi", 24}, {"plotprofile", 25}, {"gettime", 22}, {"setscale", 23},
    {"savestate", 20}, {"restorestate", 21}, {"setcounter", 19}, {"updatelut", 18}, {"showmessage", 17},
    {"setbinarycou", 16}, {"propagatelut", 13}, {"chooseslice", 36}, {"setslicespac", 12},
    {"propagateden", 14}, {"propagatespa", 15}, {"setoptions", 10}, {"requiresvers", 9}, {"getplotdata", 8},
    {"setuser1labe", 6}, {"setuser2labe", 7}, {"subtractback", 5}, {"autothreshol", 3}, {"setexport", 4},
    {"movewindow", 2}, {"usercode", 1}, {"invertlut", 0}, {"openserial", 196}, {"putserial", 198},
    {"setcursor", 201}, {"setvideo", 204}, {"acquire", 206}, {"callfilter", 208}, {"photomode", 209},
    {"rgbtoindexed", 210}, {"surfaceplot", 211}, {"selectwindow", 212}, {"newtextwindo", 213},
    {"capturecolor", 214}, {"getthreshold", 215}, {"averageslice", 216}, {"sortpalette", 220}, {"project", 221},
    {"calibrate", 234}, {"callexport", 235}, {"indexedtorgb", 237}, {"makemovie", 238}, {"setprojectio", 239},
    {"gethistogram", 240}, {"fft", 242}, {"getfileinfo", 244}, {"selecttool", 245}, {"binary", 246},
    {"setuser3labe", 247}, {"setuser4labe", 248}, {"setuser5labe", 249}, {"setuser6labe", 250},
    {"setuser7labe", 251}, {"setuser8labe", 252}, {"setuser9labe", 253},
};
constexpr Word kFunctions[] = {
    {"calibrated", 61}, {"trunc", 152}, {"round", 153}, {"getnumber", 154}, {"random", 158}, {"getpixel", 162},
    {"button", 163}, {"odd", 164}, {"abs", 165}, {"sqrt", 166}, {"sin", 167}, {"cos", 168}, {"exp", 169},
    {"ln", 170}, {"arctan", 171}, {"sqr", 172}, {"npics", 178}, {"allsamesize", 63}, {"cvalue", 62},
    {"pidexists", 226}, {"pos", 227}, {"length", 229}, {"picnumber", 45}, {"rcount", 42}, {"slicenumber", 33},
    {"nslices", 34}, {"getslicespac", 11}, {"ncoordinates", 194}, {"ord", 200}, {"tickcount", 202},
    {"stringtonum", 205}, {"undobuffersi", 207}, {"bitand", 217}, {"bitor", 218}, {"pidnumber", 219},
    {"keydown", 236}, {"get", 241},
};
constexpr Word kArrays[] = {
    {"histogram", 0}, {"rarea", 1}, {"rmean", 2}, {"rmode", 3}, {"rx", 4}, {"ry", 5}, {"rmin", 12},
    {"rmax", 13}, {"rlength", 8}, {"rmajor", 9}, {"rminor", 10}, {"rangle", 11}, {"redlut", 22},
    {"greenlut", 23}, {"bluelut", 24}, {"rstddev", 25}, {"linebuffer", 26}, {"ruser1", 14}, {"ruser2", 15},
    {"plotdata", 27}, {"xcoordinates", 28}, {"ycoordinates", 29}, {"scion", 30}, {"ruser3", 16},
    {"ruser4", 17}, {"ruser5", 18}, {"ruser7", 19}, {"ruser8", 20}, {"ruser9", 21}, {"xi", 6}, {"yi", 7},
};
constexpr Word kStringFunctions[] = {
    {"getstring", 195}, {"getserial", 197}, {"chr", 199}, {"concat", 203}, {"windowtitle", 222}, {"getpath", 243},
};
constexpr Word kAddedProcedures[] = {
    {"requiresorvv", 254}, {"propagateroi", 255}, {"saveroiarray", 256}, {"restoreroiar", 257},
    {"differential", 258}, {"curvature", 259}, {"unsharpmask", 260}, {"houghtransfo", 261},
    {"selectbigsqu", 262}, {"selectlongli", 263}, {"makeleedinto", 264}, {"ifftofleed", 265},
    {"gradientvalu", 266}, {"gradienthist", 267}, {"plotradialdi", 268}, {"plotazimdist", 269},
    {"imagecorrela", 270}, {"setsizedisto", 271}, {"sizedistribu", 272}, {"recalcsizedi", 273},
    {"strandlenopt", 274}, {"strandlength", 275}, {"straightencu", 276}, {"karyotype", 277},
    {"nonlinearity", 278}, {"averagewithl", 280}, {"makemontage", 281}, {"autoregister", 282},
    {"depthoffocus", 283}, {"makemosaic", 284}, {"dispcalibbar", 285}, {"setplot3dopt", 286},
    {"setplot3dgeo", 287}, {"plot3d", 288}, {"batchconvers", 289}, {"setfindercom", 291},
    {"compensation", 292}, {"changedimens", 293}, {"recompensate", 294}, {"rotatetohori", 295},
    {"matchluts", 296}, {"changeluts", 297}, {"settipradius", 299}, {"tiplocuseffe", 298}, {"trimimage", 300},
    {"addborder", 301}, {"displayaxes", 302}, {"calcstepheig", 303}, {"recalibratex", 306},
    {"applyxycalib", 307}, {"recalibratez", 308}, {"applyzcalib", 309}, {"setzscale", 310}, {"getzscale", 311},
    {"getxyscale", 312}, {"calibdistort", 313}, {"applycorrect", 314}, {"getdistcalib", 315},
    {"savedefdist", 316}, {"savedistcali", 317}, {"makestsmap", 318}, {"makestsstack", 319},
    {"setstsoption", 320}, {"paramdump", 321}, {"entercomment", 322}, {"createcaptio", 323},
    {"addcaptionto", 324}, {"savecaption", 325}, {"setspmoption", 326}, {"setorvoption", 327},
    {"resizewindow", 328}, {"resetgetstr", 330}, {"redrawplot", 331}, {"plotuserdata", 333},
    {"getuserdata", 332}, {"getplotscale", 334}, {"getxyfrompix", 335}, {"getpixfromxy", 336},
    {"pruneskeleto", 342}, {"skeletontoro", 343}, {"updateson", 344}, {"updatesoff", 345},
    {"rotatingmask", 346}, {"cleanskeleto", 347}, {"duplicateplo", 348}, {"epsilon", 349},
    {"distancemap", 350}, {"ultimatepoin", 351}, {"watershed", 352}, {"windowstosta", 354},
    {"applyrandoml", 355},
};
constexpr Word kAddedFunctions[] = {
    {"mineralphase", 279}, {"surfacearea", 304}, {"surfacerough", 305}, {"openfirstfil", 338},
    {"opennextfile", 339}, {"openprevfile", 340}, {"calclineshif", 341}, {"arctan2", 353},
};
constexpr Word kAddedStringFunctions[] = {
    {"getfindercom", 290}, {"getstrfromwi", 329}, {"getfolderinf", 337},
};

// An open-addressed table from names to the first entry of each name, so
// that tokenizing a long text does not compare every word with every entry.
constexpr size_t kSlots = 4096;  // a power of two well above MaxSymbols
SInt16 slots[kSlots];

size_t hashOf(const char* name12) {
  UInt64 h = 1469598103934665603ull;
  for (int i = 0; i < 12; ++i) h = (h ^ UInt8(name12[i])) * 1099511628211ull;
  return size_t(h) & (kSlots - 1);
}

void setEntry(SInt16 index, const char* name, SInt32 kind, SInt32 code) {
  Macrosymbol& s = Macrosp->Symtab[index];
  Symbolname(name, s.Name);
  s.Tokentype = kind;
  s.Code = code;
  s.Loc = 0;
  s.Loc2 = 0;
}

}  // namespace

void Symbolname(std::string_view word, char* name12) {
  for (size_t i = 0; i < 12; ++i) name12[i] = i < word.size() ? word[i] : ' ';
}

std::string_view Symboltext(SInt16 index) {
  if (!Macrosp || index < 1 || index > MaxSymbols) return {};
  const char* n = Macrosp->Symtab[index].Name;
  size_t len = 12;
  while (len > 0 && n[len - 1] == ' ') --len;
  return std::string_view(n, len);
}

SInt16 Findsymbol(const char* name12) {
  for (size_t slot = hashOf(name12);; slot = (slot + 1) & (kSlots - 1)) {
    const SInt16 i = slots[slot];
    if (i == 0) return 0;
    if (i <= Nsymbols && std::memcmp(Macrosp->Symtab[i].Name, name12, 12) == 0) return i;
  }
}

void Indexsymbol(SInt16 index) {
  const char* name = Macrosp->Symtab[index].Name;
  for (size_t slot = hashOf(name);; slot = (slot + 1) & (kSlots - 1)) {
    const SInt16 i = slots[slot];
    if (i == 0) {
      slots[slot] = index;
      return;
    }
    if (std::memcmp(Macrosp->Symtab[i].Name, name, 12) == 0) return;  // the first keeps its place
  }
}

void Initmacroidentifiers() {
  if (!Macrosp) return;
  for (SInt16 i = 1; i <= MaxSymbols; ++i) setEntry(i, "", CommandT, kPlainCode);
  // Entries 1 .. 310: the keywords at their places, the inherited routines
  // and arrays, list by list, in the places between.
  std::vector<std::pair<Word, SInt32>> inherited;
  // The procedures come last, so that entry 310 is the last inherited
  // procedure, whose code is the highest inherited code.
  for (const Word& w : kFunctions) inherited.push_back({w, FunctionT});
  for (const Word& w : kArrays) inherited.push_back({w, ArrayT});
  for (const Word& w : kStringFunctions) inherited.push_back({w, StringFunctionT});
  for (const Word& w : kProcedures) inherited.push_back({w, CommandT});
  size_t next = 0;
  for (SInt16 e = 1; e <= kInheritedSymbols; ++e) {
    const Keyword* k = nullptr;
    for (const Keyword& kw : kKeywords)
      if (kw.entry == e) k = &kw;
    if (k) {
      setEntry(e, k->name, k->kind, kPlainCode);
    } else if (next < inherited.size()) {
      setEntry(e, inherited[next].first.name, inherited[next].second, inherited[next].first.code);
      ++next;
    }
  }
  Lasthldmacro = kInheritedSymbols;
  Lasthldmacroc = SInt16(Macrosp->Symtab[kInheritedSymbols].Code);
  for (SInt16 i = kInheritedSymbols + 1; i <= MaxSymbols; ++i) Macrosp->Symtab[i].Tokentype = ORVcommandT;
  SInt16 e = kInheritedSymbols + 1;
  for (const Word& w : kAddedProcedures) setEntry(e++, w.name, ORVcommandT, w.code);
  for (const Word& w : kAddedFunctions) setEntry(e++, w.name, ORVfunctionT, w.code);
  for (const Word& w : kAddedStringFunctions) setEntry(e++, w.name, ORVstrFunctionT, w.code);
  Nsymbols = SInt16(e - 1);
  std::memset(slots, 0, sizeof slots);
  for (SInt16 i = 1; i <= Nsymbols; ++i) Indexsymbol(i);
}
