// The predefined routines and arrays of the macro language, each with its own
// (twelve-character) word and the code the interpreter dispatches on. One list
// serves both: macro/identifiers.cpp enters the words into the symbol table in
// the order given here (the order fixes the entries), and macro/commands/
// names the codes by the symbols (Macroproc::Measure, Macrofunc::Getpixel,
// Macroarray::Rarea, Macrostrfunc::Getstring). The interpreter tells the
// program's own procedures from the inherited ones by their codes (above the
// last inherited code), so a code never changes.
#pragma once
#include "platform/types.h"

// The inherited procedures: X(word, Name, code).
#define ORVANE_MACRO_PROCEDURES(X) \
  X(convolve, Convolve, 104) \
  X(fill, Fill, 97) \
  X(selectall, Selectall, 95) \
  X(invert, Invert, 98) \
  X(killroi, Killroi, 101) \
  X(markselectio, Markselectio, 106) \
  X(drawboundary, Drawboundary, 99) \
  X(measure, Measure, 107) \
  X(fliphorizont, Fliphorizont, 93) \
  X(analyzeparti, Analyzeparti, 103) \
  X(nextwindow, Nextwindow, 105) \
  X(paste, Paste, 100) \
  X(clear, Clear, 96) \
  X(copy, Copy, 94) \
  X(restoreroi, Restoreroi, 102) \
  X(setthreshold, Setthreshold, 108) \
  X(resetgraymap, Resetgraymap, 109) \
  X(makebinary, Makebinary, 110) \
  X(dither, Dither, 111) \
  X(smooth, Smooth, 112) \
  X(scalemath, Scalemath, 70) \
  X(sharpen, Sharpen, 113) \
  X(inverty, Inverty, 71) \
  X(divide, Divide, 80) \
  X(redirect, Redirect, 118) \
  X(getresults, Getresults, 82) \
  X(wait, Wait, 119) \
  X(resetcounter, Resetcounter, 120) \
  X(setdensitysl, Setdensitysl, 117) \
  X(undo, Undo, 121) \
  X(setforegroun, Setforegroun, 122) \
  X(setbackgroun, Setbackgroun, 123) \
  X(scaleandrota, Scaleandrota, 124) \
  X(rotateright, Rotateright, 90) \
  X(rotateleft, Rotateleft, 91) \
  X(traceedges, Traceedges, 115) \
  X(multiply, Multiply, 79) \
  X(showhistogra, Showhistogra, 125) \
  X(enhancecontr, Enhancecontr, 126) \
  X(equalizehist, Equalizehist, 127) \
  X(erode, Erode, 128) \
  X(dilate, Dilate, 129) \
  X(outline, Outline, 130) \
  X(skeletonize, Skeletonize, 131) \
  X(addconstant, Addconstant, 132) \
  X(reverttosave, Reverttosave, 134) \
  X(shadow, Shadow, 114) \
  X(flipvertical, Flipvertical, 92) \
  X(getline, Getline, 193) \
  X(beep, Beep, 135) \
  X(capture, Capture, 157) \
  X(makeroi, Makeroi, 137) \
  X(moveroi, Moveroi, 139) \
  X(insetroi, Insetroi, 140) \
  X(moveto, Moveto, 141) \
  X(drawtext, Drawtext, 143) \
  X(setfont, Setfont, 145) \
  X(setfontsize, Setfontsize, 146) \
  X(settext, Settext, 147) \
  X(drawnumber, Drawnumber, 144) \
  X(getpicsize, Getpicsize, 148) \
  X(putmessage, Putmessage, 149) \
  X(exit, Exit, 150) \
  X(getroi, Getroi, 151) \
  X(nop, Nop, 136) \
  X(makeovalroi, Makeovalroi, 138) \
  X(drawscale, Drawscale, 160) \
  X(setpalette, Setpalette, 161) \
  X(makenewwindo, Makenewwindo, 159) \
  X(open, Open, 173) \
  X(setimport, Setimport, 175) \
  X(import, Import, 174) \
  X(setimportmin, Setimportmin, 176) \
  X(setcustom, Setcustom, 177) \
  X(selectpic, Selectpic, 179) \
  X(setpicname, Setpicname, 180) \
  X(applylut, Applylut, 181) \
  X(multiplybyco, Multiplybyco, 133) \
  X(setnewsize, Setnewsize, 182) \
  X(save, Save, 183) \
  X(saveall, Saveall, 184) \
  X(saveas, Saveas, 185) \
  X(copyresults, Copyresults, 186) \
  X(close, Close, 187) \
  X(dispose, Dispose, 188) \
  X(disposeall, Disposeall, 189) \
  X(duplicate, Duplicate, 190) \
  X(getinfo, Getinfo, 191) \
  X(print, Print, 192) \
  X(lineto, Lineto, 142) \
  X(setplotlabel, Setplotlabel, 83) \
  X(setplotscale, Setplotscale, 84) \
  X(setplotsize, Setplotsize, 85) \
  X(setscaling, Setscaling, 47) \
  X(columnaverag, Columnaverag, 86) \
  X(setchannel, Setchannel, 87) \
  X(showpastecon, Showpastecon, 88) \
  X(setoption, Setoption, 81) \
  X(doand, Doand, 72) \
  X(door, Door, 73) \
  X(doxor, Doxor, 74) \
  X(doblend, Doblend, 75) \
  X(doreplace, Doreplace, 76) \
  X(add, Add, 77) \
  X(subtract, Subtract, 78) \
  X(setlinewidth, Setlinewidth, 69) \
  X(showresults, Showresults, 68) \
  X(startcapturi, Startcapturi, 155) \
  X(getrow, Getrow, 66) \
  X(putrow, Putrow, 67) \
  X(getcolumn, Getcolumn, 64) \
  X(putcolumn, Putcolumn, 65) \
  X(plotxyz, Plotxyz, 60) \
  X(includeinter, Includeinter, 58) \
  X(wandautomeas, Wandautomeas, 59) \
  X(labelparticl, Labelparticl, 57) \
  X(outlineparti, Outlineparti, 56) \
  X(ignorepartic, Ignorepartic, 55) \
  X(adjustareas, Adjustareas, 54) \
  X(setparticles, Setparticles, 53) \
  X(setprecision, Setprecision, 52) \
  X(imagemath, Imagemath, 224) \
  X(pastelive, Pastelive, 225) \
  X(delete, Delete, 228) \
  X(getscale, Getscale, 230) \
  X(autooutline, Autooutline, 231) \
  X(filter, Filter, 232) \
  X(setsaveas, Setsaveas, 233) \
  X(putpixel, Putpixel, 48) \
  X(choosepic, Choosepic, 49) \
  X(write, Write, 50) \
  X(writeln, Writeln, 51) \
  X(scaleselecti, Scaleselecti, 46) \
  X(export, Export, 44) \
  X(reducenoise, Reducenoise, 116) \
  X(changevalues, Changevalues, 43) \
  X(scaleconvolu, Scaleconvolu, 223) \
  X(updateresult, Updateresult, 41) \
  X(stopcapturin, Stopcapturin, 156) \
  X(tilewindows, Tilewindows, 40) \
  X(setmajorlabe, Setmajorlabe, 38) \
  X(setminorlabe, Setminorlabe, 39) \
  X(getmouse, Getmouse, 37) \
  X(selectslice, Selectslice, 35) \
  X(addslice, Addslice, 30) \
  X(deleteslice, Deleteslice, 31) \
  X(makenewstack, Makenewstack, 32) \
  X(averageframe, Averageframe, 29) \
  X(waitfortrigg, Waitfortrigg, 28) \
  X(docopy, Docopy, 27) \
  X(reslice, Reslice, 26) \
  X(makelineroi, Makelineroi, 24) \
  X(plotprofile, Plotprofile, 25) \
  X(gettime, Gettime, 22) \
  X(setscale, Setscale, 23) \
  X(savestate, Savestate, 20) \
  X(restorestate, Restorestate, 21) \
  X(setcounter, Setcounter, 19) \
  X(updatelut, Updatelut, 18) \
  X(showmessage, Showmessage, 17) \
  X(setbinarycou, Setbinarycou, 16) \
  X(propagatelut, Propagatelut, 13) \
  X(chooseslice, Chooseslice, 36) \
  X(setslicespac, Setslicespac, 12) \
  X(propagateden, Propagateden, 14) \
  X(propagatespa, Propagatespa, 15) \
  X(setoptions, Setoptions, 10) \
  X(requiresvers, Requiresvers, 9) \
  X(getplotdata, Getplotdata, 8) \
  X(setuser1labe, Setuser1labe, 6) \
  X(setuser2labe, Setuser2labe, 7) \
  X(subtractback, Subtractback, 5) \
  X(autothreshol, Autothreshol, 3) \
  X(setexport, Setexport, 4) \
  X(movewindow, Movewindow, 2) \
  X(usercode, Usercode, 1) \
  X(invertlut, Invertlut, 0) \
  X(openserial, Openserial, 196) \
  X(putserial, Putserial, 198) \
  X(setcursor, Setcursor, 201) \
  X(setvideo, Setvideo, 204) \
  X(acquire, Acquire, 206) \
  X(callfilter, Callfilter, 208) \
  X(photomode, Photomode, 209) \
  X(rgbtoindexed, Rgbtoindexed, 210) \
  X(surfaceplot, Surfaceplot, 211) \
  X(selectwindow, Selectwindow, 212) \
  X(newtextwindo, Newtextwindo, 213) \
  X(capturecolor, Capturecolor, 214) \
  X(getthreshold, Getthreshold, 215) \
  X(averageslice, Averageslice, 216) \
  X(sortpalette, Sortpalette, 220) \
  X(project, Project, 221) \
  X(calibrate, Calibrate, 234) \
  X(callexport, Callexport, 235) \
  X(indexedtorgb, Indexedtorgb, 237) \
  X(makemovie, Makemovie, 238) \
  X(setprojectio, Setprojectio, 239) \
  X(gethistogram, Gethistogram, 240) \
  X(fft, Fft, 242) \
  X(getfileinfo, Getfileinfo, 244) \
  X(selecttool, Selecttool, 245) \
  X(binary, Binary, 246) \
  X(setuser3labe, Setuser3labe, 247) \
  X(setuser4labe, Setuser4labe, 248) \
  X(setuser5labe, Setuser5labe, 249) \
  X(setuser6labe, Setuser6labe, 250) \
  X(setuser7labe, Setuser7labe, 251) \
  X(setuser8labe, Setuser8labe, 252) \
  X(setuser9labe, Setuser9labe, 253)

// The inherited functions: X(word, Name, code).
#define ORVANE_MACRO_FUNCTIONS(X) \
  X(calibrated, Calibrated, 61) \
  X(trunc, Trunc, 152) \
  X(round, Round, 153) \
  X(getnumber, Getnumber, 154) \
  X(random, Random, 158) \
  X(getpixel, Getpixel, 162) \
  X(button, Button, 163) \
  X(odd, Odd, 164) \
  X(abs, Abs, 165) \
  X(sqrt, Sqrt, 166) \
  X(sin, Sin, 167) \
  X(cos, Cos, 168) \
  X(exp, Exp, 169) \
  X(ln, Ln, 170) \
  X(arctan, Arctan, 171) \
  X(sqr, Sqr, 172) \
  X(npics, Npics, 178) \
  X(allsamesize, Allsamesize, 63) \
  X(cvalue, Cvalue, 62) \
  X(pidexists, Pidexists, 226) \
  X(pos, Pos, 227) \
  X(length, Length, 229) \
  X(picnumber, Picnumber, 45) \
  X(rcount, Rcount, 42) \
  X(slicenumber, Slicenumber, 33) \
  X(nslices, Nslices, 34) \
  X(getslicespac, Getslicespac, 11) \
  X(ncoordinates, Ncoordinates, 194) \
  X(ord, Ord, 200) \
  X(tickcount, Tickcount, 202) \
  X(stringtonum, Stringtonum, 205) \
  X(undobuffersi, Undobuffersi, 207) \
  X(bitand, Bitand, 217) \
  X(bitor, Bitor, 218) \
  X(pidnumber, Pidnumber, 219) \
  X(keydown, Keydown, 236) \
  X(get, Get, 241)

// The arrays: X(word, Name, code).
#define ORVANE_MACRO_ARRAYS(X) \
  X(histogram, Histogram, 0) \
  X(rarea, Rarea, 1) \
  X(rmean, Rmean, 2) \
  X(rmode, Rmode, 3) \
  X(rx, Rx, 4) \
  X(ry, Ry, 5) \
  X(rmin, Rmin, 12) \
  X(rmax, Rmax, 13) \
  X(rlength, Rlength, 8) \
  X(rmajor, Rmajor, 9) \
  X(rminor, Rminor, 10) \
  X(rangle, Rangle, 11) \
  X(redlut, Redlut, 22) \
  X(greenlut, Greenlut, 23) \
  X(bluelut, Bluelut, 24) \
  X(rstddev, Rstddev, 25) \
  X(linebuffer, Linebuffer, 26) \
  X(ruser1, Ruser1, 14) \
  X(ruser2, Ruser2, 15) \
  X(plotdata, Plotdata, 27) \
  X(xcoordinates, Xcoordinates, 28) \
  X(ycoordinates, Ycoordinates, 29) \
  X(scion, Scion, 30) \
  X(ruser3, Ruser3, 16) \
  X(ruser4, Ruser4, 17) \
  X(ruser5, Ruser5, 18) \
  X(ruser7, Ruser7, 19) \
  X(ruser8, Ruser8, 20) \
  X(ruser9, Ruser9, 21) \
  X(xi, Xi, 6) \
  X(yi, Yi, 7)

// The inherited string functions: X(word, Name, code).
#define ORVANE_MACRO_STRING_FUNCTIONS(X) \
  X(getstring, Getstring, 195) \
  X(getserial, Getserial, 197) \
  X(chr, Chr, 199) \
  X(concat, Concat, 203) \
  X(windowtitle, Windowtitle, 222) \
  X(getpath, Getpath, 243)

// The program's own procedures: X(word, Name, code).
#define ORVANE_MACRO_ADDED_PROCEDURES(X) \
  X(requiresorvv, Requiresorvv, 254) \
  X(propagateroi, Propagateroi, 255) \
  X(saveroiarray, Saveroiarray, 256) \
  X(restoreroiar, Restoreroiar, 257) \
  X(unsharpmask, Unsharpmask, 260) \
  X(selectbigsqu, Selectbigsqu, 262) \
  X(selectlongli, Selectlongli, 263) \
  X(makeleedinto, Makeleedinto, 264) \
  X(ifftofleed, Ifftofleed, 265) \
  X(gradientvalu, Gradientvalu, 266) \
  X(gradienthist, Gradienthist, 267) \
  X(plotradialdi, Plotradialdi, 268) \
  X(plotazimdist, Plotazimdist, 269) \
  X(averagewithl, Averagewithl, 280) \
  X(makemontage, Makemontage, 281) \
  X(autoregister, Autoregister, 282) \
  X(depthoffocus, Depthoffocus, 283) \
  X(makemosaic, Makemosaic, 284) \
  X(dispcalibbar, Dispcalibbar, 285) \
  X(setplot3dopt, Setplot3dopt, 286) \
  X(setplot3dgeo, Setplot3dgeo, 287) \
  X(plot3d, Plot3d, 288) \
  X(batchconvers, Batchconvers, 289) \
  X(setfindercom, Setfindercom, 291) \
  X(changedimens, Changedimens, 293) \
  X(rotatetohori, Rotatetohori, 295) \
  X(trimimage, Trimimage, 300) \
  X(addborder, Addborder, 301) \
  X(displayaxes, Displayaxes, 302) \
  X(calcstepheig, Calcstepheig, 303) \
  X(setzscale, Setzscale, 310) \
  X(getzscale, Getzscale, 311) \
  X(getxyscale, Getxyscale, 312) \
  X(calibdistort, Calibdistort, 313) \
  X(applycorrect, Applycorrect, 314) \
  X(getdistcalib, Getdistcalib, 315) \
  X(savedefdist, Savedefdist, 316) \
  X(savedistcali, Savedistcali, 317) \
  X(makestsmap, Makestsmap, 318) \
  X(makestsstack, Makestsstack, 319) \
  X(setstsoption, Setstsoption, 320) \
  X(entercomment, Entercomment, 322) \
  X(createcaptio, Createcaptio, 323) \
  X(addcaptionto, Addcaptionto, 324) \
  X(savecaption, Savecaption, 325) \
  X(setspmoption, Setspmoption, 326) \
  X(setorvoption, Setorvoption, 327) \
  X(resizewindow, Resizewindow, 328) \
  X(resetgetstr, Resetgetstr, 330) \
  X(redrawplot, Redrawplot, 331) \
  X(plotuserdata, Plotuserdata, 333) \
  X(getuserdata, Getuserdata, 332) \
  X(getplotscale, Getplotscale, 334) \
  X(getxyfrompix, Getxyfrompix, 335) \
  X(getpixfromxy, Getpixfromxy, 336) \
  X(pruneskeleto, Pruneskeleto, 342) \
  X(skeletontoro, Skeletontoro, 343) \
  X(updateson, Updateson, 344) \
  X(updatesoff, Updatesoff, 345) \
  X(rotatingmask, Rotatingmask, 346) \
  X(cleanskeleto, Cleanskeleto, 347) \
  X(duplicateplo, Duplicateplo, 348) \
  X(epsilon, Epsilon, 349) \
  X(distancemap, Distancemap, 350) \
  X(ultimatepoin, Ultimatepoin, 351) \
  X(watershed, Watershed, 352) \
  X(windowstosta, Windowstosta, 354) \
  X(applyrandoml, Applyrandoml, 355)

// The program's own functions: X(word, Name, code).
#define ORVANE_MACRO_ADDED_FUNCTIONS(X) \
  X(mineralphase, Mineralphase, 279) \
  X(surfacearea, Surfacearea, 304) \
  X(surfacerough, Surfacerough, 305) \
  X(openfirstfil, Openfirstfil, 338) \
  X(opennextfile, Opennextfile, 339) \
  X(openprevfile, Openprevfile, 340) \
  X(calclineshif, Calclineshif, 341) \
  X(arctan2, Arctan2, 353)

// The program's own string functions: X(word, Name, code).
#define ORVANE_MACRO_ADDED_STRING_FUNCTIONS(X) \
  X(getfindercom, Getfindercom, 290) \
  X(getstrfromwi, Getstrfromwi, 329) \
  X(getfolderinf, Getfolderinf, 337)

// Turns one list entry into one enumerator: X(measure, Measure, 107) becomes "Measure = 107,". The
// word is dropped here, so an entry whose word is a C++ keyword, such as delete or export, still
// compiles; only the capitalised Name must be a valid identifier. The comma is part of the
// expansion because the lists have no separators of their own; this lets two lists stand side by
// side in one enum, which may end in a comma. Each value is written out, so an entry's place in
// its list has no effect on its code: Convolve is 104 and Fill, right after it, is 97.
#define ORVANE_MACRO_CODE(word, Name, code) Name = code,
namespace Macroproc {
// The inherited procedures lie within 0 to 253 and the added ones within 254 to 355. Setuser9labe,
// 253, is the highest code of any inherited list, so a new procedure needs a code above it to
// count as the program's own. Two entries with the same code compile silently, since enumerators
// may share a value; the compiler objects only where both are case labels of one switch. A
// repeated Name does fail to compile. The enum is unscoped, so a code compares with an integer
// without a cast, while the namespace keeps Macroproc::Autoregister apart from the routine
// Autoregister that it starts.
enum : SInt32 { ORVANE_MACRO_PROCEDURES(ORVANE_MACRO_CODE) ORVANE_MACRO_ADDED_PROCEDURES(ORVANE_MACRO_CODE) };
}
namespace Macrofunc {
// Functions draw their codes from the same number range as the procedures and string functions,
// and no code occurs in two of these three groups, so the number alone tells which routine is
// meant. That is why the groups have gaps where another one steps in: Getnumber is 154, between
// the procedures Getroi (151) and Startcapturi (155), and Macroproc passes from Watershed (352) to
// Windowstosta (354) because 353 is Arctan2. Before giving a new entry a code, look through the
// procedure, function and string function lists, both inherited and added; the compiler does not
// compare values across these enums.
enum : SInt32 { ORVANE_MACRO_FUNCTIONS(ORVANE_MACRO_CODE) ORVANE_MACRO_ADDED_FUNCTIONS(ORVANE_MACRO_CODE) };
}
namespace Macroarray {
// Array codes are a numbering of their own, from 0 to 30 without a gap, and they overlap the
// procedure codes: Histogram and Macroproc::Invertlut are both 0, Rarea and Macroproc::Usercode
// both 1. An array code therefore means something only where the name is already known to be an
// array's. The codes do not follow the order of the list (Xi and Yi come last but are 6 and 7),
// nor one formula for the numbered names: Ruser1 to Ruser5 are 13 plus their number (14 to 18),
// Ruser7 to Ruser9 are 12 plus it (19 to 21).
enum : SInt32 { ORVANE_MACRO_ARRAYS(ORVANE_MACRO_CODE) };
}
namespace Macrostrfunc {
// The string functions fill single places in the range they share with procedures and functions:
// Getstring, 195, sits between Ncoordinates (194) and Openserial (196), and the added
// Getfindercom, 290, between Batchconvers (289) and Setfindercom (291). This is the last use of
// the entry macro, which is undefined right after it so that the short-lived helper does not reach
// the files that include this header. The list macros stay defined, so another file can pass its
// own X and use the word that is dropped here.
enum : SInt32 { ORVANE_MACRO_STRING_FUNCTIONS(ORVANE_MACRO_CODE) ORVANE_MACRO_ADDED_STRING_FUNCTIONS(ORVANE_MACRO_CODE) };
}
#undef ORVANE_MACRO_CODE
