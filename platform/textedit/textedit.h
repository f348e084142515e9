// TextEdit: the editable multi-line text of text windows and edit-text
// dialog items. One record per text, reached through a TEHandle; the text is
// a handle of Mac Roman characters, lines end at CR (13) and, unless crOnly
// is negative, wrap at the destination rectangle's width.
//
// Layout conventions: line i covers the offsets [lineStarts[i], lineStarts[i+1])
// and is drawn with its top at destRect.top + i * lineHeight. nLines counts
// every line the caret can be on: an empty text has one (empty) line and a
// text ending in CR has an empty last line after it; lineStarts[nLines] is
// always teLength.
#pragma once
#include <vector>

#include "platform/quickdraw/quickdraw.h"
#include "platform/types.h"

constexpr SInt32 teMaxLength = 32767;

struct TERec;
using TEPtr = TERec*;
using TEHandle = TERec**;
using CharsHandle = Handle;

// Called repeatedly while TEClick tracks the mouse; answering false ends
// the tracking early.
using TEClickLoopProcPtr = bool (*)(TEPtr te);
using TEClickLoopUPP = TEClickLoopProcPtr;

struct TERec {
  Rect destRect;  // where the text is laid out; moves when the text scrolls
  Rect viewRect;  // what is visible of it; drawing is clipped to it
  Rect selRect;   // the line rectangle of the selection start, as last shown
  SInt16 lineHeight = 0;
  SInt16 fontAscent = 0;
  Point selPoint;  // the caret's point (left edge, baseline) of the selection start
  SInt16 selStart = 0;
  SInt16 selEnd = 0;
  SInt16 active = 0;
  TEClickLoopProcPtr clikLoop = nullptr;
  UInt32 clickTime = 0;  // tick of the last click's release
  SInt16 clickLoc = -1;  // offset of the last click, for double clicks
  UInt32 caretTime = 0;  // tick of the last caret blink
  SInt16 caretState = 0;  // 1 while the caret is drawn
  SInt16 just = teFlushLeft;
  SInt16 teLength = 0;
  CharsHandle hText = nullptr;
  SInt16 crOnly = 0;  // negative: no word wrap, lines end only at CR
  SInt16 tabWidth = 0;  // pixels between tab stops from the line's left; 0: a tab is a character like any other
  SInt16 txFont = 0;
  Style txFace = 0;
  SInt16 txMode = srcOr;
  SInt16 txSize = 0;
  GrafPtr inPort = nullptr;
  SInt16 nLines = 1;
  std::vector<SInt16> lineStarts{0, 0};  // nLines + 1 entries

  // Internal state of the editor.
  bool autoView = false;  // keep the selection in view after edits and clicks
  bool selShown = false;  // the selection is inverted on screen
  SInt16 anchor = 0;      // the fixed end of a selection being extended
  SInt16 wordAnchorStart = 0, wordAnchorEnd = 0;  // the word of a double click
  bool arrowHValid = false;  // up and down arrows keep arrowH while in a row
  SInt16 arrowH = 0;
  SInt16 arrowOffset = 0;
  UInt32 featureFlags = 0;
  SInt16 widthFont = -1, widthSize = -1;  // key of widths[]
  Style widthFace = 0;
  SInt16 layoutWidth = -1, layoutCrOnly = 0;  // what lineStarts were laid out for
  SInt16 widths[256] = {};  // advance of each character in the text's font
};

// Justification of TESetAlignment (teFlushLeft, teCenter, teFlushRight) is
// declared with the graphics core.

// TEFeatureFlag.
enum : SInt16 { teFAutoScroll = 0, teFTextBuffering = 1, teFOutlineHilite = 2, teFInlineInput = 3, teFUseTextServices = 4 };
enum : SInt16 { teBitClear = 0, teBitSet = 1, teBitTest = -1 };

// Makes a record drawing in the current port with its font, inactive, empty.
TEHandle TENew(const Rect* destRect, const Rect* viewRect);
TEHandle TEStyleNew(const Rect* destRect, const Rect* viewRect);
void TEDispose(TEHandle h);

// Replaces the whole text (at most teMaxLength characters kept); the caret
// goes to the end. Does not draw: the caller redraws.
void TESetText(const void* text, SInt32 length, TEHandle h);
CharsHandle TEGetText(TEHandle h);

void TEKey(CharParameter key, TEHandle h);
void TEClick(Point pt, bool extendSel, TEHandle h);
void TESetClickLoop(TEClickLoopUPP proc, TEHandle h);
void TEIdle(TEHandle h);
void TEActivate(TEHandle h);
void TEDeactivate(TEHandle h);
// Erases and draws the part of the text inside rect (local coordinates of the
// record's port), clipped to the view.
void TEUpdate(const Rect* rect, TEHandle h);

void TESetSelect(SInt32 selStart, SInt32 selEnd, TEHandle h);
// Inserts before the selection, which moves along with the text after it.
void TEInsert(const void* text, SInt32 length, TEHandle h);
void TEDelete(TEHandle h);
void TECut(TEHandle h);
void TECopy(TEHandle h);
void TEPaste(TEHandle h);

// The TextEdit scrap, private to the program.
Handle TEScrapHandle();
SInt32 TEGetScrapLength();
void TESetScrapLength(SInt32 length);
OSErr TEFromScrap();
OSErr TEToScrap();

void TEScroll(SInt16 dh, SInt16 dv, TEHandle h);
// Scrolls, but never past the first line or beyond where the last line shows.
void TEPinScroll(SInt16 dh, SInt16 dv, TEHandle h);
void TESelView(TEHandle h);
void TEAutoView(bool fAuto, TEHandle h);

void TECalText(TEHandle h);
void TESetAlignment(SInt16 just, TEHandle h);
// The height of the lines startLine to endLine (counted from 1, either order).
SInt32 TEGetHeight(SInt32 endLine, SInt32 startLine, TEHandle h);
// The offset of the character boundary nearest to pt.
SInt16 TEGetOffset(Point pt, TEHandle h);
// The left edge and baseline of the character at offset.
Point TEGetPoint(SInt16 offset, TEHandle h);
SInt16 TEFeatureFlag(SInt16 feature, SInt16 action, TEHandle h);
