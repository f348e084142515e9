// Brisca item 10, the bacterial micro-compartments: a folder batch; with
// Shift one image; with Option the scale of the images (tested before Shift).
#include "shell/commands.h"

#include "base/keys.h"
#include "cells/bacteriarun.h"
#include "cells/microcomp.h"
#include "text/logcontext.h"

namespace {

// The lambda fills in the settings at the first call; later calls hand out the same object by
// reference, so the single-image and the batch command work on one shared run.
Bacteriarun& microcompRun() {
  static Bacteriarun run = [] {
    Bacteriarun r;
    r.title = "Microcompartment Analysis";
    r.openprompt = "Open One Image For BMC";
    r.headername = "BacMicroComp v";
    r.version = 5;
    r.headerblanks = 3;
    r.runflag = &DoingBMC;
    r.batchflag = &Doingbmcbatch;
    r.scaleset = Bmcscaleset;
    r.resetcounters = Resetmicrocompcounters;
    r.analyseimage = Analyzemicrocompimage;
    r.finishimage = Finishmicrocompimage;
    r.finishfolder = Finishmicrocompfolder;
    return r;
  }();
  return run;
}

void microcompItem() {
  if (OptionKeyWasDown) SOK = Bmcscaleset();
  else if (ShiftKeyWasDown) Microcompsingle();
  else Microcompartments();
}
// Only the scale branch, which Option selects, asks for an image here; the other two can be chosen
// with none open.
bool microcompAvailable() { return !OptionKeyWasDown || hasImage(); }

}  // namespace

void Microcompsingle() { Runbacteriasingle(microcompRun()); }
void Microcompartments() { Runbacteriabatch(microcompRun()); }

ORVANE_COMMAND(Menu::Brisca, Item::BacterialMicroCompartments, microcompItem, microcompAvailable);
