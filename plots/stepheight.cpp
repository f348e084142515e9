/*
 * Turns the profile of a line across a step into a height with an error, and reports both as a
 * results row and in a message. Calcstepheights first has the profile plotted, then
 * Calcmeananderror averages four stretches of the shared Plotdata, two per terrace.
 * StepHeightProfile is set for the length of the computation, so each way out after setting it
 * clears it again.
 */
#include "plots/stepheight.h"

#include <algorithm>
#include <cmath>

#include "base/messages.h"
#include "base/numbers.h"
#include "display/selections.h"
#include "measure/profiles.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "plots/plotwindow.h"

Segmentstats Calcmeananderror(SInt32 first, SInt32 last) {
  Segmentstats s;
  first = std::max<SInt32>(first, 0);
  last = std::min<SInt32>(last, kMaxPlotPoints - 1);
  const SInt32 n = last - first + 1;
  if (n <= 0) return s;
  single sum = 0;
  for (SInt32 i = first; i <= last; ++i) sum += Plotdata[size_t(i)];
  s.mean = sum / single(n);
  single squares = 0;
  for (SInt32 i = first; i <= last; ++i) {
    const single d = Plotdata[size_t(i)] - s.mean;
    squares += d * d;
  }
  s.sd = std::sqrt(squares / single(n));
  // Equals sd / sqrt(n), since sqrt(squares) is sd * sqrt(n).
  s.error = std::sqrt(squares) / single(n);
  return s;
}

void Calcstepheights(bool fromkey) {
  PicInfo* p = Info;
  if (p == NoInfo) return;
  if (!p->RoiShowing || p->RoiType != kRoiStraightLine) {
    Putmessage("Calculating step heights requires a line selection.");
    return;
  }
  StepHeightProfile = true;
  if (!fromkey) Plotdensityprofile();
  else if (Plotcount >= 2) Setupplot(Plotstart, false);  // the thirds marked on the plot there is
  Updateplotwindow();
  const SInt32 N = Plotcount, b = N / 6, t = N / 3;
  if (b < 3) {
    StepHeightProfile = false;
    Putmessage("Calculation of a step height requires a line profile of length > 20 pixels.");
    return;
  }
  // For N = 60 the sixths are 0-9 and 10-19 on the left, 40-49 and 50-59 on the right; the middle
  // third, where the step should lie, is left out.
  const Segmentstats A = Calcmeananderror(0, b - 1), B = Calcmeananderror(b, t - 1);
  const Segmentstats C = Calcmeananderror(N - t, N - b - 1), D = Calcmeananderror(N - b, N - 1);
  Messagestr = "";
  SHwarningFlag = false;
  const std::string_view unit = p->XYUnit.view();
  // The two halves may differ by their combined scatter. For the two units below a lower limit
  // keeps a terrace with almost no noise from failing over a tiny difference.
  single s = std::sqrt(A.sd * A.sd + B.sd * B.sd);
  if (unit == "\x81") s = std::max(s, 0.1f);  // Å in Mac Roman
  else if (unit == "nm") s = std::max(s, 0.01f);
  if (std::fabs(A.mean - B.mean) > s) {
    Messagestr = "** WARNING **\rTerrace on left is not flat\r";
    SHwarningFlag = true;
  }
  s = std::max(std::sqrt(C.sd * C.sd + D.sd * D.sd), 0.1f);
  if (std::fabs(C.mean - D.mean) > s) {
    if (!SHwarningFlag) Messagestr += "** WARNING **\r";
    Messagestr += "Terrace on right is not flat\r";
    SHwarningFlag = true;
  }
  const double dL = std::fabs(A.mean - B.mean), dR = std::fabs(C.mean - D.mean);
  // With means 10, 10.2, 4 and 4.4 the height is |20.2 - 8.4| / 2 = 5.9 and the error sqrt(0.04 +
  // 0.16) = 0.45.
  const double h = std::fabs(double(A.mean) + B.mean - C.mean - D.mean) / 2;
  const double e = std::sqrt(dL * dL + dR * dR);
  User3label = User3heightlabel = "Step";
  User4label = User4heightlabel = "   \xB1";
  Measurements |= Measurementbit(14) | Measurementbit(15);
  // Both values are stored ahead of Measure(). When the columns are full they are dropped here,
  // but the message still shows them.
  const size_t row = size_t(Mcount + 1);
  if (row < User3.size() && row < User4.size()) {
    User3[row] = single(h);
    User4[row] = single(e);
  }
  Measure();
  if (Resultswindow && FirstStepHeight) FirstStepHeight = false;
  const Str255 zunit = p->ZUnit;
  Messagestr += Str255("Step height = ") + Realtostring(h, 5, 2) + " \xB1 " + Realtostring(e, 4, 2) + " " + zunit;
  if (!SHwarningFlag) {
    Messagestr += Str255("\r       Left = ") + Realtostring((A.mean + B.mean) / 2.0, 5, 2) + " \xB1 " +
                  Realtostring(dL, 4, 2) + " " + zunit;
    Messagestr += Str255("\r      Right = ") + Realtostring((C.mean + D.mean) / 2.0, 5, 2) + " \xB1 " +
                  Realtostring(dR, 4, 2) + " " + zunit;
  }
  Showmessage(Messagestr);
  StepHeightProfile = false;
}
