// The predefined vocabulary driven as a user drives it: macro files loaded
// from the Macros menu and run from it, each a small text whose output (in a
// text window the macro makes) or error is compared, and whose effect on the
// images is checked against what the menus do.
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <string>

#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/testing/images.h"
#include "display/picinfo.h"
#include "display/pixels.h"
#include "display/records.h"
#include "display/selections.h"
#include "base/prompts.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/importparams.h"
#include "state/macro.h"
#include "macro/testing/macrotest.h"
#include "measure/results.h"
#include "platform/events/events.h"
#include "platform/frontend/testing/driver.h"
#include "platform/navigation/testing/nav_driver.h"
#include "platform/menus/menus.h"
#include "shell/dispatch.h"
#include "shell/filenew.h"
#include "shell/menubar.h"
#include "shell/shell.h"
#include "shell/testing/start.h"
#include "text/textwindows.h"

namespace {

using Commands = MacroTest;

// A macro that makes a 64 x 32 image "img" and a text window "out" (in front)
// and then runs body; its locals: x, y, w, h, v (real), n (integer), s, t (string).
std::string withImage(const std::string& body) {
  // The text window is made last so that it is in front and takes what writeln writes, while 'img'
  // stays the current image for getpixel and the like. The body needs no closing semicolon, and
  // its variables are shared by the cases, so a body names just the ones it uses.
  return "macro 'T';\nvar x, y, w, h, v: real; n: integer; s, t: string;\nbegin\n"
         "setnewsize(64, 32); makenewwindo('img'); newtextwindo('out');\n" +
         body + "\nend;\n";
}
// The same locals as withImage, but no image is made, so a body meets the commands' no-image
// behaviour with a text window ready for its output.
std::string noImage(const std::string& body) {
  return "macro 'T';\nvar x, y, w, h, v: real; n: integer; s, t: string;\nbegin\nnewtextwindo('out');\n" + body +
         "\nend;\n";
}

using Case = Macrocase;

// The program arrives already wrapped, so one kind of Case serves both withImage and noImage. A
// case gives the macro body, the text expected in the window and the message expected, empty when
// the run should end without one.
class Table : public Commands {
 protected:
  // Runs a program from the Macros menu; the text it wrote and the message it stopped with.
  void check(const std::string& program, const Case& c) { runcase(program, c); }
};

TEST_F(Table, FunctionsGiveTheirValues) {
  // Halves round away from zero (2.5 to 3, -2.5 to -3) and trunc cuts towards zero (-2.7 to -2).
  // The bit functions work on 12 = 1100: with 10 = 1010 the and is 8, with 3 = 0011 the or is 15.
  // Truth values print as 1 or 0. get finds its keyword inside a longer string. In the failing
  // cases the text is empty because the run stops before the writeln.
  const Case cases[] = {
      {"writeln(round(2.5):1, ' ', round(-2.5):1, ' ', trunc(-2.7):1, ' ', odd(-3):1)", "3 -3 -2 1\n", ""},
      {"writeln(ord(''):1, ' ', stringtonum('abc'):1, ' ', pos('b', 'abc'):1, ' ', stringtonum('2.5'):3:1)",
       "-1 0 2 2.5\n", ""},
      {"writeln(length('hello'):1, ' ', bitand(12, 10):1, ' ', bitor(12, 3):1, ' ', sqr(3):1, ' ', abs(-4):1)",
       "5 8 15 9 4\n", ""},
      {"writeln(sqrt(16):1, ' ', exp(0):1, ' ', ln(1):1, ' ', sin(0):1, ' ', cos(0):1, ' ', arctan(0):1)",
       "4 1 0 0 1 0\n", ""},
      {"x := sqrt(-1); writeln('no')", "", "Sqrt Error"},
      {"x := ln(0); writeln('no')", "", "Log Error"},
      {"writeln(get('FreeMem') > 0:1, ' ', get('the maxmeasure now'):1)", "1 2048\n", ""},
      {"x := get('x')", "", "Invalid argument"},
      {"writeln(npics:1, ' ', picnumber:1, ' ', nslices:1, ' ', slicenumber:1, ' ', pidexists(pidnumber):1)",
       "1 1 0 0 1\n", ""},
      {"writeln(getpixel(3, 3):1, ' ', calibrated:1, ' ', cvalue(7):1)", "0 0 7\n", ""},
      {"x := cvalue(256)", "", "Argument is less than 0 or greater than 255"},
      {"x := getslicespac", "", "No stack"},
      {"writeln(get('roitype'):1); makeroi(1, 1, 5, 5); writeln(get('roitype'):1);"
       " makeovalroi(1, 1, 5, 5); writeln(get('roitype'):1)",
       "0\n1\n2\n", ""},
      {"n := 0; x := 0; while x < 200 do begin x := x + 1; if (random < 0) or (random > 1) then n := n + 1 end;"
       " writeln(n:1)",
       "0\n", ""},
      {"writeln(keydown('shift option'):1, ' ', button:1)", "0 0\n", ""},
  };
  for (const Case& c : cases) check(withImage(c.body), c);
}

TEST_F(Table, ArraysReadAndWriteWithinTheirBounds) {
  // Pins the edges: line buffer element 16381 is the last one, 16382 is refused. Element 0 exists
  // for ruser1 but not for rarea, and ruser7[0] may be read yet not assigned. Byte arrays refuse
  // 256 and 300 with the byte message, which comes from reading the value, not from the index
  // check.
  const Case cases[] = {
      {"rarea[1] := 2.5; ruser1[0] := 4; writeln(ruser1[0]:1, ' ', rarea[1]:3:1)", "4 2.5\n", ""},
      {"x := rarea[0]", "", "Array index out of range"},
      {"x := ruser7[0]; writeln('read')", "read\n", ""},
      {"ruser7[0] := 1", "", "Array index out of range"},
      {"linebuffer[16381] := 9; writeln(linebuffer[16381]:1)", "9\n", ""},
      {"x := linebuffer[16382]", "", "Array index out of range"},
      {"linebuffer[0] := 256", "", "Argument is less than 0 or greater than 255"},
      {"redlut[10] := 300", "", "Argument is less than 0 or greater than 255"},
      {"histogram[3] := 1", "", "Read-only array"},
      {"x := scion[1]", "", "No Scion LG-3"},
      {"x := rarea 1", "", "\"[\" expected"},
      {"plotdata[0] := 1.5; writeln(plotdata[0]:3:1)", "1.5\n", ""},
  };
  for (const Case& c : cases) check(withImage(c.body), c);
}

TEST_F(Table, TheFrameRefusesImageCommandsWithoutAnImage) {
  // Not every command needs an image: getpicsize answers 0 0, and the serial, update and usercode
  // calls simply run on. nop does need one, though it draws nothing.
  const Case cases[] = {
      {"fill; writeln('no')", "", "No image window active"},
      {"getpicsize(w, h); writeln(w:1, ' ', h:1)", "0 0\n", ""},
      {"openserial; putserial; usercode('name', 1, 2, 3); usercode(4, 1, 2, 3); writeln('ok')", "ok\n", ""},
      {"nop", "", "No image window active"},
      {"addslice", "", "No image window active"},
      {"smooth", "", "No image window active"},
      {"selectbigsqu", "", "No image window active"},
      {"updatesoff; updateson; resetgetstr; windowstosta; writeln('ok')", "ok\n", ""},
      {"karyotype", "", "No image window active"},
  };
  for (const Case& c : cases) check(noImage(c.body), c);
  // close takes away the text window, which leaves save with neither text nor image.
  check(noImage("close; save"), {"save", "", "Nothing to save"});
  // With an image open the same addslice gets past the image check and fails on the next
  // condition, that the image be a stack.
  check(withImage("addslice"), {"addslice", "", "No stack"});
  // The straightening runs, and on this small image says what it may do.
  check(withImage("straightencu(1, 2, 3, 4)"),
        {"straightencu", "",
         "This image may be too small for the straightening routine. If the result is not satisfactory, try scaling "
         "the image."});
  // The karyotype runs the menu item's routine: an image without objects has no width to use.
  check(withImage("karyotype"), {"karyotype", "", "Objects appear to be too thin to give reliable results."});
}

TEST_F(Table, SelectionsAndDrawing) {
  // A width of 0 or -5 is raised to 1. moveroi adds its offsets (2+3, 2+1), and insetroi(2) takes
  // 2 from every side, so 8 becomes 4. A fill at 2 of size 3 covers pixels 2 to 4, hence 5 stays
  // 0. Without a selection, fill covers the whole image and leaves none behind. putrow puts 11 and
  // 22 at (3,4) and (4,4); the column read from (4,3) then meets 22 as its second value. putpixel
  // outside the image raises no error, and a putrow of 16383 pixels leaves the 9 in place.
  const Case cases[] = {
      {"makeroi(10, 10, 0, -5); getroi(x, y, w, h); writeln(x:1, y:3, w:3, h:3)", "10 10  1  1\n", ""},
      {"makeroi(1, 2, 3, 4); makeroi(1, 2, 3); getroi(x, y, w, h)", "", "\",\" expected"},
      {"makeroi(2, 2, 4, 4); moveroi(3, 1); getroi(x, y, w, h); writeln(x:1, y:2, w:2, h:2)", "5 3 4 4\n", ""},
      {"makeroi(2, 2, 8, 8); insetroi(2); getroi(x, y, w, h); writeln(x:1, y:2, w:2, h:2)", "4 4 4 4\n", ""},
      {"moveroi(1, 1)", "", "No Selection"},
      {"killroi; getroi(x, y, w, h); writeln(x + y + w + h:1)", "0\n", ""},
      {"setforegroun(255); fill; getroi(x, y, w, h); writeln(getpixel(0, 0):1, ' ', getpixel(63, 31):1, ' ', w:1)",
       "255 255 0\n", ""},
      {"setforegroun(255); makeroi(2, 2, 3, 3); fill; killroi;"
       " writeln(getpixel(1, 1):1, ' ', getpixel(2, 2):1, ' ', getpixel(4, 4):1, ' ', getpixel(5, 5):1)",
       "0 255 255 0\n", ""},
      {"setforegroun(255); fill; makeroi(0, 0, 2, 2); clear; killroi; writeln(getpixel(0, 0):1, getpixel(3, 3):4)",
       "0 255\n", ""},
      {"makeroi(0, 0, 4, 4); invert; killroi; writeln(getpixel(0, 0):1)", "255\n", ""},
      {"putpixel(5, 6, 77); writeln(getpixel(5, 6):1); putpixel(500, 6, 1)", "77\n", ""},
      {"linebuffer[0] := 11; linebuffer[1] := 22; putrow(3, 4, 2); getcolumn(4, 3, 2);"
       " writeln(getpixel(3, 4):1, ' ', getpixel(4, 4):1, ' ', linebuffer[1]:1)",
       "11 22 22\n", ""},
      {"putpixel(0, 5, 9); putrow(0, 5, 16383); writeln(getpixel(0, 5):1)", "9\n", ""},
      {"setforegroun(256)", "", "Argument is less than 0 or greater than 255"},
      {"setforegroun(200); moveto(0, 3); lineto(20, 3); writeln(getpixel(10, 3):1)", "200\n", ""},
      {"selecttool('wrench')", "", "Unrecognized tool name"},
      {"drawscale", "", "No Selection"},
      {"makelineroi(1, 2, 30, 2); getline(x, y, w, h, v); writeln(x:1, y:2, w:3, h:2, v:2)", "1 2 30 2 1\n", ""},
      {"getline(x, y, w, h, v); writeln(x:1)", "-1\n", ""},
  };
  for (const Case& c : cases) check(withImage(c.body), c);
}

TEST_F(Commands, SelecttoolChoosesByNameAndLineKind) {
  struct Tool {
    const char* name;
    SInt16 tool, linekind;
  };
  // A line kind of -1 marks a tool for which Loitype is not checked. "Freehand line" and
  // "freeline" are different choices: the first gives tool 7, the second tool 9 with line kind 1.
  // The capital F shows that case does not matter.
  const Tool tools[] = {{"segmented line", 9, 2}, {"rectangle", 1, -1}, {"Freehand line", 7, -1},
                        {"freeline", 9, 1},       {"wand", 16, -1},      {"cross", 19, -1}};
  for (const Tool& t : tools) {
    loadtext(withImage(std::string("selecttool('") + t.name + "')"));
    // Item 3 is where the first macro of the loaded text stands in the Macros menu; a second macro
    // in the same text is item 4.
    Domenuitem(Macromenuh, 3);
    EXPECT_EQ(Currenttool, t.tool) << t.name;
    if (t.linekind >= 0) {
      EXPECT_EQ(Loitype, t.linekind) << t.name;
    }
    // Closes the windows this run made before the next tool's program is loaded.
    closetextwindows();
  }
}

TEST_F(Table, TextMessagesAndRunControl) {
  // Font sizes 6 and 720 are both accepted, 5 and 721 are not. delete(s, 2, 3) takes "bcd" out of
  // "abcdef"; a count running past the end is cut there, and a start past the end changes nothing.
  // gettime refuses the string s as its seventh variable. exit ends the run without any message.
  const Case cases[] = {
      {"write('a'); writeln('b')", "ab\n", ""},
      {"setfontsize(6); setfontsize(720); writeln('ok')", "ok\n", ""},
      {"setfontsize(5)", "", "Argument out of range"},
      {"setfontsize(721)", "", "Argument out of range"},
      {"setfont('no such font at all')", "", "Font not available"},
      {"requiresvers(2.03); writeln('ok')", "ok\n", ""},
      {"restorestate", "", "State not saved"},
      {"setforegroun(7); savestate; setforegroun(9); restorestate; writeln('ok')", "ok\n", ""},
      {"wait(0); writeln('ok')", "ok\n", ""},
      {"gettime(x, y, w, h, v, n, s)", "", "Variable expected"},
      {"s := 'abcdef'; delete(s, 2, 3); writeln(s)", "aef\n", ""},
      {"s := 'abc'; delete(s, 3, 10); delete(s, 9, 1); writeln(s)", "ab\n", ""},
      {"exit; writeln('no')", "", ""},
  };
  for (const Case& c : cases) check(withImage(c.body), c);
  // One step above the version accepted in the table, so the two cases together fix the boundary.
  check(withImage("requiresvers(2.04)"), {"", "", "This macro requires version 2.04 or later of Halden or Orvane."});
}

TEST_F(Commands, SettextAndTextIntoImages) {
  // The image is selected first because withImage leaves the text window in front.
  loadtext(withImage("settext('italic'); settext('bold center'); selectwindow('img');"
                     " moveto(20, 30); drawtext('A'); drawnumber(3)"));
  Domenuitem(Macromenuh, 3);
  // Exactly bold: the second settext replaced the italic of the first instead of adding to it.
  EXPECT_EQ(Currentstyle, bold);
  EXPECT_EQ(TextJust, 1);
  // drawtext and drawnumber each move down by one line of CurrentSize. At size 12, for example,
  // Currenty would be 30 + 24 = 54 and the insertion point's v 58, with h still at 20.
  EXPECT_EQ(Currenty, 30 + 2 * CurrentSize);
  EXPECT_EQ(Insertionpoint.h, 20);
  EXPECT_EQ(Insertionpoint.v, Currenty + 4);
  EXPECT_TRUE(Info->Changes);
  // Something was drawn in the foreground colour near the point.
  bool drawn = false;
  // A new image is filled with 0, so one pixel of another value is enough. The search starts at
  // row 10, above the baseline at 30, and ends with the image's last row, 31.
  for (SInt32 y = 10; y < 32 && !drawn; ++y)
    for (SInt32 x = 0; x < 64; ++x)
      if (Mygetpixel(x, y) != 0) drawn = true;
  EXPECT_TRUE(drawn);
}

TEST_F(Table, WindowsAndImages) {
  // setnewsize corrects sizes quietly (width 4 to 8, height 0 to 1); it is makenewwindo that
  // refuses an image one pixel high. Cases that make an image go back to 'out' before writing,
  // since the new window is then in front. Text written before an error stays, as in the
  // selectpic(3) case. Window names match in any case. Trimming around the 6 pixel square leaves a
  // border of 10 on both sides, 6 + 20 = 26, unless setoption comes directly before; any procedure
  // in between uses it up.
  const Case cases[] = {
      {"setnewsize(8, 0); makenewwindo('flat'); writeln('no')", "",
       "Error in 'NewPicWindow' procedure: an image is at least 2 by 2 pixels, not 8 by 1."},
      {"setnewsize(1, 1); makenewwindo('dot'); writeln('no')", "",
       "Error in 'NewPicWindow' procedure: an image is at least 2 by 2 pixels, not 8 by 1."},
      {"setnewsize(300, 1); makenewwindo('line'); writeln('no')", "",
       "Error in 'NewPicWindow' procedure: an image is at least 2 by 2 pixels, not 300 by 1."},
      {"setnewsize(4, 20); makenewwindo('small'); getpicsize(w, h); selectwindow('out'); writeln(w:1, ' ', h:1)",
       "8 20\n", ""},
      {"makenewwindo('second'); n := picnumber; selectwindow('out'); writeln(npics:1, ' ', n:1); selectpic(1);"
       " n := picnumber; selectwindow('out'); writeln(n:1); selectpic(3)",
       "2 2\n1\n", "Specified image does not exist"},
      {"n := pidnumber; makenewwindo('b'); choosepic(n); s := windowtitle; selectwindow('out'); writeln(picnumber:1)",
       "1\n", ""},
      {"setpicname('renamed'); selectwindow('RENAMED'); selectwindow('out'); writeln(windowtitle)", "out\n", ""},
      {"selectwindow('nowhere')", "", "Window not found"},
      {"setcustom(512, 512, 0, 0)", "", "Argument out of range"},
      {"close; writeln('no')", "", ""},
      {"selectwindow('img'); close; newtextwindo('o2'); writeln(npics:1)", "0\n", ""},
      {"makenewwindo('b'); selectwindow('img'); nextwindow; selectwindow('out'); writeln(picnumber:1)", "2\n", ""},
      {"getfileinfo('/no/such/file', s, x); writeln(length(s):1, ' ', x:1)", "0 -1\n", ""},
      {"killroi; copy", "", "Copy failed"},
      {"makeroi(0, 0, 10, 5); duplicate('part'); getpicsize(w, h); selectwindow('out'); writeln(w:1, ' ', h:1)",
       "10 5\n", ""},
      {"makenewstack('st'); n := nslices; selectwindow('out'); writeln(n:1)", "1\n", ""},
      {"setsaveas('tiff rgb')", "", "Stack required"},
      {"makenewwindo('b'); disposeall; writeln(npics:1)", "0\n", ""},
      {"setforegroun(255); makeroi(30, 10, 6, 6); fill; killroi; setoption; trimimage; getpicsize(w, h);"
       " selectwindow('out'); writeln(w:1)",
       "6\n", ""},
      {"setforegroun(255); makeroi(30, 10, 6, 6); fill; killroi; trimimage; getpicsize(w, h);"
       " selectwindow('out'); writeln(w:1)",
       "26\n", ""},  // without setoption: the border of 10
      {"setforegroun(255); makeroi(30, 10, 6, 6); fill; killroi; setoption; beep; trimimage; getpicsize(w, h);"
       " selectwindow('out'); writeln(w:1)",
       "26\n", ""},  // beep used the Option up
  };
  for (const Case& c : cases) check(withImage(c.body), c);
}

TEST_F(Commands, SetnewsizeHoldsTheSizeWithinItsBounds) {
  // No image is made here, so the globals can be checked even for a size that makenewwindo would
  // refuse.
  loadtext(noImage("setnewsize(4, 0)"));
  Domenuitem(Macromenuh, 3);
  EXPECT_EQ(NewPicWidth, 8);
  EXPECT_EQ(NewPicHeight, 1);
  closetextwindows();
  // Both sides are cut to the upper bound, 16382.
  loadtext(noImage("setnewsize(20000, 20000)"));
  Domenuitem(Macromenuh, 3);
  EXPECT_EQ(NewPicWidth, 16382);
  EXPECT_EQ(NewPicHeight, 16382);
}

TEST_F(Commands, SetimportAndSetcustomSetTheImportSettings) {
  // Three words in a single option string act together: sample type, byte order and fixed scaling.
  // The range given by setimportmin is kept beside them.
  loadtext(noImage("setimport('unsigned swap fixed'); setimportmin(3, 9)"));
  Domenuitem(Macromenuh, 3);
  EXPECT_EQ(WhatToImport, kImportCustom);
  EXPECT_EQ(ImportCustomDepth, kDepth16Unsigned);
  EXPECT_TRUE(ImportSwapBytes);
  EXPECT_FALSE(ImportAutoScale);
  EXPECT_EQ(ImportMin, 3);
  EXPECT_EQ(ImportMax, 9);
  closetextwindows();
  // With three arguments setcustom sets the slice count to 1. The later setimport('text') changes
  // the kind of import but leaves the custom size and offset as they were.
  loadtext(noImage("setcustom(100, 50, 8); setimport('text')"));
  Domenuitem(Macromenuh, 3);
  EXPECT_EQ(ImportCustomWidth, 100);
  EXPECT_EQ(ImportCustomHeight, 50);
  EXPECT_EQ(ImportCustomOffset, 8);
  EXPECT_EQ(Importcustomslices, 1);
  EXPECT_EQ(WhatToImport, kImportText);
}

}  // namespace

namespace {

TEST_F(Commands, GetnumberAsksAndCancelStopsTheRunWithTheDefault) {
  loadtext(noImage("x := getnumber('How many?', 7); writeln(x:1); x := getnumber('Again?', 3); writeln('after')"));
  // The keys are queued before the macro starts, because the dialogs open and are answered inside
  // Domenuitem. Return accepts the default 7; Escape cancels the second question.
  drive::Script("dialog key return\ndialog key escape");
  Domenuitem(Macromenuh, 3);
  // Without "after" in the text, the cancel ended the run at once and not at the next error.
  EXPECT_EQ(windowtext(), "7\n");
  EXPECT_FALSE(Macro);
  Play();
  // Nothing left in the script means that both dialogs really appeared and took their keys.
  EXPECT_EQ(drive::Headless().pending(), 0u);
}

TEST_F(Commands, CommandPeriodEndsALongWait) {
  loadtext(noImage("wait(1000); writeln('no')"));
  // Taken after loading, so the time measured is that of the run.
  const UInt32 start = TickCount();
  drive::Script("key . cmd");
  Domenuitem(Macromenuh, 3);
  EXPECT_EQ(windowtext(), "");
  // Ticks come about 60 to the second, so the run must end within about ten seconds.
  EXPECT_LT(TickCount() - start, 600u);
  Play();
}

TEST_F(Commands, APendingFillIsPutDownBeforeTheNextProcedure) {
  // Edit > Fill leaves the operation pending over the selection; the next
  // macro procedure finishes it first.
  loadtext(withImage("selectwindow('img'); makeroi(0, 0, 4, 4)") +
           "macro 'U';\nvar x: real;\nbegin newtextwindo('o'); setforegroun(255); beep; writeln(getpixel(1, 1):1) end;\n");
  // The first macro just leaves a 4 x 4 selection in 'img' for the menu's Fill to work on.
  Domenuitem(Macromenuh, 3);
  ASSERT_NE(Info, NoInfo);
  ForegroundIndex = 255;
  Domenuitem(Editmenuh, 9);
  ASSERT_TRUE(OpPending);
  // While the fill is pending the pixel still holds its old value; the second macro must find 255
  // there, which proves that the operation was finished before getpixel read it.
  EXPECT_EQ(Mygetpixel(1, 1), 0);
  Domenuitem(Macromenuh, 4);
  EXPECT_FALSE(OpPending);
  EXPECT_EQ(windowtext(), "255\n");
}

TEST_F(Table, RotatingmaskAndEpsilonMakeFilteredCopies) {
  // Even sizes are rounded (the mask up, the epsilon window down); each copy
  // is titled after the image.
  check(withImage("rotatingmask(4);"), {"", "", ""});
  // Checked before the title is read, as NoInfo would mean that no image is current.
  ASSERT_NE(Info, NoInfo);
  EXPECT_EQ(Info->Title.str(), "img RM5");
  // withImage makes a fresh 'img' on each run, so the title starts from "img" again and not from
  // the "img RM5" of the run before.
  check(withImage("epsilon(4);"), {"", "", ""});
  ASSERT_NE(Info, NoInfo);
  EXPECT_EQ(Info->Title.str(), "img EPS3");
  // The upper limit is exclusive: 32 itself is refused.
  check(withImage("rotatingmask(32);"), {"", "", "NxN Rotating Mask requires 2 < N < 32."});
}

}  // namespace

namespace {

using Failedsaves = MacroTest;

// A save that fails says why in its own message, and the run stops with a
// macro error that names the line of the saveas, for a text window and for
// an image alike; a save that works goes on to the next line.
TEST_F(Failedsaves, AFailedSaveasNamesItsLine) {
  const std::string missing = ::testing::TempDir() + "/no such folder/out";
  const std::string kept = ::testing::TempDir() + "/saved-by-macro.txt";
  // A file left by an earlier run would make the existence check below pass without a save.
  std::remove(kept.c_str());
  // The text window in front: its text by a path, in a folder that is not there.
  const std::string text =
      "macro 'T';\nbegin\nnewtextwindo('report'); writeln('a line');\nsaveas('" + kept +
      "');\nwriteln('saved');\nsaveas('" + missing + ".txt');\nwriteln('after')\nend;\n";
  // Two alerts are expected: the save's own message and then the macro error. "saved" in the text
  // shows that the first saveas let the run go on; "after" is absent because the second one
  // stopped it.
  EXPECT_EQ(run(text, 2), "a line\nsaved\n");
  ASSERT_EQ(alerts().size(), 2u);
  // Everything up to the first '|' is the message; the line and macro name follow it.
  EXPECT_EQ(alerts()[0].substr(0, alerts()[0].find('|')),
            "The text cannot be saved: \"" + missing + ".txt\" does not name a file in an existing folder.");
  EXPECT_EQ(alerts()[1].substr(0, alerts()[1].find('|')), "saveas failed; the message before said why");
  // The text's lines count from the macro heading: heading 1, begin 2, the window 3, the good
  // saveas 4, writeln 5, the failing saveas 6.
  EXPECT_NE(alerts()[1].find("|Line 6 (6) of T|"), std::string::npos) << alerts()[1];
  EXPECT_TRUE(std::filesystem::exists(kept));
  std::remove(kept.c_str());
}

// MCID files are File > Export's; a macro's import reads them back with the
// values the image had (the file holds 0 for black), on an odd width too.
TEST_F(Failedsaves, AnMcidExportImportsBackAsTheImageWas) {
  for (SInt16 width : {16, 17}) {
    const std::string path = ::testing::TempDir() + "/back" + std::to_string(width) + ".mcid";
    std::remove(path.c_str());
    // The second width starts with no windows or images from the first, so 'img' names just one
    // image.
    closetextwindows();
    Closeallimagesquietly();
    ASSERT_TRUE(Newpicwindow("img", width, 9));
    PicInfo* img = Info;
    // The pattern differs along rows and columns, so shifted or swapped data would show. It wraps
    // at 256: x 16, y 8 gives 208 + 56 = 264, stored as 8. Rows are addressed through RowBytes,
    // which need not equal the width.
    for (SInt32 y = 0; y < 9; ++y)
      for (SInt32 x = 0; x < width; ++x) img->PixelBase[y * img->RowBytes + x] = char((x * 13 + y * 7) % 256);
    run("macro 'T';\nbegin\nselectwindow('img'); setexport('mcid'); export('" + path +
        "');\nsetimport('mcid'); import('" + path + "');\nend;\n");
    // The import must have made a new current image; otherwise the loops below would compare the
    // original with itself. The original stays open for that comparison.
    ASSERT_NE(Info, img) << width;
    ASSERT_EQ(Info->ImageWidth, width);
    ASSERT_EQ(Info->ImageHeight, 9);
    for (SInt32 y = 0; y < 9; ++y)
      for (SInt32 x = 0; x < width; ++x)
        ASSERT_EQ(UInt8(Info->PixelBase[y * Info->RowBytes + x]), UInt8(img->PixelBase[y * img->RowBytes + x]))
            << width << " wide, at " << x << "," << y;
    std::remove(path.c_str());
  }
}

// The Results in front: saveas exports the measurements where the dialog
// says; a file it may not replace (an image) stops the run at the saveas,
// as does Save As of a format it does not write.
TEST_F(Failedsaves, AFailedSaveasOfTheResultsOrOfAFormatNotWrittenNamesItsLine) {
  // Three bytes stand in for an image file that already exists. The stream lives in a block of its
  // own, so it is closed and the bytes are written before the macro runs.
  const std::string tif = ::testing::TempDir() + "/taken.tif";
  { std::ofstream(tif) << "II*"; }
  closetextwindows();
  loadtext(
      "macro 'T';\nbegin\nnewtextwindo('out'); setnewsize(16, 8); makenewwindo('img'); measure; showresults;\n"
      "setexport('meas'); saveas;\nselectwindow('out'); writeln('after')\nend;\n");
  // The answer has to be ready before the run, since saveas without a name opens the dialog inside
  // Domenuitem.
  AnswerNextFileDialog(tif);  // the Export dialog's answer, which asks to replace the file
  answeralerts(3);
  Domenuitem(Macromenuh, Menu::Macros::kItems + 1);
  ASSERT_EQ(alerts().size(), 3u);
  EXPECT_EQ(alerts()[1].substr(0, alerts()[1].find('|')),
            "The file \"taken.tif\" is a different type, and therefore cannot be replaced.");
  EXPECT_EQ(alerts()[2].substr(0, alerts()[2].find('|')), "saveas failed; the message before said why");
  EXPECT_NE(alerts()[2].find("|Line 4 (4) of T|"), std::string::npos) << alerts()[2];
  EXPECT_EQ(windowtext(), "");
  // Still the three bytes written above, so the refused export neither emptied nor replaced the
  // file.
  EXPECT_EQ(std::filesystem::file_size(tif), 3u) << "the image file stays";
  closetextwindows();
  Closeallimagesquietly();

  // MCID, a format kept from before Save As stopped offering it.
  const std::string mcid = ::testing::TempDir() + "/out.mcid";
  // Set directly, as a value that was already there when the run began. The saveas then has a path
  // and opens no dialog, which is why two alerts are expected here and not three.
  Saveaswhat = 7;
  run("macro 'T';\nbegin\nnewtextwindo('out'); setnewsize(16, 8); makenewwindo('img');\nsaveas('" + mcid +
          "');\nselectwindow('out'); writeln('after')\nend;\n",
      2);
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[0].substr(0, alerts()[0].find('|')), "MCID files are made by File > Export; the image was not saved.");
  EXPECT_NE(alerts()[1].find("|Line 4 (4) of T|"), std::string::npos) << alerts()[1];
  // The refusal comes before anything is created at the path.
  EXPECT_FALSE(std::filesystem::exists(mcid));
  std::remove(tif.c_str());
}

}  // namespace
