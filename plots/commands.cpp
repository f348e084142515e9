// The plot commands: the histogram, the radial and azimuthal distributions,
// the 3D plot, the spectroscopy plots and the plug-in menus.
#include "shell/commands.h"

#include "platform/menus/menus.h"
#include "plots/histogramcommand.h"
#include "plots/plot3d.h"
#include "plots/pluginhooks.h"
#include "plots/radial.h"
#include "plots/spectroscopy.h"

namespace {

// These wrappers give the plot commands one plain call each, and they are registered below with
// hasImage as their condition.
void analyzeHistogram() { Histogramcommand(); }
void analyzeRadial() { Radialdistribution(); }
void analyzeAzimuthal() { Azimuthaldistribution(); }
void spmPlot3d() { Doplot3d(); }
// The plug-in menus list what the Plug-Ins folder holds; their placeholder
// "No Plug-ins" stays disabled.
bool isPlugin(SInt16 menuID, SInt16 item) {
  MenuHandle m = GetMenuHandle(menuID);
  // Menu items count from 1, so item 0 and numbers past the menu's present end are turned down
  // before the text is read. The ranges registered below run up to Menu::kHighestitem, whatever
  // the menu really holds, and depend on this test.
  if (!m || item < 1 || item > CountMenuItems(m)) return false;
  Str255 text;
  GetMenuItemText(m, item, text);
  return text.view() != "No Plug-ins";
}
// The enabling tests differ only in the menu they ask about; each must name the same menu as its
// registration below.
bool acquireItem(SInt16 item) { return isPlugin(Menu::Acquire::kId, item); }
bool filterItem(SInt16 item) { return isPlugin(Menu::Filter::kId, item); }
bool exportItem(SInt16 item) { return isPlugin(Menu::Export::kId, item); }
// The item number is handed on as it came, so the runner receives the position in the menu,
// counted from 1.
void acquirePlugin(SInt16 item) { Runacqplugin(item); }
void filterPlugin(SInt16 item) { Runfilterplugin(item); }
void exportPlugin(SInt16 item) { Runexportplugin(item); }

}  // namespace

ORVANE_COMMAND(Menu::Analyze, Item::Histogram, analyzeHistogram, hasImage);
ORVANE_COMMAND(Menu::Analyze, Item::RadialDistribution, analyzeRadial, hasImage);
ORVANE_COMMAND(Menu::Analyze, Item::AzimuthalDistribution, analyzeAzimuthal, hasImage);
ORVANE_COMMAND(Menu::Spm, Item::Plot3D, spmPlot3d, hasImage);
// The spectra items share one handler, which is left to tell them apart. Unlike the plots above,
// they are registered without hasImage.
ORVANE_COMMAND(Menu::SpmSpectra, Item::ShowSTSPlot, Dospectramenu);
ORVANE_COMMAND(Menu::SpmSpectra, Item::ShowSPSRegion, Dospectramenu);
ORVANE_COMMAND(Menu::SpmSpectra, Item::IVToDIDV, Dospectramenu);
ORVANE_COMMAND(Menu::SpmSpectra, Item::SaveAsReference, Dospectramenu);
ORVANE_COMMAND(Menu::SpmSpectra, Item::SubtractReference, Dospectramenu);
ORVANE_COMMAND(Menu::SpmSpectra, Item::MakeSTSMap, Dospectramenu);
ORVANE_COMMAND(Menu::SpmSpectra, Item::MakeSTSStack, Dospectramenu);
ORVANE_COMMAND(Menu::SpmSpectra, Item::STSOptions, Dospectramenu);
// How many plug-ins there are is known only at run time, so a whole range of items is registered
// and acquireItem narrows it to those present.
ORVANE_COMMANDS(Menu::Acquire, Menu::Acquire::NoPlugIns, Menu::kHighestitem, acquirePlugin, acquireItem);
ORVANE_COMMANDS(Menu::Filter, Menu::Filter::NoPlugIns, Menu::kHighestitem, filterPlugin, filterItem);
ORVANE_COMMANDS(Menu::Export, Menu::Export::NoPlugIns, Menu::kHighestitem, exportPlugin, exportItem);
