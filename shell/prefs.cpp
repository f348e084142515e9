/*
 * Reads and writes the program's settings as one fixed-size binary record, and loads and saves the
 * preferences file that holds it. A table gives each field's offset, size, kind and first record
 * version, and a map ties field names to the globals they fill and to the functions that convert
 * the bytes. Loading checks the signature and length, takes the plain fields in table order, then
 * applies the rules that depend on several fields. The accepted record is kept, so that saving can
 * carry over named fields that have no global. Saving runs the same table the other way, then
 * overwrites the parts that come from open windows and the current picture. Everything works on
 * shared globals, so a load changes the running program at once.
 */
#include "shell/prefs.h"

#include "astro/response.h"
#include "astro/spectro.h"

#include "helptags/helptags.h"
#include "measure/presets.h"
#include "plots/stsservices.h"
#include "plots/linescans.h"
#include "stacks/video/capture.h"
#include "spm/spmservices.h"
#include "spm/xycalib.h"
#include "shell/menubar.h"
#include "fileio/fileioglobals.h"
#include "fileio/import/importparams.h"
#include "fileio/browse/browser.h"
#include "fileio/open/channels.h"
#include "measure/calibbar.h"
#include "fileio/import/compensation.h"
#include "measure/distributions.h"
#include "measure/particles.h"
#include "measure/plotexport.h"
#include "measure/profiles.h"
#include "plots/plotwindow.h"
#include "fileio/info/getinfo.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <type_traits>

#include "base/infowindow.h"
#include "plots/plot3d.h"
#include "base/messages.h"
#include "display/selections.h"
#include "base/ports.h"
#include "base/textservices.h"
#include "display/displayglobals.h"
#include "display/lut.h"
#include "display/picinfo.h"
#include "measure/results.h"
#include "cells/bacteriarun.h"
#include "display/windowplacement.h"
#include "display/tools.h"
#include "fileio/open/channels.h"
#include "process/background.h"
#include "process/filter.h"
#include "state/macro.h"
#include "shell/filenew.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "text/captions.h"
#include "base/navservices.h"
#include "text/comments.h"
#include "text/textwindows.h"
#include "base/byteorder.h"
#include "base/messages.h"
#include "base/progress.h"
#include "base/prompts.h"
#include "display/clipboard.h"
#include "display/displayglobals.h"
#include "display/newwindow.h"
#include "display/paste.h"
#include "display/records.h"
#include "display/selections.h"
#include "display/stacks.h"
#include "display/undo.h"
#include "measure/outlines.h"
#include "measure/results.h"
#include "measure/resultstext.h"
#include "measure/units.h"
#include "polarisation/kestra.h"
#include "polarisation/kestrasettings.h"
#include "process/pastecontrol.h"
#include "shell/floating.h"
#include "shell/init.h"
#include "shell/shell.h"
#include "display/stackservices.h"
#include "text/logcontext.h"

namespace {

// ---------------------------------------------------------------- the record's fields
const Preffield kFields[] = {
    {6, 2, Prefkind::I16, 0, kNotread, "ForegroundIndex"},
    {8, 2, Prefkind::I16, 0, kNotread, "BackgroundIndex"},
    {10, 2, Prefkind::I16, 0, 0, "BrushHeight"},
    {12, 2, Prefkind::I16, 0, 0, "BrushWidth"},
    {14, 2, Prefkind::I16, 0, 0, "SprayCanDiameter"},
    {16, 4, Prefkind::I32, 0, 142, "LUTMode"},
    {20, 2, Prefkind::I16, 0, kNotread, ""},
    {22, 2, Prefkind::I16, 0, kNotread, ""},
    {24, 2, Prefkind::I16, 0, 0, "CurrentFontID"},
    {26, 1, Prefkind::U8, 0, 0, "Currentstyle"},
    {27, 2, Prefkind::I16, 0, 0, "CurrentSize"},
    {29, 2, Prefkind::I16, 0, 0, "TextJust"},
    {31, 4, Prefkind::I32, 0, 0, "TextBack"},
    {35, 2, Prefkind::I16, 0, 0, "nExtraColors"},
    {37, 36, Prefkind::Bytes, 0, 0, "Extracolors"},
    {73, 1, Prefkind::Bool, 0, 0, "InvertVideo"},
    {80, 1, Prefkind::Bool, 0, 0, "InvertPlots"},
    {81, 1, Prefkind::Bool, 0, 0, "AutoscalePlots"},
    {82, 1, Prefkind::Bool, 0, 0, "LinePlot"},
    {83, 1, Prefkind::Bool, 0, 0, "DrawPlotLabels"},
    {84, 1, Prefkind::Bool, 0, 0, "FixedSizePlot"},
    {109, 2, Prefkind::I16, 0, 0, "ProfilePlotWidth"},
    {111, 2, Prefkind::I16, 0, 0, "ProfilePlotHeight"},
    {113, 2, Prefkind::I16, 0, 0, "FramesToAverage"},
    {115, 2, Prefkind::I16, 0, 0, "NewPicWidth"},
    {117, 2, Prefkind::I16, 0, 0, "NewPicHeight"},
    {119, 4, Prefkind::I32, 0, 0, "BufferSize"},
    {125, 1, Prefkind::Bool, 0, 0, "ThresholdToForeground"},
    {126, 1, Prefkind::Bool, 0, 0, "NonThresholdToBackground"},
    {131, 4, Prefkind::I32, 0, 0, "WhatToImport"},
    {135, 2, Prefkind::I16, 0, 0, "ImportCustomWidth"},
    {137, 2, Prefkind::I16, 0, 0, "ImportCustomHeight"},
    {139, 4, Prefkind::I32, 0, 0, "ImportCustomOffset"},
    {143, 1, Prefkind::Bool, 0, 0, "WandAutoMeasure"},
    {144, 1, Prefkind::Bool, 0, 0, "WandAdjustAreas"},
    {145, 2, Prefkind::I16, 0, 0, "BinaryIterations"},
    {147, 1, Prefkind::Bool, 0, 0, "ScaleArithmetic"},
    {148, 1, Prefkind::Bool, 0, 0, "InvertPixelValues"},
    {149, 1, Prefkind::Bool, 0, 0, "InvertYCoordinates"},
    {150, 2, Prefkind::I16, 0, 0, "FieldWidth"},
    {152, 2, Prefkind::I16, 0, 0, "precX"},
    {154, 4, Prefkind::I32, 0, 0, "MinParticleSize"},
    {158, 4, Prefkind::I32, 0, 0, "MaxParticleSize"},
    {162, 1, Prefkind::Bool, 0, 0, "IgnoreParticlesTouchingEdge"},
    {163, 1, Prefkind::Bool, 0, 0, "LabelParticles"},
    {164, 1, Prefkind::Bool, 0, 0, "OutlineParticles"},
    {165, 1, Prefkind::Bool, 0, 0, "IncludeHoles"},
    {178, 1, Prefkind::Bool, 0, 0, "OscillatingMovies"},
    {179, 1, Prefkind::Bool, 0, 0, "DriverHalftoning"},
    {180, 2, Prefkind::I16, 0, 0, "MaxMeasurements"},
    {182, 4, Prefkind::I32, 0, 0, "ImportCustomDepth"},
    {186, 1, Prefkind::Bool, 0, 0, "ImportSwapBytes"},
    {187, 1, Prefkind::Bool, 0, 0, "ImportCalibrate"},
    {188, 1, Prefkind::Bool, 0, 0, "ImportAutoScale"},
    {213, 1, Prefkind::Bool, 0, 0, "ShowHeadings"},
    {214, 4, Prefkind::F32, 0, 140, "ProfilePlotMin"},
    {218, 4, Prefkind::F32, 0, 140, "ProfilePlotMax"},
    {222, 4, Prefkind::F32, 0, 140, "ImportMin"},
    {226, 4, Prefkind::F32, 0, 140, "ImportMax"},
    {230, 1, Prefkind::Bool, 0, 140, "HighlightSaturatedPixels"},
    {231, 2, Prefkind::I16, 0, 141, "BallRadius"},
    {233, 1, Prefkind::Bool, 0, 141, "FasterBackgroundSubtraction"},
    {234, 1, Prefkind::Bool, 0, 141, "ScaleConvolutions"},
    {235, 2, Prefkind::I16, 0, 142, "BinaryCount"},
    {237, 4, Prefkind::I32, 0, 142, "ColorTable"},
    {241, 2, Prefkind::I16, 0, 142, "ColorStart"},
    {243, 2, Prefkind::I16, 0, 142, "ColorEnd"},
    {245, 1, Prefkind::Bool, 0, 142, "InvertedColorTable"},
    {246, 2, Prefkind::I16, 0, 144, "HalftoneFrequency"},
    {248, 2, Prefkind::I16, 0, 144, "HalftoneAngle"},
    {250, 1, Prefkind::Bool, 0, 144, "HalftoneDotFunction"},
    {251, 2, Prefkind::I16, 0, 146, "DacLow"},
    {253, 2, Prefkind::I16, 0, 146, "DacHigh"},
    {255, 4, Prefkind::I32, 0, 147, "SyncMode"},
    {259, 1, Prefkind::Bool, 0, 149, "SwitchLUTonSuspend"},
    {260, 1, Prefkind::Bool, 0, 149, "VideoRateAveraging"},
    {261, 1, Prefkind::Bool, 0, 150, "ImportInvert"},
    {262, 4, Prefkind::Chars, 0, 152, "TextCreator"},
    {266, 1, Prefkind::Bool, 0, 152, "SaveWindowPos"},
    {267, 2, Prefkind::I16, 0, 152, "Ctop"},
    {269, 2, Prefkind::I16, 0, 152, "Cleft"},
    {271, 2, Prefkind::I16, 0, 152, "Ttop"},
    {273, 2, Prefkind::I16, 0, 152, "Tleft"},
    {275, 2, Prefkind::I16, 0, 152, "Gmtop"},
    {277, 2, Prefkind::I16, 0, 152, "Gmleft"},
    {279, 2, Prefkind::I16, 0, 152, "Rtop"},
    {281, 2, Prefkind::I16, 0, 152, "Rleft"},
    {283, 2, Prefkind::I16, 0, 152, "Rbottom"},
    {285, 2, Prefkind::I16, 0, 152, "Rright"},
    {287, 2, Prefkind::I16, 0, 152, "ResultsTop"},
    {289, 2, Prefkind::I16, 0, 152, "ResultsLeft"},
    {291, 2, Prefkind::I16, 0, 152, "ResultsBot"},
    {293, 2, Prefkind::I16, 0, 152, "ResultsRight"},
    {295, 2, Prefkind::I16, 0, 152, "Picbasetop"},
    {297, 2, Prefkind::I16, 0, 152, "Picbaseleft"},
    {299, 4, Prefkind::F32, 0, 156, "MathSubGain"},
    {303, 4, Prefkind::I32, 0, 156, "MathSubOffset"},
    {347, 2, Prefkind::I16, 0, 157, "ORVverNum"},
    {349, 4, Prefkind::I32, 0, 157, "VideoStandard"},
    {353, 1, Prefkind::Bool, 0, 157, "AutoResizeAfterLoad"},
    {354, 2, Prefkind::I16, 0, 157, "AutoReductionFactor"},
    // Once a spare byte: files of other programs hold 0 there, tags shown.
    {356, 1, Prefkind::Bool, 0, 203, "HelpTagsHidden"},
    {357, 1, Prefkind::Bool, 0, 157, "XYtiltCompensation"},
    {359, 1, Prefkind::Bool, 0, 157, "CropAfterCalib"},
    {360, 1, Prefkind::Bool, 0, 157, "Useangstroms"},
    {361, 1, Prefkind::Bool, 0, 157, "Usemicrons"},
    {362, 1, Prefkind::Bool, 0, 157, "AutoLoadSTS"},
    {363, 1, Prefkind::Bool, 0, 157, "LoadSecondImage"},
    {364, 1, Prefkind::Bool, 0, 157, "AutoOpenSTS"},
    {365, 1, Prefkind::Bool, 0, 157, "AutoScaleSTS"},
    {366, 1, Prefkind::Bool, 0, 157, "dIdV"},
    {367, 4, Prefkind::F32, 0, 157, "Imin"},
    {371, 4, Prefkind::F32, 0, 157, "Imax"},
    {375, 4, Prefkind::I32, 0, 157, "SAMdisplay"},
    {379, 1, Prefkind::Bool, 0, 157, "EnhanceSAMcontrast"},
    {380, 1, Prefkind::Bool, 0, 157, "SAMcustomLUT"},
    {381, 2, Prefkind::I16, 0, 157, "ThetaView"},
    {383, 2, Prefkind::I16, 0, 157, "PhiView"},
    {385, 2, Prefkind::I16, 0, 157, "ThetaLight"},
    {387, 2, Prefkind::I16, 0, 157, "PhiLight"},
    {391, 2, Prefkind::I16, 0, 157, "Zscale3d"},
    {393, 1, Prefkind::Bool, 0, 157, "Do3dPlot"},
    {394, 1, Prefkind::Bool, 0, 157, "DoShadowCalc"},
    {395, 2, Prefkind::I16, 0, 157, "MemBoxLeft"},
    {397, 2, Prefkind::I16, 0, 157, "MemBoxTop"},
    {399, 1, Prefkind::Bool, 0, 157, "Preview3d"},
    {400, 2, Prefkind::I16, 0, 158, "AutoResizeLowLimit"},
    {402, 2, Prefkind::I16, 0, 158, "AutoResizeHighLimit"},
    {405, 1, Prefkind::Bool, 0, 158, "AutoStackSPM"},
    {406, 1, Prefkind::Bool, 0, 158, "AutoStackSAM"},
    {408, 1, Prefkind::Bool, 0, 158, "BigFFT"},
    {409, 1, Prefkind::Bool, 0, 158, "AutoMask"},
    {410, 1, Prefkind::Bool, 0, 158, "AutoUnMask"},
    {411, 1, Prefkind::Bool, 0, 158, "DoMixed3dPlot"},
    {412, 2, Prefkind::I16, 0, 158, "LUTpc"},
    {414, 1, Prefkind::Bool, 0, 158, "QuadraticBgndSub"},
    {415, 1, Prefkind::Bool, 0, 158, "Do4dPlot"},
    {416, 4, Prefkind::I32, 0, 158, "SPMmanufac"},
    {425, 2, Prefkind::I16, 0, 159, "AutoExpandFactor"},
    {427, 1, Prefkind::Bool, 0, 159, "ColourProfilePlots"},
    {428, 1, Prefkind::Bool, 0, 159, "UseRGBprofiles"},
    {429, 1, Prefkind::Bool, 0, 159, "GreyBorder"},
    {430, 2, Prefkind::I16, 0, 160, "fgScale"},
    {432, 1, Prefkind::Bool, 0, 160, "UseBuiltinDigitizer"},
    {433, 4, Prefkind::I32, 0, 160, "Digitizermode"},
    {437, 4, Prefkind::I32, 0, 160, "Digitizerstandard"},
    {441, 1, Prefkind::Bool, 0, 160, "LUTFriendlyMode"},
    {482, 1, Prefkind::Bool, 0, 160, "ShowCompSuffix"},
    {483, 1, Prefkind::Bool, 0, 160, "BrowseFixedSize"},
    {484, 1, Prefkind::Bool, 0, 160, "BrowseSizeSmall"},
    {485, 2, Prefkind::I16, 0, 160, "IVplotWidth"},
    {487, 2, Prefkind::I16, 0, 160, "IVplotHeight"},
    {489, 1, Prefkind::Bool, 0, 160, "DispRetractFC"},
    {490, 1, Prefkind::Bool, 0, 160, "DispApproachFC"},
    {491, 2, Prefkind::I16, 0, 160, "ForceCurveWidth"},
    {493, 2, Prefkind::I16, 0, 160, "ForceCurveHeight"},
    {495, 1, Prefkind::Bool, 0, 160, "AutoGetInfo"},
    {496, 1, Prefkind::Bool, 0, 160, "Draw3dAxes"},
    {497, 2, Prefkind::I16, 0, 160, "GradHistRange"},
    {499, 2, Prefkind::I16, 0, 160, "GradHistPixels"},
    {501, 2, Prefkind::I16, 0, 160, "GradAvgPixels"},
    {503, 4, Prefkind::F32, 0, 160, "GradHistRes"},
    {507, 1, Prefkind::Bool, 0, 160, "GradHistAxes"},
    {508, 1, Prefkind::Bool, 0, 160, "InvertGradDisplay"},
    {509, 1, Prefkind::Bool, 0, 161, "GridLines"},
    {510, 1, Prefkind::Bool, 0, 161, "AutoUpdateCaption"},
    {511, 4, Prefkind::I32, 0, 161, "Houghshape"},
    {515, 2, Prefkind::I16, 0, 161, "HoughSize"},
    {517, 2, Prefkind::I16, 0, 161, "HoughMax"},
    {519, 2, Prefkind::I16, 0, 161, "HoughMin"},
    {521, 2, Prefkind::I16, 0, 161, "HoughInc"},
    {523, 2, Prefkind::I16, 0, 161, "HoughThreshLevel"},
    {525, 1, Prefkind::Bool, 0, 161, "InvertHough"},
    {526, 1, Prefkind::Bool, 0, 161, "MakeHoughProfile"},
    {527, 1, Prefkind::Bool, 0, 161, "ShowShapesFound"},
    {528, 1, Prefkind::Bool, 0, 161, "MakeHoughStack"},
    {529, 1, Prefkind::Bool, 0, 161, "ListHoughResults"},
    {530, 1, Prefkind::Bool, 0, 161, "ListHoughXY"},
    {531, 4, Prefkind::I32, 0, 161, "GradDir"},
    {535, 2, Prefkind::I16, 0, 161, "HoughLineWidth"},
    {537, 1, Prefkind::Bool, 0, 161, "MaskShapesFound"},
    {538, 1, Prefkind::Bool, 0, 161, "SuppressDiamonds"},
    {540, 2, Prefkind::I16, 0, 161, "StrandBkThresh"},
    {542, 2, Prefkind::I16, 0, 161, "StrandAnThresh"},
    {544, 2, Prefkind::I16, 0, 161, "StrandMinAspRatio"},
    {546, 1, Prefkind::Bool, 0, 161, "StrandShowUnits"},
    {547, 1, Prefkind::Bool, 0, 161, "StrandShowTitle"},
    {548, 1, Prefkind::Bool, 0, 161, "StrandShowResults"},
    {549, 1, Prefkind::Bool, 0, 162, "ExShowHeader"},
    {550, 1, Prefkind::Bool, 0, 162, "ExShowColTitles"},
    {551, 1, Prefkind::Bool, 0, 162, "ExBlankLine"},
    {552, 1, Prefkind::Bool, 0, 162, "ExFixedPrec"},
    {553, 1, Prefkind::Bool, 0, 162, "ExTabColumns"},
    {554, 2, Prefkind::I16, 0, 162, "ExPrec"},
    {556, 4, Prefkind::Set, 0, 162, "Measurements"},
    {560, 2, Prefkind::I16, 0, 162, "NearLimit"},
    {562, 2, Prefkind::I16, 0, 162, "FarLimit"},
    {564, 1, Prefkind::Bool, 0, 162, "DOFremoveNoise"},
    {568, 2368, Prefkind::Bytes, 0, 162, "Presetscale"},
    {2936, 1, Prefkind::Bool, 0, 162, "AutoDCBafterPS"},
    {2937, 1, Prefkind::Bool, 0, 162, "AutoSessionLog"},
    {2938, 1, Prefkind::Bool, 0, 162, "AutoSetPenColour"},
    {2939, 1, Prefkind::Bool, 0, 162, "SetPenBlack"},
    {2940, 1, Prefkind::Bool, 0, 162, "UseDILUT"},
    {2941, 1, Prefkind::Bool, 0, 162, "UseDICT"},
    {2942, 1, Prefkind::Bool, 0, 162, "RedirectSampling"},
    {2944, 1, Prefkind::Bool, 0, 162, "AutoGetFinderCom"},
    {2945, 1, Prefkind::Bool, 0, 162, "AutoSetFinderCom"},
    {2946, 24, Prefkind::Bytes, 0, 162, "Comsequence"},
    {2972, 40, Prefkind::String, 31, 162, "ComSepStr"},
    {3012, 40, Prefkind::String, 31, 162, "FixedCom1"},
    {3052, 40, Prefkind::String, 31, 162, "FixedCom2"},
    {3092, 6, Prefkind::Bytes, 0, 164, "MultiImage"},
    {3098, 4, Prefkind::I32, 0, 164, "MultiFails"},
    {3102, 1, Prefkind::Bool, 0, 164, "Show3dGeom"},
    {3104, 24, Prefkind::String, 15, 165, "CustomImageData"},
    {3128, 2, Prefkind::I16, 0, 166, "QuasiSym"},
    {3130, 2, Prefkind::I16, 0, 166, "QuasiMin"},
    {3132, 2, Prefkind::I16, 0, 166, "QuasiMax"},
    {3134, 2, Prefkind::I16, 0, 166, "QuasiPixAvg"},
    {3136, 2, Prefkind::I16, 0, 166, "QuasiConThresh"},
    {3138, 1, Prefkind::Bool, 0, 166, "ShowQuasiRings"},
    {3139, 1, Prefkind::Bool, 0, 166, "ShowQuasiBlobs"},
    {3140, 1, Prefkind::Bool, 0, 166, "ShowQuasiIdeal"},
    {3141, 1, Prefkind::Bool, 0, 166, "QuasiInvert"},
    {3144, 264, Prefkind::String, 255, 168, "ImportCustomMenuName"},
    {3408, 4, Prefkind::I32, 0, 168, "Saveaswhat"},
    {3412, 1, Prefkind::Bool, 0, 168, "SetZeroOmSCALA"},
    {3425, 2, Prefkind::I16, 0, 168, "PasteConLeft"},
    {3427, 2, Prefkind::I16, 0, 168, "PasteConTop"},
    {3429, 1, Prefkind::Bool, 0, 168, "ShowProxyIcons"},
    {3430, 2, Prefkind::I16, 0, 168, "SetFileRes"},
    {3432, 4, Prefkind::I32, 0, 169, "PrefUnitsForXY"},
    {3436, 4, Prefkind::I32, 0, 169, "PrefUnitsForZ"},
    {3440, 1, Prefkind::Bool, 0, 169, "FixUnitForXY"},
    {3441, 1, Prefkind::Bool, 0, 169, "FixUnitForZ"},
    {3442, 2, Prefkind::I16, 0, 169, "UndoMax"},
    {3444, 1, Prefkind::Bool, 0, 169, "BrowseLabelBelowImage"},
    {3445, 1, Prefkind::Bool, 0, 169, "F1F4macros"},
    {3446, 1, Prefkind::Bool, 0, 170, "StackMultiSampleImages"},
    {3447, 2, Prefkind::I16, 0, 170, "NumGridRoiCellsN"},
    {3449, 2, Prefkind::I16, 0, 170, "NumGridRoiCellsM"},
    {3451, 4, Prefkind::I32, 0, 170, "DisplayUnitCellAs"},
    {3455, 1, Prefkind::Bool, 0, 171, "KaryoStraighten"},
    {3456, 1, Prefkind::Bool, 0, 171, "KaryoLabel"},
    {3457, 1, Prefkind::Bool, 0, 171, "KaryoRegSpacing"},
    {3458, 1, Prefkind::Bool, 0, 171, "KaryoPairHomolog"},
    {3459, 1, Prefkind::Bool, 0, 171, "KaryoOrderByLength"},
    {3460, 2, Prefkind::I16, 0, 171, "KaryoPerRow"},
    {3462, 2, Prefkind::I16, 0, 171, "KaryoScale"},
    {3464, 2, Prefkind::I16, 0, 172, "LowE"},
    {3466, 2, Prefkind::I16, 0, 172, "HighE"},
    {3468, 2, Prefkind::I16, 0, 172, "SurfE"},
    {3470, 2, Prefkind::I16, 0, 172, "LEEDIVmin"},
    {3472, 2, Prefkind::I16, 0, 172, "LEEDIVmax"},
    {3474, 2, Prefkind::I16, 0, 172, "LEEDIVstep"},
    {3476, 1, Prefkind::Bool, 0, 172, "IntegerOrderOnly"},
    {3477, 1, Prefkind::Bool, 0, 172, "ExtractAllVisible"},
    {3478, 1, Prefkind::Bool, 0, 172, "SpotRadiusFixed"},
    {3479, 1, Prefkind::Bool, 0, 172, "DisplayIVcurves"},
    {3480, 1, Prefkind::Bool, 0, 172, "DisplayAllSpots"},
    {3481, 1, Prefkind::Bool, 0, 172, "SpotsInSepFiles"},
    {3482, 1, Prefkind::Bool, 0, 172, "OutputIVonly"},
    {3483, 8, Prefkind::Bytes, 0, 172, "Reconmatrix"},
    {3491, 2, Prefkind::I16, 0, 172, "MaxIntegerOrder"},
    {3493, 2, Prefkind::I16, 0, 172, "SpotRadiusFixSize"},
    {3495, 2, Prefkind::I16, 0, 172, "PlotLEEDwidth"},
    {3497, 2, Prefkind::I16, 0, 172, "PlotLEEDheight"},
    {3499, 2, Prefkind::I16, 0, 172, "LEEDexpCreator"},
    {3501, 8, Prefkind::F64, 0, 172, "MaxFracOrder"},
    {3509, 70, Prefkind::Fsspec, 0, kNotread, "LEEDfolderSpec"},
    {3579, 1, Prefkind::Bool, 0, 172, "SuppressWarnings"},
    {3580, 1, Prefkind::Bool, 0, 173, "MuteSplash"},
    {3581, 1, Prefkind::Bool, 0, 173, "SuppressUndoWarning"},
    {3582, 2, Prefkind::I16, 0, 174, "FixedSize"},
    {3584, 1, Prefkind::Bool, 0, 174, "BrowseWinAutoSize"},
    {3585, 1, Prefkind::Bool, 0, 174, "BrowseLabelComment"},
    {3586, 2, Prefkind::I16, 0, 174, "BrowseWnumZavo"},
    {3588, 2, Prefkind::I16, 0, 174, "BrowseHnumZavo"},
    {3590, 2, Prefkind::I16, 0, 174, "BrowseWinWidth"},
    {3592, 2, Prefkind::I16, 0, 174, "BrowseWinHeight"},
    {3594, 1, Prefkind::Bool, 0, 174, "FixedPrec"},
    {3595, 1, Prefkind::Bool, 0, 174, "IgnoreThumbnail"},
    {3596, 1, Prefkind::Bool, 0, 174, "SetZeroJPK"},
    {3597, 1, Prefkind::Bool, 0, 174, "UseGreyScaleHist"},
    {3598, 2, Prefkind::I16, 0, 174, "AvoidRight"},
    {3600, 2, Prefkind::I16, 0, 174, "AvoidBottom"},
    {3602, 1, Prefkind::Bool, 0, 174, "NavServAutoTranslate"},
    {3603, 1, Prefkind::Bool, 0, 174, "LineByLineFit"},
    {3604, 2, Prefkind::I16, 0, 174, "LineFitOrder"},
    {3606, 1, Prefkind::Bool, 0, 174, "SeqGrabAutoOpen"},
    {3607, 1, Prefkind::Bool, 0, 174, "SeqGrabMouseClicks"},
    {3608, 1, Prefkind::Bool, 0, 174, "SeqGrabShutterClick"},
    {3609, 1, Prefkind::Bool, 0, 174, "SeqGrabOpenAfter"},
    {3610, 4, Prefkind::I32, 0, 174, "SeqGrabSize"},
    {3614, 4, Prefkind::Ostype, 0, kNotread, "SeqGrabFileType"},
    {3618, 2, Prefkind::I16, 0, 174, "SeqGrabFixedTime"},
    {3620, 40, Prefkind::String, 31, 174, "SeqGrabFilePrefix"},
    {3660, 1, Prefkind::Bool, 0, 174, "SeqGrabSuffixNum"},
    {3661, 70, Prefkind::Fsspec, 0, 174, "SeqGrabFolderSpec"},
    {3731, 2, Prefkind::I16, 0, kNotread, "CaptureConLeft"},
    {3733, 2, Prefkind::I16, 0, kNotread, "CaptureConTop"},
    {3736, 264, Prefkind::String, 255, kNotread, ""},
    {4000, 1, Prefkind::Bool, 0, 176, "KestraTIFFin"},
    {4001, 1, Prefkind::Bool, 0, 176, "KestraStackIn"},
    {4002, 1, Prefkind::Bool, 0, 176, "KestraTIFFout"},
    {4003, 1, Prefkind::Bool, 0, 176, "KestraStackOut"},
    {4007, 1, Prefkind::Bool, 0, 176, "NorthUp"},
    {4008, 1, Prefkind::Bool, 0, 176, "WestUp"},
    {4009, 1, Prefkind::Bool, 0, 176, "SouthUp"},
    {4010, 1, Prefkind::Bool, 0, 176, "EastUp"},
    {4012, 24, Prefkind::String, 15, 176, "CircPolSuffix"},
    {4036, 24, Prefkind::String, 15, 176, "NoPolSuffix"},
    {4060, 24, Prefkind::String, 15, 176, "FlatSuffix"},
    {4084, 24, Prefkind::String, 15, 176, "NupSuffix"},
    {4108, 24, Prefkind::String, 15, 176, "EupSuffix"},
    {4132, 24, Prefkind::String, 15, 176, "SupSuffix"},
    {4156, 24, Prefkind::String, 15, 176, "WupSuffix"},
    {4180, 24, Prefkind::String, 15, 176, "AzimSuffix"},
    {4204, 24, Prefkind::String, 15, 176, "IncPolSuffix"},
    {4228, 24, Prefkind::String, 15, 176, "IncAmpSuffix"},
    {4252, 24, Prefkind::String, 15, 176, "Chi2Suffix"},
    {4276, 24, Prefkind::String, 15, 176, "DMaskSuffix"},
    {4300, 24, Prefkind::String, 15, 176, "LogSuffix"},
    {4324, 2, Prefkind::I16, 0, 176, "Numrotimages"},
    {4326, 4, Prefkind::I32, 0, 176, "OpticalActivity"},
    {4330, 4, Prefkind::I32, 0, 176, "TiltInterp"},
    {4334, 8, Prefkind::F64, 0, 176, "KestraImageScale"},
    {4342, 1, Prefkind::U8, 0, 176, "KestraHistoAuto"},
    {4343, 2, Prefkind::I16, 0, 176, "KestraHistoAutoLevel"},
    {4416, 264, Prefkind::String, 255, 176, "KestraComment"},
    {4680, 1, Prefkind::Bool, 0, 177, "DOFweightedAvg"},
    {4681, 2, Prefkind::I16, 0, 179, "CalibBarStyle"},
    {4683, 2, Prefkind::I16, 0, 179, "CalibBarCorn"},
    {4685, 2, Prefkind::I16, 0, 179, "CalibBarScale"},
    {4687, 2, Prefkind::I16, 0, 179, "CalibBarLabel"},
    {4691, 1, Prefkind::Bool, 0, 179, "SupprBarLabel"},
    {4692, 1, Prefkind::Bool, 0, 180, "FloatLUToolsMap"},
    {4693, 1, Prefkind::Bool, 0, 180, "SIFdisplayAsV"},
    {4694, 2, Prefkind::I16, 0, 183, "ConvertRGBmode"},
    {4696, 1, Prefkind::Bool, 0, 183, "AstroSubDark"},
    {4697, 1, Prefkind::Bool, 0, 183, "AstroDivFlat"},
    {4698, 1, Prefkind::Bool, 0, 183, "AstroGreyFlat"},
    {4699, 1, Prefkind::Bool, 0, 183, "AstroSkyGlow"},
    {4700, 1, Prefkind::Bool, 0, 183, "AstroScale"},
    {4701, 1, Prefkind::Bool, 0, 183, "AstroBatchLevels"},
    {4703, 1, Prefkind::Bool, 0, 183, "AstroDeTrail"},
    {4704, 1, Prefkind::Bool, 0, 183, "AutoSelectStars"},
    {4705, 1, Prefkind::Bool, 0, 183, "AstroCoAdd"},
    {4706, 1, Prefkind::Bool, 0, 183, "AstroSelectFirst"},
    {4707, 2, Prefkind::I16, 0, 183, "AstroSkyGlowFit"},
    {4709, 2, Prefkind::I16, 0, kNotread, "AstroVigOrder"},
    {4711, 2, Prefkind::I16, 0, 183, "AstroGamma"},
    {4713, 2, Prefkind::I16, 0, 183, "AstroCoAddMode"},
    {4715, 2, Prefkind::I16, 0, 183, "AstroBins"},
    {4717, 1, Prefkind::Bool, 0, 183, "AstroSaveTIFF"},
    {4718, 1, Prefkind::Bool, 0, 183, "AstroSaveSpecify"},
    {4719, 70, Prefkind::Fsspec, 0, 183, "AstroSaveFolder"},
    {4792, 264, Prefkind::String, 255, 183, "AstroProcSuffix"},
    {5056, 264, Prefkind::String, 255, 183, "AstroFileName"},
    {5320, 1, Prefkind::Bool, 0, 183, "Astrogradient"},
    {5321, 1, Prefkind::Bool, 0, 184, "AstroFixHotPix"},
    {5322, 4, Prefkind::I32, 0, 184, "MinSizeCell"},
    {5326, 4, Prefkind::I32, 0, 184, "MinSizeNucl"},
    {5330, 4, Prefkind::I32, 0, 184, "MinSizePtcl"},
    {5334, 4, Prefkind::I32, 0, 184, "MaxSizeCell"},
    {5338, 4, Prefkind::I32, 0, 184, "MaxSizeNucl"},
    {5342, 4, Prefkind::I32, 0, 184, "MaxSizePtcl"},
    {5346, 2, Prefkind::I16, 0, 184, "DlogThreshCell"},
    {5348, 2, Prefkind::I16, 0, 184, "DlogThreshNucl"},
    {5350, 2, Prefkind::I16, 0, 184, "DlogThreshPtcl"},
    {5352, 2, Prefkind::I16, 0, 184, "CellStain"},
    {5354, 1, Prefkind::Bool, 0, 184, "Useradjthrcell"},
    {5355, 1, Prefkind::Bool, 0, 184, "Useradjthrnucl"},
    {5356, 1, Prefkind::Bool, 0, 184, "Useradjthrptcl"},
    {5357, 1, Prefkind::Bool, 0, 184, "ExcludeNuclei"},
    {5358, 1, Prefkind::Bool, 0, 184, "CellsSavePICT"},
    {5359, 1, Prefkind::Bool, 0, 184, "CellsSaveTIFF"},
    {5360, 1, Prefkind::Bool, 0, 184, "CellsGreyscale"},
    {5361, 1, Prefkind::Bool, 0, 184, "CellsPreProc"},
    {5362, 1, Prefkind::Bool, 0, 184, "CellsIncEdges"},
    {5363, 1, Prefkind::Bool, 0, 184, "DoBlinkComparator"},
    {5364, 70, Prefkind::Fsspec, 0, 184, "CellsLoadFolder"},
    {5434, 70, Prefkind::Fsspec, 0, 184, "CellsSaveFolder"},
    {5504, 1, Prefkind::Bool, 0, 184, "Dozveto"},
    {5505, 1, Prefkind::Bool, 0, 184, "Docveto"},
    {5506, 1, Prefkind::Bool, 0, 184, "Donvetol"},
    {5507, 1, Prefkind::Bool, 0, 184, "Donvetoh"},
    {5508, 1, Prefkind::Bool, 0, 184, "Donpveto"},
    {5509, 1, Prefkind::Bool, 0, 184, "Dopveto"},
    {5510, 2, Prefkind::I16, 0, 184, "Nvetololimit"},
    {5512, 2, Prefkind::I16, 0, 184, "Nvetohilimit"},
    {5514, 2, Prefkind::I16, 0, 184, "Npambiguity"},
    {5516, 2, Prefkind::I16, 0, 185, "ColourIndexCells"},
    {5518, 2, Prefkind::I16, 0, 185, "ColourIndexNucl"},
    {5520, 2, Prefkind::I16, 0, 185, "ColourIndexPtcl"},
    {5522, 2, Prefkind::I16, 0, 185, "ColourIndexNorP"},
    {5524, 1, Prefkind::Bool, 0, 185, "SoundAttention"},
    {5525, 1, Prefkind::Bool, 0, 185, "BackScanNanonis"},
    {5526, 1, Prefkind::Bool, 0, 185, "SetZeroNanonis"},
    {5527, 4, Prefkind::I32, 0, 185, "MaxMeasLong"},
    {5531, 588, Prefkind::Bytes, 0, 185, "KestraCamCalib"},
    {6119, 588, Prefkind::Bytes, 0, 185, "Kestramtstage"},
    {6707, 588, Prefkind::Bytes, 0, 185, "KestraSinSqr"},
    {7295, 588, Prefkind::Bytes, 0, 185, "KestraColour"},
    {7883, 4, Prefkind::I32, 0, 185, "KestraUseCLUT"},
    {7887, 1, Prefkind::Bool, 0, 185, "KestraErrorMask"},
    {7888, 1, Prefkind::Bool, 0, 185, "KestraDefectMask"},
    {7889, 1, Prefkind::Bool, 0, 185, "KestraUserMask"},
    {7891, 2, Prefkind::I16, 0, 185, "UserMaskNum"},
    {7893, 2, Prefkind::I16, 0, 185, "ErrorMaskThr"},
    {7895, 2, Prefkind::I16, 0, 185, "DefectMaskThr"},
    {7897, 1, Prefkind::Bool, 0, 186, "BrTopoOmSCALA"},
    {7898, 1, Prefkind::Bool, 0, 186, "BrForwOmSCALA"},
    {7899, 1, Prefkind::Bool, 0, 187, "AutoSetDefaultCT"},
    {7900, 1, Prefkind::Bool, 0, 187, "AutoUsePresetScale"},
    {7901, 2, Prefkind::I16, 0, 187, "PresetScaleDefault"},
    {7903, 1, Prefkind::Bool, 0, 187, "OmFwdOpensBack"},
    {7904, 1, Prefkind::Bool, 0, 187, "OmBackOpensFwd"},
    {7905, 1, Prefkind::Bool, 0, 189, "AstroAlignOnStars"},
    {7906, 1, Prefkind::Bool, 0, 189, "AstroAlignUsingCC"},
    {7907, 2, Prefkind::I16, 0, 189, "LFAarrestFrames"},
    {7909, 1, Prefkind::Bool, 0, 190, "APstopAtMax"},
    {7910, 120, Prefkind::Bytes, 0, 190, "Dishisoptions"},
    {8030, 2, Prefkind::I16, 0, 191, "FMSnumObj"},
    {8032, 70, Prefkind::Fsspec, 0, 191, "KestraLoadFSpec"},
    {8102, 70, Prefkind::Fsspec, 0, 191, "KestraSaveFSpec"},
    {8172, 70, Prefkind::Fsspec, 0, kNotread, "KestraTimeFSpec"},
    {8242, 12, Prefkind::Bytes, 0, 191, "Kestrainputseq"},
    {8254, 2, Prefkind::I16, 0, 191, "NumTiltImages"},
    {8256, 2, Prefkind::I16, 0, 191, "NumEachTilt"},
    {8260, 264, Prefkind::String, 255, 191, "PreStackSuffix"},
    {8524, 264, Prefkind::String, 255, 191, "KVPstackSuffix"},
    {8788, 1, Prefkind::Bool, 0, 191, "AddComToStack"},
    {8789, 1, Prefkind::Bool, 0, 191, "SetMeanOfTilt"},
    {8790, 1, Prefkind::Bool, 0, 191, "SmoothImagesForTilt"},
    {8791, 4, Prefkind::I32, 0, 192, "ProcessTindex"},
    {8795, 1, Prefkind::Bool, 0, 194, "PasteDefaultIsCopy"},
    {8796, 1, Prefkind::Bool, 0, 194, "SortNavServFiles"},
    {8797, 2, Prefkind::I16, 0, 194, "NumPincushionV"},
    {8799, 1, Prefkind::Bool, 0, 195, "AstroOpenHalfSize"},
    {8800, 1, Prefkind::Bool, 0, 195, "UpdateSliceTitle"},
    {8801, 2, Prefkind::I16, 0, 195, "HistoMag"},
    {8803, 4, Prefkind::F32, 0, 196, "BMCpixPerMicron"},
    {8807, 2, Prefkind::I16, 0, 202, "AstroSpecConfig"},
    {8809, 8, Prefkind::F64, 0, 202, "Astrored"},
    {8817, 8, Prefkind::F64, 0, 202, "Astroblue"},
};

// ---------------------------------------------------------------- little-endian access
template <class T>
T get(const UInt8* p) {
  // Offsets in the table can be odd, such as 27 or 109, so a value is copied out bytewise; reading
  // through a cast pointer would need alignment that the record does not give.
  T v;
  std::memcpy(&v, p, sizeof v);  // the machine's own order is the file's
  return v;
}
// The type of the argument decides how many bytes are written, not the field's size. Callers
// therefore cast to the width the file expects, as in put(p, SInt16(30)) for two bytes.
template <class T>
void put(UInt8* p, T v) {
  // Copied bytewise for the same alignment reason as in get.
  std::memcpy(p, &v, sizeof v);
}

// A field's number as the file holds it; false for a value no setting can have.
bool readNumber(const UInt8* p, const Preffield& f, double& out) {
  // Every number passes through a double, which holds each 32-bit integer exactly. Kinds that are
  // not numbers, such as String, Bytes and Fsspec, fall to the default and give false.
  switch (f.kind) {
    case Prefkind::Bool:
      // A byte other than 0 or 1 is taken as damage rather than as true, so the caller can leave
      // the setting alone.
      if (p[0] > 1) return false;
      out = p[0];
      return true;
    case Prefkind::U8: out = p[0]; return true;
    case Prefkind::I16: out = get<SInt16>(p); return true;
    case Prefkind::I32: out = get<SInt32>(p); return true;
    // These three are read as unsigned, so a pattern with its top bit set comes out as a large
    // positive number and not as a negative one.
    case Prefkind::Set:
    case Prefkind::Ostype:
    case Prefkind::Chars: out = get<UInt32>(p); return true;
    // The value is stored in out before the test, so out may hold a NaN or an infinity when the
    // result is false; callers must look at the result first.
    case Prefkind::F32: out = get<float>(p); return std::isfinite(out);
    case Prefkind::F64: out = get<double>(p); return std::isfinite(out);
    default: return false;
  }
}

// The inverse of readNumber: the field's kind picks the width and encoding in the file, whatever
// type the setting has in memory. Kinds that are not numbers write nothing.
void writeNumber(UInt8* p, const Preffield& f, double v) {
  switch (f.kind) {
    // Any non-zero value is stored as exactly 1, because readNumber refuses a Bool byte above 1.
    case Prefkind::Bool: p[0] = v != 0 ? 1 : 0; break;
    case Prefkind::U8: p[0] = UInt8(SInt64(v)); break;
    // For example 40000 is 0x9C40 and is stored as the signed number -25536. The bits are intact,
    // and takeLow16 turns them back into 40000.
    case Prefkind::I16: put(p, SInt16(UInt16(SInt64(v) & 0xFFFF))); break;  // the low 16 bits of a wider setting
    // A plain cast would cut the fraction off. With the half added, 2.6 becomes 3.1 and is stored
    // as 3, and -2.6 becomes -3.1 and is stored as -3; whole numbers are unchanged.
    case Prefkind::I32:
      // Halves away from zero for a real setting held as an integer.
      put(p, SInt32(v >= 0 ? SInt64(v + 0.5) : SInt64(v - 0.5)));
      break;
    // The step through SInt64 leaves room for values of 2147483648 and more before the cut to 32
    // unsigned bits.
    case Prefkind::Set:
    case Prefkind::Ostype:
    case Prefkind::Chars: put(p, UInt32(SInt64(v))); break;
    case Prefkind::F32: put(p, float(v)); break;
    case Prefkind::F64: put(p, v); break;
    default: break;
  }
}

// Tells the compile-time branches below whether a setting is a Pascal-style string. The general
// case says no, and the specialisation says yes for a PStr of whatever capacity, so each capacity
// needs no case of its own.
template <class T>
struct isPStr : std::false_type {};
template <int N>
struct isPStr<PStr<N>> : std::true_type {};

// One setting the record holds: how a field's bytes become its value and back.
struct Binding {
  // The address of the setting, handed to the functions below as an untyped pointer. It is null
  // where the functions reach their globals directly, as those for TextCreator, Extracolors,
  // Presetscale and Dishisoptions do.
  void* p;
  // Returns false when the bytes hold no acceptable value; Applyprefsrecord then lists the field
  // as rejected.
  bool (*take)(void*, const UInt8*, const Preffield&);
  // Writes the setting into the field's place in the record. It may leave bytes of the field
  // untouched, so the record must be filled beforehand.
  void (*give)(const void*, UInt8*, const Preffield&);
  // Stays null in bindings written out by hand instead of through G, such as the one for DacHigh;
  // Prefsettingvalue reports no value for those.
  void (*peek)(const void*, Prefvalue&) = nullptr;
};

// Turns a setting of type T into a tagged value for Prefsettingvalue. The branch is chosen at
// compile time, and a type that fits none of them leaves out as it came, which the caller sees as
// kind None.
template <class T>
void peekValue(const void* from, Prefvalue& out) {
  const T& v = *static_cast<const T*>(from);
  // Only the file name is reported; the volume and the parent folder are left out.
  if constexpr (std::is_same_v<T, FSSpec>) {
    out.kind = Prefvalue::String;
    out.s = std::string(v.name.view());
  } else if constexpr (isPStr<T>::value) {
    out.kind = Prefvalue::String;
    out.s = std::string(v.view());
  } else if constexpr (std::is_same_v<T, bool>) {
    // The bool branch has to stand before the integral one, since bool counts as an integral type
    // and would otherwise be reported as Int.
    out.kind = Prefvalue::Bool;
    out.b = v;
  } else if constexpr (std::is_enum_v<T>) {
    out.kind = Prefvalue::Int;
    // An enum is reported as its number, not as a name.
    out.i = SInt64(std::underlying_type_t<T>(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    out.kind = Prefvalue::Real;
    out.r = double(v);
  } else if constexpr (std::is_integral_v<T>) {
    out.kind = Prefvalue::Int;
    out.i = SInt64(v);
  } else if constexpr (std::is_array_v<T> && std::is_integral_v<std::remove_all_extents_t<T>>) {
    using E = std::remove_all_extents_t<T>;
    // Arrays of several dimensions are laid out without gaps, so they can be read as one run of
    // elements. The count comes from the total size: a 2 by 2 array gives a list of four, row by
    // row.
    const E* e = reinterpret_cast<const E*>(&v);
    out.kind = Prefvalue::Ints;
    out.list.assign(e, e + sizeof(T) / sizeof(E));
  }
}

// Fills a setting of type T from a field's bytes. The setting's type picks the branch, while the
// field's kind says how the bytes are laid out. Each test that can fail comes before the first
// write to the setting, so a false result leaves the old value whole.
template <class T>
bool takeValue(void* dst, const UInt8* src, const Preffield& f) {
  T& v = *static_cast<T*>(dst);
  if constexpr (std::is_same_v<T, FSSpec>) {
    // Byte 6 is the length byte of the name. The name has 64 bytes in the record, so at most 63
    // characters can follow it; a larger length would reach past the field. The parts add up to
    // the field's size: 2 for the volume, 4 for the parent folder and 64 for the name make 70.
    if (f.kind != Prefkind::Fsspec || src[6] > 63) return false;
    v.vRefNum = get<SInt16>(src);
    v.parID = get<SInt32>(src + 2);
    v = FSSpec{v.vRefNum, v.parID, Str63::fromPascal(src + 6)};
    return true;
  } else if constexpr (isPStr<T>::value) {
    if (f.kind != Prefkind::String) return false;
    // A string field is a 4-byte capacity, a 4-byte length, then the characters and one spare
    // byte: for capacity 31 that is 4 + 4 + 31 + 1 = 40, the size in the table. The stored
    // capacity is not consulted here.
    const SInt32 len = get<SInt32>(src + 4);
    // A negative length is refused, while one that is too large is merely cut below.
    if (len < 0) return false;
    // Three limits meet: the stored length, the room in the field and the room in the setting. A
    // stored length of 40 in a field of capacity 31 reads 31 characters at most, so the copy stays
    // inside the field.
    const int n = std::min({int(std::min<SInt32>(len, f.capacity)), T::capacity});
    v = T(std::string_view(reinterpret_cast<const char*>(src + 8), size_t(n)));
    return true;
  } else if constexpr (std::is_enum_v<T> || std::is_arithmetic_v<T>) {
    // The number is read into a local first, so a refused value does not reach the setting.
    double d;
    if (!readNumber(src, f, d)) return false;
    if constexpr (std::is_same_v<T, bool>) v = d != 0;
    else if constexpr (std::is_floating_point_v<T>) v = T(d);
    else if constexpr (std::is_enum_v<T>) v = T(std::underlying_type_t<T>(d));
    else {
      // A number the setting's type cannot hold is refused and not wrapped round. A stored -1 for
      // an unsigned setting fails here, which is why DacHigh is bound to takeLow16 instead.
      if (d < double(std::numeric_limits<T>::min()) || d > double(std::numeric_limits<T>::max())) return false;
      v = T(d);
    }
    return true;
  } else {
    // Whatever reaches this branch is copied as raw bytes, which is only valid for trivially
    // copyable types. A setting that owns memory fails to compile here and needs functions of its
    // own.
    static_assert(std::is_trivially_copyable_v<T>);
    // The smaller size bounds both sides: the copy reads no further than the field and writes no
    // further than the setting. If the setting is the larger one, its tail keeps what it had.
    std::memcpy(&v, src, std::min(sizeof(T), size_t(f.size)));
    return true;
  }
}

// Writes a setting of type T into its field, with the same branches and layouts as takeValue; a
// change to one of the two must be matched in the other, or saved files will no longer read back.
template <class T>
void giveValue(const void* from, UInt8* dst, const Preffield& f) {
  const T& v = *static_cast<const T*>(from);
  if constexpr (std::is_same_v<T, FSSpec>) {
    put(dst, v.vRefNum);
    put(dst + 2, v.parID);
    // Copies the length byte and all 63 character places, whatever the name's actual length, so
    // the field is filled to its end.
    std::memcpy(dst + 6, v.name.data, 64);
  } else if constexpr (isPStr<T>::value) {
    // A setting longer than the field is cut to the field's capacity, so the characters stay
    // within the field and the stored length agrees with them.
    const int n = std::min(int(v.length()), int(f.capacity));
    // The first four bytes, the capacity, are not written here; Makeprefsrecord puts them in
    // itself.
    put(dst + 4, SInt32(n));
    std::memcpy(dst + 8, v.data + 1, size_t(n));
  } else if constexpr (std::is_enum_v<T>) {
    writeNumber(dst, f, double(std::underlying_type_t<T>(v)));
  } else if constexpr (std::is_arithmetic_v<T>) {
    writeNumber(dst, f, double(v));
  } else {
    // The raw copy stops at the smaller size, so a setting larger than its field cannot run into
    // the next one.
    std::memcpy(dst, &v, std::min(sizeof(T), size_t(f.size)));
  }
}

// Builds the binding of an ordinary setting. T is deduced from the variable, so the stored address
// and the functions that cast it back agree in type. Only the address is kept, so the variable
// must live as long as the map, as a global does.
template <class T>
Binding G(T& v) {
  return Binding{&v, &takeValue<T>, &giveValue<T>, &peekValue<T>};
}

// A 16-bit field of an unsigned setting: its bits, whatever their sign.
bool takeLow16(void* dst, const UInt8* src, const Preffield& f) {
  // The field is read as signed, so 40000 arrives as -25536. Masking the low 16 bits gives 40000
  // again, whereas the range test in takeValue would refuse the negative number.
  double d;
  if (!readNumber(src, f, d)) return false;
  *static_cast<UInt16*>(dst) = UInt16(SInt64(d) & 0xFFFF);
  return true;
}

// The extra colours are kept 1-based in memory.
bool takeExtracolors(void*, const UInt8* src, const Preffield&) {
  // Six entries of three 16-bit parts, red, green and blue, make 6 x 6 = 36 bytes, the field's
  // size. Entry 0 of the file goes to element 1 in memory and entry 5 to element 6.
  for (int k = 0; k < 6; ++k)
    Extracolors[k + 1] = RGBColor{get<UInt16>(src + 6 * k), get<UInt16>(src + 6 * k + 2), get<UInt16>(src + 6 * k + 4)};
  return true;
}
// Writes all six colours, whatever nExtraColors says, in the order and with the shift by one that
// takeExtracolors uses.
void giveExtracolors(const void*, UInt8* dst, const Preffield&) {
  for (int k = 0; k < 6; ++k) {
    put(dst + 6 * k, Extracolors[k + 1].red);
    put(dst + 6 * k + 2, Extracolors[k + 1].green);
    put(dst + 6 * k + 4, Extracolors[k + 1].blue);
  }
}

// Eight entries of 296 bytes: the scale, the unit, the menu text, the flag.
// An entry the program did not change goes back byte for byte.
constexpr int kPresetEntry = 296;
// The entries exactly as last read, 8 x 296 = 2368 bytes, which must stay equal to the size of the
// Presetscale field in the table. Zero until a record is read.
UInt8 presetBytes[kPresetEntry * MaxPresets];
// The same entries decoded, numbered from 1 like Presetscale. Saving compares the two to find out
// which entries were changed since the load.
Presetrec presetsTaken[MaxPresets + 1];
// The scale value is compared by its bytes, so a value that was not touched counts as the same
// even where == would deny it, as it does for a NaN. Without that, such an entry would be
// rewritten at each save.
bool samePreset(const Presetrec& a, const Presetrec& b) {
  return std::memcmp(&a.PSvalue, &b.PSvalue, sizeof a.PSvalue) == 0 && a.PSunit == b.PSunit &&
         a.PStext == b.PStext && a.PSvalid == b.PSvalid;
}
// Reads a string laid out like a String field: capacity, length at byte 4, characters from byte 8.
// A length out of range is brought into range instead of refused, so a negative one gives an empty
// string.
template <class S>
S presetString(const UInt8* at, int capacity) {
  const SInt32 len = std::clamp<SInt32>(get<SInt32>(at + 4), 0, capacity);
  return S(std::string_view(reinterpret_cast<const char*>(at + 8), size_t(len)));
}
// Writes the layout that presetString reads. The character area is cleared first, so that no end
// of a longer earlier text stays behind the new one. S must fit its place in the entry: the text
// at byte 28 takes 8 + 256 bytes and ends at 292, just where the flag sits.
template <class S>
void putPresetString(UInt8* at, const S& v) {
  put(at, SInt32(S::capacity));
  put(at + 4, SInt32(v.length()));
  std::memset(at + 8, 0, S::capacity + 1);
  std::memcpy(at + 8, v.data + 1, v.length());
}
// Keeps both the raw bytes and the decoded entries, since givePresetscale needs the pair to decide
// what to rewrite. It does not refuse anything: lengths are clamped and any non-zero flag byte
// counts as set.
bool takePresetscale(void*, const UInt8* src, const Preffield&) {
  std::memcpy(presetBytes, src, sizeof presetBytes);
  for (int k = 0; k < MaxPresets; ++k) {
    const UInt8* e = src + kPresetEntry * k;
    Presetrec r;
    std::memcpy(&r.PSvalue, e, sizeof r.PSvalue);
    r.PSunit = presetString<Presetunit>(e + 8, Presetunit::capacity);
    r.PStext = presetString<Str255>(e + 28, 255);
    r.PSvalid = e[292] != 0;
    // Both copies start out equal, so an entry counts as changed only once the program alters
    // Presetscale.
    Presetscale[k + 1] = presetsTaken[k + 1] = r;
  }
  return true;
}
// Starts from the bytes as they were read and rewrites just the entries that differ from what was
// taken. Bytes inside an entry that the decoding ignores, such as the padding, thus survive for
// unchanged entries.
void givePresetscale(const void*, UInt8* dst, const Preffield&) {
  std::memcpy(dst, presetBytes, sizeof presetBytes);
  for (int k = 0; k < MaxPresets; ++k) {
    const Presetrec& r = Presetscale[k + 1];
    // An unchanged entry already stands in dst as a raw copy, so nothing is left to do for it.
    if (samePreset(r, presetsTaken[k + 1])) continue;
    UInt8* e = dst + kPresetEntry * k;
    std::memcpy(e, &r.PSvalue, sizeof r.PSvalue);
    putPresetString(e + 8, r.PSunit);
    putPresetString(e + 28, r.PStext);
    e[292] = r.PSvalid ? 1 : 0;
    // Bytes 293 to 295 fill the entry up to 296; they are cleared so that a rewritten entry does
    // not carry old bytes there.
    std::memset(e + 293, 0, 3);
  }
}

// Taken only when set; the code in use follows it.
bool takeCreator(void*, const UInt8* src, const Preffield&) {
  // A first byte of 0 means that no code was stored. The result is still true, so the field is not
  // reported as rejected and the current code stays.
  if (src[0] == 0) return true;
  // The first character lands in the top eight bits, whatever the byte order of the machine. The
  // plain 32-bit access used for other fields would follow the machine's order and turn the code
  // round on a little-endian one.
  TextCreator = OSType(src[0]) << 24 | OSType(src[1]) << 16 | OSType(src[2]) << 8 | OSType(src[3]);
  Textcreatorost = TextCreator;
  return true;
}
// Four characters in reading order.
void giveCreator(const void*, UInt8* dst, const Preffield&) {
  // The shifts are 24, 16, 8 and 0, so the top byte is written first and takeCreator reads the
  // same code back.
  for (int k = 0; k < 4; ++k) dst[k] = UInt8(TextCreator >> (24 - 8 * k));
}

// A look-up-table file record of the polarisation module, field by field.
// A record the program did not change goes back byte for byte.
struct Lutfiletaken {
  // The address of the setting this slot belongs to; null marks a free slot.
  const void* at = nullptr;
  // The field's bytes as read, handed back on saving for as long as rec still equals the setting.
  UInt8 bytes[kLutfilerecBytes] = {};
  Lutfilerec rec;
};
// One slot for each of the four settings bound to takeLutfile. A fifth setting bound that way
// would find no slot, and its record would then be encoded afresh at each save.
Lutfiletaken lutfilesTaken[4];
// Finds the slot of a setting by its address, or claims a free one. A save before any load claims
// one too; its bytes are then zero and its rec is in its default state. Null means that all slots
// belong to others, and callers must allow for it.
Lutfiletaken* lutfileslot(const void* at) {
  for (Lutfiletaken& t : lutfilesTaken)
    if (t.at == at) return &t;
  // The search for a match has to finish before a free slot is claimed, or one setting could end
  // up with two. The comma expression below stores the address and then yields the slot.
  for (Lutfiletaken& t : lutfilesTaken)
    if (!t.at) return &(t.at = at, t);
  return nullptr;
}
bool takeLutfile(void* dst, const UInt8* src, const Preffield& f) {
  // The decoding and the copy both work on kLutfilerecBytes bytes, so a table entry of another
  // size is refused before anything is read.
  if (f.size != kLutfilerecBytes) return false;
  Lutfilerec& r = *static_cast<Lutfilerec*>(dst);
  Lutfilerecfrombytes(src, r);
  if (Lutfiletaken* t = lutfileslot(dst)) {
    // The bytes and the decoded record are stored together; giveLutfile relies on their describing
    // the same state.
    std::memcpy(t->bytes, src, sizeof t->bytes);
    t->rec = r;
  }
  return true;
}
// Chooses between handing back the bytes as read and encoding the record anew. The first keeps
// whatever the decoded form does not hold; the second is needed as soon as a member has changed or
// no slot was free.
void giveLutfile(const void* from, UInt8* dst, const Preffield& f) {
  if (f.size != kLutfilerecBytes) return;
  const Lutfilerec& r = *static_cast<const Lutfilerec*>(from);
  const Lutfiletaken* t = lutfileslot(from);
  if (t && Samelutfilerec(t->rec, r)) std::memcpy(dst, t->bytes, sizeof t->bytes);
  else Lutfilerectobytes(r, dst);
}

// Five entries of 24 bytes, kept 1-based; both automatic flags come back set.
bool takeDishisoptions(void*, const UInt8* src, const Preffield&) {
  // Five entries of 24 bytes make 120, the size of the field. The entries are copied as they lie
  // in memory, so the layout of Dishisoption is part of the file format.
  for (int k = 0; k < 5; ++k) {
    std::memcpy(&Dishisoptions[k + 1], src + sizeof(Dishisoption) * size_t(k), sizeof(Dishisoption));
    // Both flags are set after the copy, so what the file holds for them has no effect.
    Dishisoptions[k + 1].automatic = Dishisoptions[k + 1].automatic2 = true;
  }
  return true;
}
void giveDishisoptions(const void*, UInt8* dst, const Preffield&) {
  // The flags are written as they stand, though takeDishisoptions sets them again on the next
  // load.
  for (int k = 0; k < 5; ++k) std::memcpy(dst + sizeof(Dishisoption) * size_t(k), &Dishisoptions[k + 1], sizeof(Dishisoption));
}

// Maps the name of a field to its setting, built once on the first call. A key has to match the
// name in the field table letter for letter, while the variable may be spelt differently:
// FixedPrec fills Fixedprec and precX fills Precx. A field in the table without an entry here,
// such as AstroFileName, reaches no setting; its bytes travel from load to save in keptRecord.
const std::map<std::string_view, Binding>& bindings() {
  static const std::map<std::string_view, Binding> m = {
      {"AutoSessionLog", G(AutoSessionLog)},
      {"AutoscalePlots", G(AutoscalePlots)},
      {"BackgroundIndex", G(BackgroundIndex)},
      {"BufferSize", G(BufferSize)},
      {"CaptureConLeft", G(CaptureConLeft)},
      {"CaptureConTop", G(CaptureConTop)},
      {"Cleft", G(Cleft)},
      {"Ctop", G(Ctop)},
      {"CurrentFontID", G(CurrentFontID)},
      {"CurrentSize", G(CurrentSize)},
      {"Currentstyle", G(Currentstyle)},
      {"FieldWidth", G(FieldWidth)},
      {"FixUnitForXY", G(FixUnitForXY)},
      {"FixUnitForZ", G(FixUnitForZ)},
      {"FixedPrec", G(Fixedprec)},
      {"FloatLUToolsMap", G(FloatLUToolsMap)},
      {"ForegroundIndex", G(ForegroundIndex)},
      {"Gmleft", G(Gmleft)},
      {"Gmtop", G(Gmtop)},
      {"IgnoreParticlesTouchingEdge", G(IgnoreParticlesTouchingEdge)},
      {"ImportSwapBytes", G(ImportSwapBytes)},
      {"IncludeHoles", G(IncludeHoles)},
      {"InvertPixelValues", G(InvertPixelValues)},
      {"InvertYCoordinates", G(InvertYCoordinates)},
      {"KestraDefectMask", G(KestraDefectMask)},
      {"KestraErrorMask", G(KestraErrorMask)},
      {"KestraUserMask", G(KestraUserMask)},
      {"LUTFriendlyMode", G(LUTFriendlyMode)},
      {"LabelParticles", G(LabelParticles)},
      {"MaxMeasLong", G(MaxMeasLong)},
      {"Measurements", G(Measurements)},
      {"MemBoxLeft", G(Memboxleft)},
      {"MemBoxTop", G(Memboxtop)},
      {"MuteSplash", G(MuteSplash)},
      {"NonThresholdToBackground", G(NonThresholdToBackground)},
      {"PasteConLeft", G(PasteConLeft)},
      {"PasteConTop", G(PasteConTop)},
      {"PasteDefaultIsCopy", G(Pastedefaultiscopy)},
      {"Picbaseleft", G(Picbaseleft)},
      {"Picbasetop", G(Picbasetop)},
      {"PrefUnitsForXY", G(PrefUnitsForXY)},
      {"PrefUnitsForZ", G(PrefUnitsForZ)},
      {"Rbottom", G(Rbottom)},
      {"RedirectSampling", G(RedirectSampling)},
      {"ResultsBot", G(ResultsBot)},
      {"ResultsLeft", G(ResultsLeft)},
      {"ResultsRight", G(ResultsRight)},
      {"ResultsTop", G(ResultsTop)},
      {"Rleft", G(Rleft)},
      {"Rright", G(Rright)},
      {"Rtop", G(Rtop)},
      {"ScaleArithmetic", G(ScaleArithmetic)},
      {"ShowHeadings", G(ShowHeadings)},
      {"SuppressDiamonds", G(SuppressDiamonds)},
      {"SuppressUndoWarning", G(SuppressUndoWarning)},
      {"SuppressWarnings", G(SuppressWarnings)},
      {"HelpTagsHidden", G(HelpTagsHidden)},
      {"TextBack", G(TextBack)},
      {"TextJust", G(TextJust)},
      {"ThresholdToForeground", G(ThresholdToForeground)},
      {"Tleft", G(Tleft)},
      {"Ttop", G(Ttop)},
      {"UndoMax", G(UndoMax)},
      {"UpdateSliceTitle", G(UpdateSliceTitle)},
      {"UserMaskNum", G(UserMaskNum)},
      {"WandAdjustAreas", G(WandAdjustAreas)},
      {"WandAutoMeasure", G(WandAutoMeasure)},
      {"nExtraColors", G(nExtraColors)},
      {"precX", G(Precx)},
      {"SaveWindowPos", G(SaveWindowPos)},
      {"LinePlot", G(LinePlot)},
      {"DrawPlotLabels", G(DrawPlotLabels)},
      {"FixedSizePlot", G(FixedSizePlot)},
      {"ProfilePlotWidth", G(ProfilePlotWidth)},
      {"ProfilePlotHeight", G(ProfilePlotHeight)},
      {"FramesToAverage", G(FramesToAverage)},
      {"NewPicWidth", G(NewPicWidth)},
      {"NewPicHeight", G(NewPicHeight)},
      {"ImportCustomWidth", G(ImportCustomWidth)},
      {"WhatToImport", G(WhatToImport)},
      {"ImportCustomOffset", G(ImportCustomOffset)},
      {"ImportMin", G(ImportMin)},
      {"ImportInvert", G(ImportInvert)},
      {"InvertVideo", G(InvertVideo)},
      {"HighlightSaturatedPixels", G(HighlightSaturatedPixels)},
      {"VideoRateAveraging", G(VideoRateAveraging)},
      {"Digitizermode", G(Digitizermode)},
      {"Digitizerstandard", G(Digitizerstandard)},
      {"DacLow", G(DacLow)},
      {"SyncMode", G(SyncMode)},
      {"DacHigh", Binding{&DacHigh, &takeLow16, &giveValue<UInt16>}},
      {"LoadSecondImage", G(LoadSecondImage)},
      {"AutoScaleSTS", G(AutoScaleSTS)},
      {"Useangstroms", G(Useangstroms)},
      {"ImportCustomHeight", G(ImportCustomHeight)},
      {"MinParticleSize", G(MinParticleSize)},
      {"MaxParticleSize", G(MaxParticleSize)},
      {"DriverHalftoning", G(DriverHalftoning)},
      {"MaxMeasurements", G(MaxMeasurements)},
      {"ImportCustomDepth", G(ImportCustomDepth)},
      {"ImportCalibrate", G(ImportCalibrate)},
      {"ImportAutoScale", G(ImportAutoScale)},
      {"ProfilePlotMax", G(ProfilePlotMax)},
      {"ImportMax", G(ImportMax)},
      {"HalftoneFrequency", G(HalftoneFrequency)},
      {"HalftoneAngle", G(HalftoneAngle)},
      {"HalftoneDotFunction", G(HalftoneDotFunction)},
      {"MathSubGain", G(MathSubGain)},
      {"MathSubOffset", G(MathSubOffset)},
      {"VideoStandard", G(VideoStandard)},
      {"XYtiltCompensation", G(XYtiltCompensation)},
      {"Usemicrons", G(Usemicrons)},
      {"AutoLoadSTS", G(AutoLoadSTS)},
      {"AutoOpenSTS", G(AutoOpenSTS)},
      {"Imin", G(Imin)},
      {"Imax", G(Imax)},
      {"EnhanceSAMcontrast", G(EnhanceSAMcontrast)},
      {"SAMcustomLUT", G(SAMcustomLUT)},
      {"SAMdisplay", G(SAMdisplay)},
      {"ThetaView", G(ThetaView)},
      {"PhiView", G(PhiView)},
      {"ThetaLight", G(ThetaLight)},
      {"PhiLight", G(PhiLight)},
      {"Zscale3d", G(Zscale3d)},
      {"Do3dPlot", G(Do3dPlot)},
      {"DoShadowCalc", G(DoShadowCalc)},
      {"Preview3d", G(Preview3d)},
      {"AutoMask", G(AutoMask)},
      {"AutoUnMask", G(AutoUnMask)},
      {"DoMixed3dPlot", G(DoMixed3dPlot)},
      {"LUTpc", G(LUTpc)},
      {"Do4dPlot", G(Do4dPlot)},
      {"ColourProfilePlots", G(ColourProfilePlots)},
      {"GreyBorder", G(GreyBorder)},
      {"fgScale", G(fgScale)},
      {"UseBuiltinDigitizer", G(UseBuiltinDigitizer)},
      {"ShowCompSuffix", G(ShowCompSuffix)},
      {"AutoStackSPM", G(AutoStackSPM)},
      {"UseDILUT", G(UseDILUT)},
      {"UseDICT", G(UseDICT)},
      {"IVplotWidth", G(IVplotWidth)},
      {"IVplotHeight", G(IVplotHeight)},
      {"DispRetractFC", G(DispRetractFC)},
      {"DispApproachFC", G(DispApproachFC)},
      {"ForceCurveWidth", G(ForceCurveWidth)},
      {"ForceCurveHeight", G(ForceCurveHeight)},
      {"Draw3dAxes", G(Draw3dAxes)},
      {"GradHistRange", G(GradHistRange)},
      {"GradHistPixels", G(GradHistPixels)},
      {"GradAvgPixels", G(GradAvgPixels)},
      {"GradHistRes", G(GradHistRes)},
      {"GradHistAxes", G(GradHistAxes)},
      {"InvertGradDisplay", G(InvertGradDisplay)},
      {"GradDir", G(GradDir)},
      {"GridLines", G(GridLines)},
      {"Houghshape", G(Houghshape)},
      {"HoughSize", G(HoughSize)},
      {"HoughMax", G(HoughMax)},
      {"HoughMin", G(HoughMin)},
      {"HoughInc", G(HoughInc)},
      {"HoughThreshLevel", G(HoughThreshLevel)},
      {"InvertHough", G(InvertHough)},
      {"ShowShapesFound", G(ShowShapesFound)},
      {"MakeHoughStack", G(MakeHoughStack)},
      {"ListHoughXY", G(ListHoughXY)},
      {"MakeHoughProfile", G(MakeHoughProfile)},
      {"ListHoughResults", G(ListHoughResults)},
      {"MaskShapesFound", G(MaskShapesFound)},
      {"HoughLineWidth", G(HoughLineWidth)},
      {"StrandBkThresh", G(StrandBkThresh)},
      {"StrandAnThresh", G(StrandAnThresh)},
      {"StrandMinAspRatio", G(StrandMinAspRatio)},
      {"ExShowHeader", G(ExShowHeader)},
      {"AutoGetInfo", G(AutoGetInfo)},
      {"ExShowColTitles", G(ExShowColTitles)},
      {"ExBlankLine", G(ExBlankLine)},
      {"ExTabColumns", G(ExTabColumns)},
      {"ExPrec", G(ExPrec)},
      {"NearLimit", G(NearLimit)},
      {"FarLimit", G(FarLimit)},
      {"DOFremoveNoise", G(DOFremoveNoise)},
      {"AutoSetPenColour", G(AutoSetPenColour)},
      {"SetPenBlack", G(SetPenBlack)},
      {"Comsequence", G(Comsequence)},
      {"ComSepStr", G(ComSepStr)},
      {"FixedCom1", G(FixedCom1)},
      {"FixedCom2", G(FixedCom2)},
      {"AutoGetFinderCom", G(AutoGetFinderCom)},
      {"AutoSetFinderCom", G(AutoSetFinderCom)},
      {"AutoUpdateCaption", G(AutoUpdateCaption)},
      {"Show3dGeom", G(Show3dGeom)},
      {"QuasiSym", G(QuasiSym)},
      {"QuasiMin", G(QuasiMin)},
      {"QuasiMax", G(QuasiMax)},
      {"QuasiConThresh", G(QuasiConThresh)},
      {"ShowQuasiRings", G(ShowQuasiRings)},
      {"ShowQuasiBlobs", G(ShowQuasiBlobs)},
      {"QuasiInvert", G(QuasiInvert)},
      {"StrandShowResults", G(StrandShowResults)},
      {"StrandShowUnits", G(StrandShowUnits)},
      {"StrandShowTitle", G(StrandShowTitle)},
      {"QuasiPixAvg", G(QuasiPixAvg)},
      {"ShowQuasiIdeal", G(ShowQuasiIdeal)},
      {"ImportCustomMenuName", G(ImportCustomMenuName)},
      {"SetZeroOmSCALA", G(SetZeroOmSCALA)},
      {"F1F4macros", G(F1F4macros)},
      {"StackMultiSampleImages", G(StackMultiSampleImages)},
      {"NumGridRoiCellsN", G(NumGridRoiCellsN)},
      {"NumGridRoiCellsM", G(NumGridRoiCellsM)},
      {"DisplayUnitCellAs", G(DisplayUnitCellAs)},
      {"KaryoStraighten", G(KaryoStraighten)},
      {"KaryoLabel", G(KaryoLabel)},
      {"KaryoRegSpacing", G(KaryoRegSpacing)},
      {"KaryoPairHomolog", G(KaryoPairHomolog)},
      {"KaryoOrderByLength", G(KaryoOrderByLength)},
      {"KaryoPerRow", G(KaryoPerRow)},
      {"KaryoScale", G(KaryoScale)},
      {"LowE", G(LowE)},
      {"HighE", G(HighE)},
      {"SurfE", G(SurfE)},
      {"LEEDIVmin", G(LEEDIVmin)},
      {"LEEDIVmax", G(LEEDIVmax)},
      {"LEEDIVstep", G(LEEDIVstep)},
      {"SpotRadiusFixed", G(SpotRadiusFixed)},
      {"IntegerOrderOnly", G(IntegerOrderOnly)},
      {"ExtractAllVisible", G(ExtractAllVisible)},
      {"DisplayAllSpots", G(DisplayAllSpots)},
      {"SpotsInSepFiles", G(SpotsInSepFiles)},
      {"OutputIVonly", G(OutputIVonly)},
      {"DisplayIVcurves", G(DisplayIVcurves)},
      {"Reconmatrix", G(Reconmatrix)},
      {"MaxIntegerOrder", G(MaxIntegerOrder)},
      {"SpotRadiusFixSize", G(SpotRadiusFixSize)},
      {"PlotLEEDwidth", G(PlotLEEDwidth)},
      {"PlotLEEDheight", G(PlotLEEDheight)},
      {"LEEDexpCreator", G(LEEDexpCreator)},
      {"MaxFracOrder", G(MaxFracOrder)},
      {"FixedSize", G(FixedSize)},
      {"BrowseWinAutoSize", G(BrowseWinAutoSize)},
      {"BrowseWnumZavo", G(BrowseWnumZavo)},
      {"BrowseHnumZavo", G(BrowseHnumZavo)},
      {"BrowseWinWidth", G(BrowseWinWidth)},
      {"BrowseWinHeight", G(BrowseWinHeight)},
      {"BrowseFixedSize", G(BrowseFixedSize)},
      {"BrowseLabelBelowImage", G(BrowseLabelBelowImage)},
      {"BrowseLabelComment", G(BrowseLabelComment)},
      {"IgnoreThumbnail", G(IgnoreThumbnail)},
      {"SetZeroJPK", G(SetZeroJPK)},
      {"LineFitOrder", G(LineFitOrder)},
      {"SeqGrabShutterClick", G(SeqGrabShutterClick)},
      {"SeqGrabOpenAfter", G(SeqGrabOpenAfter)},
      {"SeqGrabSize", G(SeqGrabSize)},
      {"SeqGrabFileType", G(SeqGrabFileType)},
      {"SeqGrabFixedTime", G(SeqGrabFixedTime)},
      {"SeqGrabFilePrefix", G(SeqGrabFilePrefix)},
      {"SeqGrabSuffixNum", G(SeqGrabSuffixNum)},
      {"SeqGrabAutoOpen", G(SeqGrabAutoOpen)},
      {"SeqGrabMouseClicks", G(SeqGrabMouseClicks)},
      {"SeqGrabFolderSpec", G(SeqGrabFolderSpec)},
      {"KestraTIFFin", G(KestraTIFFin)},
      {"KestraStackIn", G(KestraStackIn)},
      {"KestraTIFFout", G(KestraTIFFout)},
      {"KestraStackOut", G(KestraStackOut)},
      {"SouthUp", G(SouthUp)},
      {"EastUp", G(EastUp)},
      {"CircPolSuffix", G(CircPolSuffix)},
      {"NoPolSuffix", G(NoPolSuffix)},
      {"FlatSuffix", G(FlatSuffix)},
      {"NupSuffix", G(NupSuffix)},
      {"EupSuffix", G(EupSuffix)},
      {"SupSuffix", G(SupSuffix)},
      {"WupSuffix", G(WupSuffix)},
      {"AzimSuffix", G(AzimSuffix)},
      {"IncPolSuffix", G(IncPolSuffix)},
      {"IncAmpSuffix", G(IncAmpSuffix)},
      {"Chi2Suffix", G(Chi2Suffix)},
      {"DMaskSuffix", G(DMaskSuffix)},
      {"LogSuffix", G(LogSuffix)},
      {"Numrotimages", G(Numrotimages)},
      {"KestraImageScale", G(KestraImageScale)},
      {"KestraHistoAuto", G(KestraHistoAuto)},
      {"KestraHistoAutoLevel", G(KestraHistoAutoLevel)},
      {"KestraComment", G(KestraComment)},
      {"DOFweightedAvg", G(DOFweightedAvg)},
      {"CalibBarStyle", G(CalibBarStyle)},
      {"CalibBarCorn", G(CalibBarCorn)},
      {"CalibBarScale", G(CalibBarScale)},
      {"CalibBarLabel", G(CalibBarLabel)},
      {"SupprBarLabel", G(SupprBarLabel)},
      {"AutoDCBafterPS", G(AutoDCBafterPS)},
      {"ConvertRGBmode", G(ConvertRGBmode)},
      {"AstroSubDark", G(AstroSubDark)},
      {"AstroSkyGlow", G(AstroSkyGlow)},
      {"AstroScale", G(AstroScale)},
      {"AutoSelectStars", G(AutoSelectStars)},
      {"AstroSkyGlowFit", G(AstroSkyGlowFit)},
      {"AstroGamma", G(AstroGamma)},
      {"AstroCoAddMode", G(AstroCoAddMode)},
      {"AstroSaveTIFF", G(AstroSaveTIFF)},
      {"AstroSaveSpecify", G(AstroSaveSpecify)},
      {"AstroFixHotPix", G(AstroFixHotPix)},
      {"AstroDivFlat", G(AstroDivFlat)},
      {"AstroGreyFlat", G(AstroGreyFlat)},
      {"Astrogradient", G(Astrogradient)},
      {"AstroBatchLevels", G(AstroBatchLevels)},
      {"AstroOpenHalfSize", G(AstroOpenHalfSize)},
      {"AstroAlignUsingCC", G(AstroAlignUsingCC)},
      {"AstroSelectFirst", G(AstroSelectFirst)},
      {"AstroDeTrail", G(AstroDeTrail)},
      {"AstroCoAdd", G(AstroCoAdd)},
      {"AstroBins", G(AstroBins)},
      {"AstroSaveFolder", G(AstroSaveFolder)},
      {"AstroProcSuffix", G(AstroProcSuffix)},
      {"Astrored", G(Astrored)},
      {"Astroblue", G(Astroblue)},
      {"MinSizeCell", G(MinSizeCell)},
      {"MinSizeNucl", G(MinSizeNucl)},
      {"MinSizePtcl", G(MinSizePtcl)},
      {"MaxSizeCell", G(MaxSizeCell)},
      {"MaxSizeNucl", G(MaxSizeNucl)},
      {"MaxSizePtcl", G(MaxSizePtcl)},
      {"DlogThreshCell", G(DlogThreshCell)},
      {"DlogThreshNucl", G(DlogThreshNucl)},
      {"DlogThreshPtcl", G(DlogThreshPtcl)},
      {"CellStain", G(CellStain)},
      {"ExcludeNuclei", G(ExcludeNuclei)},
      {"CellsSavePICT", G(CellsSavePICT)},
      {"CellsIncEdges", G(CellsIncEdges)},
      {"Dozveto", G(Dozveto)},
      {"Docveto", G(Docveto)},
      {"Donvetol", G(Donvetol)},
      {"Donvetoh", G(Donvetoh)},
      {"Donpveto", G(Donpveto)},
      {"Dopveto", G(Dopveto)},
      {"Nvetololimit", G(Nvetololimit)},
      {"Nvetohilimit", G(Nvetohilimit)},
      {"Npambiguity", G(Npambiguity)},
      {"Useradjthrcell", G(Useradjthrcell)},
      {"Useradjthrnucl", G(Useradjthrnucl)},
      {"Useradjthrptcl", G(Useradjthrptcl)},
      {"CellsSaveTIFF", G(CellsSaveTIFF)},
      {"CellsGreyscale", G(CellsGreyscale)},
      {"CellsPreProc", G(CellsPreProc)},
      {"DoBlinkComparator", G(DoBlinkComparator)},
      {"CellsLoadFolder", G(CellsLoadFolder)},
      {"CellsSaveFolder", G(CellsSaveFolder)},
      {"ColourIndexCells", G(ColourIndexCells)},
      {"ColourIndexNucl", G(ColourIndexNucl)},
      {"ColourIndexPtcl", G(ColourIndexPtcl)},
      {"ColourIndexNorP", G(ColourIndexNorP)},
      {"SoundAttention", G(SoundAttention)},
      {"BackScanNanonis", G(BackScanNanonis)},
      {"SetZeroNanonis", G(SetZeroNanonis)},
      {"BrForwOmSCALA", G(BrForwOmSCALA)},
      {"OmFwdOpensBack", G(OmFwdOpensBack)},
      {"OmBackOpensFwd", G(OmBackOpensFwd)},
      {"AutoSetDefaultCT", G(AutoSetDefaultCT)},
      {"PresetScaleDefault", G(PresetScaleDefault)},
      {"AstroAlignOnStars", G(AstroAlignOnStars)},
      {"LFAarrestFrames", G(LFAarrestFrames)},
      {"FMSnumObj", G(FMSnumObj)},
      {"NumTiltImages", G(NumTiltImages)},
      {"NumEachTilt", G(NumEachTilt)},
      {"PreStackSuffix", G(PreStackSuffix)},
      {"KVPstackSuffix", G(KVPstackSuffix)},
      {"NumPincushionV", G(NumPincushionV)},
      {"AstroSpecConfig", G(AstroSpecConfig)},
      {"BrushHeight", G(Brushheight)},
      {"BrushWidth", G(BrushWidth)},
      {"SprayCanDiameter", G(SprayCanDiameter)},
      {"BinaryIterations", G(BinaryIterations)},
      {"BallRadius", G(BallRadius)},
      {"FasterBackgroundSubtraction", G(FasterBackgroundSubtraction)},
      {"BinaryCount", G(BinaryCount)},
      {"AutoResizeAfterLoad", G(Autoresizeafterload)},
      {"AutoReductionFactor", G(Autoreductionfactor)},
      {"AutoResizeLowLimit", G(Autoresizelowlimit)},
      {"AutoResizeHighLimit", G(Autoresizehighlimit)},
      {"AutoExpandFactor", G(Autoexpandfactor)},
      {"MultiImage", G(MultiImage)},
      {"MultiFails", G(MultiFails)},
      {"CustomImageData", G(CustomImageData)},
      {"Saveaswhat", G(Saveaswhat)},
      {"SetFileRes", G(SetFileRes)},
      {"AvoidRight", G(Avoidright)},
      {"AvoidBottom", G(Avoidbottom)},
      {"ErrorMaskThr", G(ErrorMaskThr)},
      {"DefectMaskThr", G(DefectMaskThr)},
      {"ScaleConvolutions", G(ScaleConvolutions)},
      {"SwitchLUTonSuspend", G(SwitchLUTonSuspend)},
      {"OscillatingMovies", G(OscillatingMovies)},
      {"UseGreyScaleHist", G(UseGreyScaleHist)},
      {"HistoMag", G(HistoMag)},
      {"BMCpixPerMicron", G(BMCpixPerMicron)},
      {"ShowProxyIcons", G(ShowProxyIcons)},
      {"TextCreator", Binding{nullptr, &takeCreator, &giveCreator}},
      {"Extracolors", Binding{nullptr, &takeExtracolors, &giveExtracolors}},
      {"Presetscale", Binding{nullptr, &takePresetscale, &givePresetscale}},
      {"dIdV", G(dIdV)},
      {"AutoUsePresetScale", G(AutoUsePresetScale)},
      {"SPMmanufac", G(SPMmanufac)},
      {"SIFdisplayAsV", G(SIFdisplayAsV)},
      {"CropAfterCalib", G(CropAfterCalib)},
      {"BrTopoOmSCALA", G(BrTopoOmSCALA)},
      {"ProfilePlotMin", G(ProfilePlotMin)},
      {"InvertPlots", G(InvertPlots)},
      {"UseRGBprofiles", G(UseRGBprofiles)},
      {"OutlineParticles", G(OutlineParticles)},
      {"APstopAtMax", G(APstopAtMax)},
      {"Dishisoptions", Binding{nullptr, &takeDishisoptions, &giveDishisoptions}},
      {"NorthUp", G(NorthUp)},
      {"WestUp", G(WestUp)},
      {"OpticalActivity", G(OpticalActivity)},
      {"TiltInterp", G(TiltInterp)},
      {"AddComToStack", G(AddComToStack)},
      {"SetMeanOfTilt", G(SetMeanOfTilt)},
      {"SmoothImagesForTilt", G(SmoothImagesForTilt)},
      {"ProcessTindex", G(ProcessTindex)},
      {"KestraUseCLUT", G(KestraUseCLUT)},
      {"KestraLoadFSpec", G(KestraLoadFSpec)},
      {"KestraSaveFSpec", G(KestraSaveFSpec)},
      {"KestraTimeFSpec", G(KestraTimeFSpec)},
      {"Kestrainputseq", G(Kestrainputseq)},
      {"KestraCamCalib", Binding{&KestraCamCalib, &takeLutfile, &giveLutfile}},
      {"Kestramtstage", Binding{&Kestramtstage, &takeLutfile, &giveLutfile}},
      {"KestraSinSqr", Binding{&KestraSinSqr, &takeLutfile, &giveLutfile}},
      {"KestraColour", Binding{&KestraColour, &takeLutfile, &giveLutfile}},
      {"ExFixedPrec", G(ExFixedPrec)},
      {"LineByLineFit", G(LineByLineFit)},
      {"QuadraticBgndSub", G(QuadraticBgndSub)},
      {"AutoStackSAM", G(AutoStackSAM)},
      {"SortNavServFiles", G(SortNavServFiles)},
      {"NavServAutoTranslate", G(NavServAutoTranslate)},
  };
  return m;
}

// Ranges beyond which a stored value would break the program; such a value
// keeps the setting's default.
// A conditional field outside its range is simply not taken.
struct Range {
  // Must equal the field's name in the table; checkRange finds the entry by it.
  std::string_view name;
  // Both ends belong to the range.
  double lo, hi;
  // Decides what a value outside the range means: true passes over it silently, false has it
  // reported among the rejected names.
  bool conditional;
};
// The limit of 6 for nExtraColors matches the six colours that the record and takeExtracolors
// hold. As an example of the two treatments, an UndoMax of 0 is rejected and named to the user,
// while a MaxMeasLong of 1000 is just not taken.
constexpr Range kRanges[] = {
    {"nExtraColors", 0, 6, false}, {"UndoMax", 1, 99, false},   {"BufferSize", 0, 2147483647.0, false},
    {"FieldWidth", 0, 20, false},  {"MaxMeasLong", 1001, 999999, true},
    {"BinaryCount", 1, 8, false},  {"SprayCanDiameter", 1, 1000, false}, {"BrushHeight", 1, 1000, false},
    {"BrushWidth", 1, 1000, false},
};

// Skip and Reject both leave the setting as it is; only Reject puts the field's name on the list.
enum class Check { Take, Skip, Reject };
// Tests a field's bytes against the range table before its take function runs. Fields without a
// range get Take, which still leaves them to the tests of their own take function.
Check checkRange(const Preffield& f, const UInt8* src) {
  for (const Range& r : kRanges) {
    if (r.name != f.name) continue;
    double d;
    // A number that cannot be read, such as a NaN, is treated like one outside the range.
    if (readNumber(src, f, d) && d >= r.lo && d <= r.hi) return Check::Take;
    return r.conditional ? Check::Skip : Check::Reject;
  }
  return Check::Take;
}

// Fields with rules of their own, taken after the plain ones.
bool isWindowPosition(SInt16 offset) { return (offset >= 267 && offset <= 297) || offset == 395 || offset == 397; }
// The display precision goes out from the x precision and comes back as the
// general precision, which the program does not hold yet.
constexpr SInt16 kPrecisionOffset = 152;
// The subtraction gain and offset, taken only when a gain was set.
bool isMathField(SInt16 offset) { return offset == 299 || offset == 303; }
// The look-up table's mode at 16 and the colour table fields from 237 to 245 describe the current
// picture, not a setting. Loading applies them at the very end, and saving takes them from Info.
bool isActiveImageField(SInt16 offset) { return offset == 16 || (offset >= 237 && offset <= 245); }

// The bytes of the last record read: settings the program does not hold
// yet go back into the file as they came.
std::array<UInt8, kPrefsRecordSize>& keptRecord() {
  // Zero until a record is accepted. Makeprefsrecord looks for the signature at its start to tell
  // whether there is anything to carry over.
  static std::array<UInt8, kPrefsRecordSize> r{};
  return r;
}

// The length a record of a version needs to hold every group it claims.
SInt32 neededLength(SInt16 version) {
  // Takes the furthest end among the fields that the version includes. Version 142 needs 246
  // bytes, because its last field, InvertedColorTable, is one byte at offset 245. Fields marked
  // kNotread do not count, so their absence does not make a file too short.
  SInt32 n = 8;
  for (const Preffield& f : kFields)
    if (f.from != kNotread && f.from <= version) n = std::max<SInt32>(n, f.offset + f.size);
  return n;
}

}  // namespace

// Looks up a setting's current value by name, ignoring case, for callers that know a setting only
// by its name. It reads the global and not the kept record, so changes made since the load are
// seen. False means an unknown name or a setting without a readable form, and out then has kind
// None.
bool Prefsettingvalue(std::string_view name, Prefvalue& out) {
  out = Prefvalue{};
  // The map is ordered by exact spelling, so a lookup that ignores case has to walk through it.
  const auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The characters are made unsigned first, because tolower is undefined for negative values
    // other than EOF, and a plain char may be negative.
    for (size_t k = 0; k < a.size(); ++k)
      if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
    return true;
  };
  for (const auto& [key, b] : bindings()) {
    // Settings with functions of their own have no address or no peek; they are passed over, and
    // the search ends with false.
    if (!same(key, name) || !b.p || !b.peek) continue;
    b.peek(b.p, out);
    return out.kind != Prefvalue::None;
  }
  return false;
}

// Unlike Prefsettingvalue, this needs the exact spelling. It also answers true for fields that
// have no readable value, such as Extracolors.
bool Prefsfieldbound(std::string_view name) { return bindings().count(name) != 0; }

// Offers the private field table to other code as a vector, copied once on the first call; the
// reference stays valid while the program runs.
const std::vector<Preffield>& Preffields() {
  static const std::vector<Preffield> v(std::begin(kFields), std::end(kFields));
  return v;
}

// Takes a whole record into the settings. Signature and length are checked before the first global
// is touched, so a record that fails leaves every setting as it was. After that single bad fields
// are merely listed in rejected, and the rest are still taken. The loop must come before the rules
// below it, since these correct or derive from what the loop has set.
Prefsoutcome Applyprefsrecord(const UInt8* bytes, size_t size) {
  Prefsoutcome out;
  if (!bytes || size == 0) return out;
  // An overlong record is still read; the bytes past the known size are ignored, and the flag
  // tells the caller.
  out.toolong = size > size_t(kPrefsRecordSize);
  size = std::min(size, size_t(kPrefsRecordSize));
  // Six bytes are the four of the signature and the two of the version, the least needed to judge
  // a record.
  if (size < 6 || std::memcmp(bytes, "ORVN", 4) != 0) {
    out.status = Prefsstatus::Badsignature;
    return out;
  }
  // A zeroed copy of full size lets the code below read at any known offset, even when the file is
  // an older and shorter one.
  std::array<UInt8, kPrefsRecordSize> rec{};
  std::memcpy(rec.data(), bytes, size);
  // A version above the program's own is lowered to it, so a newer file is read for the fields
  // this table knows.
  out.version = std::min<SInt16>(get<SInt16>(rec.data() + 4), kPrefsVersion);
  // A file cut short: the groups its version claims are not all there, and
  // zeros would stand in for them.
  if (SInt32(size) < neededLength(out.version)) {
    // A record that claims version 142 but has 245 bytes ends here, one byte short of the 246 that
    // its fields need.
    out.status = Prefsstatus::Truncated;
    return out;
  }
  // This goes by the length and not by the version number: any record shorter than the full size
  // counts as older.
  out.olderversion = size < size_t(kPrefsRecordSize);
  out.status = Prefsstatus::Taken;
  // Stored only once the record has passed the checks, so a refused file does not displace the
  // bytes kept from an earlier good one.
  keptRecord() = rec;
  const UInt8* r = rec.data();
  const auto& bound = bindings();
  // Byte 266 is SaveWindowPos, which came in with version 152. In other cases the position fields
  // say nothing useful, and the program's own positions stay.
  const bool windows = out.version >= 152 && r[266] == 1;
  for (const Preffield& f : kFields) {
    // Left out are fields that are not read back, fields newer than the record, where only filler
    // zeros stand, and unnamed places.
    if (f.from == kNotread || f.from > out.version || !*f.name) continue;
    // These have rules of their own further down and must not be set by the plain take functions
    // first.
    if (isActiveImageField(f.offset) || f.offset == kPrecisionOffset || isMathField(f.offset)) continue;
    if (isWindowPosition(f.offset) && !windows) continue;
    const auto it = bound.find(f.name);
    // No setting holds this field; its bytes are already in keptRecord and go back on the next
    // save.
    if (it == bound.end()) continue;
    const UInt8* src = r + f.offset;
    const Check c = checkRange(f, src);
    if (c == Check::Skip) continue;
    // After a Reject the take function is not called, since the first half of the condition
    // already decides. Either way the setting keeps its value and the name is noted.
    if (c == Check::Reject || !it->second.take(it->second.p, src, f)) out.rejected.emplace_back(f.name);
  }
  // The rules of single fields.
  CurrentSize = std::clamp<SInt16>(CurrentSize, 5, 255);
  // Clamped and not ranged in kRanges, so a value outside 1 to 2 moves to the nearer end and is
  // not reported.
  HistoMag = std::clamp<SInt16>(HistoMag, 1, 2);
  // Earlier preferences hold the 0 of a factor nothing could set.
  if (AstroBins == 0) AstroBins = 2;
  // The spray can works from these derived values, which have to follow each change of the
  // diameter. A diameter of 25 gives the radius 12, as the half is dropped, and the square 144.
  Spraycanradius = SInt16(SprayCanDiameter / 2);
  // Held in 32 bits because the largest diameter allowed, 1000, gives 500 x 500 = 250000, more
  // than 16 bits can hold.
  Spraycanradius2 = SInt32(Spraycanradius) * Spraycanradius;
  // A count of 4 gives a threshold of 4 x 255 = 1020. BinaryCount belongs to the group of version
  // 142, so older records leave the threshold alone.
  if (out.version >= 142) Binarythreshold = SInt16(BinaryCount * 255);
  if (windows) {
    // The height is judged from the record's own numbers, top at 287 and bottom at 291.
    const SInt16 top = get<SInt16>(r + 287), bottom = get<SInt16>(r + 291);
    // A window 9 or fewer units high could hardly be used, so it gets 50 instead: a top of 100
    // with a bottom of 105 gives a bottom of 150. The width is treated the same way below.
    ResultsBot = bottom - top > 9 ? bottom : SInt16(ResultsTop + 50);
    if (ResultsRight - ResultsLeft <= 9) ResultsRight = SInt16(ResultsLeft + 50);
  }
  // The loop passed this offset over, so the general precision is read straight from the record
  // here. The fixed precision further down may still replace it.
  Precision = get<SInt16>(r + kPrecisionOffset);
  // Fewer than 1000 measurements are raised to 1000, whatever the file says.
  if (MaxMeasurements <= 999) MaxMeasurements = 1000;
  // The 16-bit field supplies the limit first, which undoes what the loop may have put into
  // MaxMeasLong. That is why the 32-bit field is read from the record again below.
  MaxMeasLong = MaxMeasurements;
  if (out.version >= 185) {
    const SInt32 n = get<SInt32>(r + 5527);
    // The same bounds as in kRanges, 1001 to 999999. A number outside them leaves the limit that
    // came from MaxMeasurements.
    if (n > 1000 && n < 1000000) MaxMeasLong = n;
  }
  if (out.version >= 156) {
    const float gain = get<float>(r + 299);
    // A gain of 0 means that none was stored, and the offset is then ignored as well, because the
    // two only make sense together. The working copies Mathgain and Mathoffset are set along with
    // the settings.
    if (gain != 0.0f && std::isfinite(gain)) {
      MathSubGain = Mathgain = gain;
      MathSubOffset = Mathoffset = get<SInt32>(r + 303);
    }
  }
  // With a fixed precision, the general value applies to all three axes and a negative one counts
  // as 0. This has to run after Precision was read above.
  if (out.version >= 174 && Fixedprec) {
    Precision = std::max<SInt16>(Precision, 0);
    Precx = Precy = Precz = Precision;
  }
  // Only 3 and 4 are possible afterwards; a 0 from the file becomes 3 and a 9 becomes 4.
  if (out.version >= 194) NumPincushionV = std::clamp<SInt16>(NumPincushionV, 3, 4);
  // The number of the program that wrote the record, shown later by Readpreferences; 0 stands for
  // records from before the field existed.
  if (out.version >= 157) Prefsorvvernum = get<SInt16>(r + 347);
  else Prefsorvvernum = 0;
  // Copied from the setting and not from the record, so a rejected UndoMax passes on the value
  // that stayed in force.
  if (out.version >= 169) Undoprefs = UndoMax;
  // The stored colours are applied to the current picture only if the record has them, no grey map
  // is ready, the stored mode is 0, a colour table was named and there is a picture to receive
  // them.
  if (out.version >= 142 && !GrayMapReady && get<SInt32>(r + 16) == 0 && get<SInt32>(r + 237) != 0 && Info) {
    const SInt32 table = get<SInt32>(r + 237);
    Info->ColorTableID = table;
    // The start is brought into 0 to 255, the range of table indices.
    Info->LutStart = std::clamp<SInt32>(get<SInt16>(r + 241), 0, 255);
    // The lower bound is the start just set, so the end cannot fall before it: a start of 200 with
    // an end of 50 gives 200 for both.
    Info->LutEnd = std::clamp<SInt32>(get<SInt16>(r + 243), Info->LutStart, 255);
    Info->InvertedColorTable = r[245] != 0;
    Info->LutMode = 0;
  }
  return out;
}

// The form used for saving, with the fields that no setting holds carried over from the last
// record read.
std::vector<UInt8> Makeprefsrecord() { return Makeprefsrecord(true); }

// Builds a full record from the settings. The loop fills the fields from their bindings, and the
// steps after it overwrite fields whose true source is a window, the picture or a constant, so
// their order matters. With keptBytes false nothing comes from keptRecord, and places that no step
// writes show kNotheldbyte; the preset and look-up-table fields still use the bytes they keep
// themselves.
std::vector<UInt8> Makeprefsrecord(bool keptBytes) {
  std::vector<UInt8> rec(kPrefsRecordSize, keptBytes ? 0 : kNotheldbyte);
  UInt8* r = rec.data();
  const auto& kept = keptRecord();
  const auto& bound = bindings();
  std::memcpy(r, "ORVN", 4);
  put(r + 4, kPrefsVersion);
  for (const Preffield& f : kFields) {
    UInt8* dst = r + f.offset;
    // The capacity comes from the table, so even an unnamed string place gets a proper header.
    if (f.kind == Prefkind::String) put(dst, SInt32(f.capacity));
    // The picture's fields are written from Info further down. Window positions keep the filler
    // when the user does not want them saved, and loading then ignores them because byte 266 is 0.
    if (isActiveImageField(f.offset) || (isWindowPosition(f.offset) && !SaveWindowPos)) continue;
    const auto it = *f.name ? bound.find(f.name) : bound.end();
    // A field with a setting is written from it. A named field without one is copied from the kept
    // record, but only if that record starts with the signature; otherwise no record was accepted
    // yet and the filler stays.
    if (it != bound.end()) it->second.give(it->second.p, dst, f);
    else if (keptBytes && *f.name && std::memcmp(kept.data(), "ORVN", 4) == 0)
      std::memcpy(dst, kept.data() + f.offset, size_t(f.size));
    // Copying a kept field also brings its old capacity word along, so the table's capacity is
    // written once more.
    if (f.kind == Prefkind::String) put(dst, SInt32(f.capacity));
  }
  // The loop has written the stored positions already; where a window is open its present place is
  // the better source. This is why the block comes after the loop.
  if (SaveWindowPos) {
    // Where the windows stand now; a window that is not open gives zeros.
    auto content = [](WindowPtr w) {
      Rect b{};
      if (w) GetWindowBounds(w, kWindowContentRgn, &b);
      return b;
    };
    // Writes four bytes, top first and then left, which is the order of pairs such as Ctop and
    // Cleft in the table.
    auto topLeft = [&](size_t at, WindowPtr w) {
      const Rect b = content(w);
      put(r + at, b.top);
      put(r + at + 2, b.left);
    };
    // Writes eight bytes in the order top, left, bottom, right, matching the fields from Rtop to
    // Rright and from ResultsTop to ResultsRight.
    auto whole = [&](size_t at, const Rect& b) {
      put(r + at, b.top);
      put(r + at + 2, b.left);
      put(r + at + 4, b.bottom);
      put(r + at + 6, b.right);
    };
    topLeft(267, Lutwindow);
    topLeft(271, Toolwindow);
    topLeft(275, Mapwindow);
    whole(279, content(Infowindow));
    // A closed results window must not wipe out its stored frame with zeros, so the frame in the
    // settings is used.
    whole(287, Resultswindow ? content(Resultswindow) : Rect{ResultsTop, ResultsLeft, ResultsBot, ResultsRight});
    // With a picture open, its window supplies the base position for pictures; with none, the
    // stored base goes back unchanged.
    if (Npics > 0 && Info && Info->Wptr) topLeft(295, Info->Wptr);
    else {
      put(r + 295, Picbasetop);
      put(r + 297, Picbaseleft);
    }
  }
  // The places at 20 and 22 have no names in the table, so the loop leaves them as filler and they
  // get constants here. They are not read back.
  put(r + 20, SInt16(30));
  put(r + 22, SInt16(10));
  // Replaces the number that the loop carried over from the last record, so the file names the
  // program that writes it now.
  put(r + 347, SInt16(kOrvaneVersionNumber));
  // Overwrites what the loop stored for precX, so a negative precision goes out as 0.
  put(r + kPrecisionOffset, std::max<SInt16>(Precx, 0));
  // With no picture these fields stay as filler. In a saved record that is 0, and a colour table
  // of 0 makes the next load leave the picture's colours alone.
  if (Info) {
    put(r + 16, Info->LutMode);
    put(r + 237, Info->ColorTableID);
    put(r + 241, SInt16(Info->LutStart));
    put(r + 243, SInt16(Info->LutEnd));
    r[245] = Info->InvertedColorTable ? 1 : 0;
  }
  return rec;
}

// ---------------------------------------------------------------- the file
namespace {

constexpr OSType kPrefsFileType = FOUR_CHAR("pref");

// Shown for each outcome other than Taken, be it a wrong signature or a record that is too short
// for its version.
const char* const kCorruptMessage =
    "The \"Orvane iPrefs\" file in the Preferences folder is corrupt. Please delete it and try again.";

// The line naming the fields whose values were not taken; kept until the
// session log is there to take it.
Str255 pendingNote;

// Turns the rejected names into one log line and tries to log it at once. For UndoMax and
// FieldWidth the line reads "+Prefs values not taken: UndoMax, FieldWidth". An empty list leaves
// an earlier waiting note alone.
void noteRejected(const std::vector<std::string>& names) {
  if (names.empty()) return;
  // A detail line: the names may be longer than the event column.
  std::string line = "+Prefs values not taken:";
  for (size_t i = 0; i < names.size(); ++i) line += (i ? ", " : " ") + names[i];
  pendingNote = Str255(line);
  Logpendingprefsnote();
}

}  // namespace

// Hands the waiting note to the session log if both exist, and otherwise does nothing. It can be
// called at any time, and has to be called once the log is open so that notes from an early load
// get through.
void Logpendingprefsnote() {
  if (pendingNote.empty() || !SessionLogInfo) return;
  Sessionlog(pendingNote);
  // Emptied after logging, so a later call does not log the same line twice.
  pendingNote = Str255();
}

// Works out where the user's preferences file belongs and stores the result in PrefsFSpec, which
// loading and saving share. createFolder says whether a missing preferences folder may be made on
// the way.
OSErr Makeprefsfspec(bool createFolder) {
  SInt16 vRef;
  SInt32 dirID;
  OSErr e = FindFolder(kOnSystemDisk, kPreferencesFolderType, createFolder, &vRef, &dirID);
  if (e != noErr) return e;
  e = FSMakeFSSpec(vRef, dirID, Str255(kPrefsFileName), &PrefsFSpec);
  // fnfErr means that the place is valid but holds no file yet. The spec is filled in all the same
  // and serves to create the file, so this counts as success.
  return e == fnfErr ? noErr : e;
}

namespace {

// Why a preferences file that is there cannot be read; empty when there is
// no such item (a dangling link counts as there: the user made it).
std::string unreadablePrefs(OSErr e) {
  // The reasons are tested from the outside in: first whether there is an item at all, then what
  // kind it is, and only then the error e that opening it gave.
  const std::string path = FSSpecToPath(PrefsFSpec);
  struct stat lst, st;
  // lstat looks at the item itself and does not follow a link, so it fails only when there is
  // nothing to examine. The empty answer lets Getsettings go on to create a new file.
  if (path.empty() || lstat(path.c_str(), &lst) != 0) return {};
  // stat follows the link. If it fails after lstat succeeded, the item is most likely a link whose
  // target is gone.
  if (stat(path.c_str(), &st) != 0) return "it is a link to a file that is not there";
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (!S_ISREG(st.st_mode)) return "it is not a file";
  // Reached only for an ordinary file, where a refusal to open is about its permissions.
  if (e == permErr) return "there is no permission to read it";
  return "error " + std::to_string(e);
}

}  // namespace

// Loads the user's own preferences file, with three ways out: a file that opens is read, one that
// exists but cannot be opened is reported and left alone, and a missing one is created from the
// settings in force.
void Getsettings() {
  // The folder is not created just for looking; Savesettings does that when something has to be
  // written.
  OSErr e = Makeprefsfspec(false);
  SInt16 ref = 0;
  if (e == noErr) e = FSpOpenDF(&PrefsFSpec, fsRdPerm, &ref);
  // An empty name means that the place itself could not be worked out, so there is no path to
  // examine.
  if (e != noErr && !PrefsFSpec.name.empty()) {
    // A file the user has but the program cannot read is theirs to mend:
    // the program runs on its built-in settings and never overwrites it.
    const std::string why = unreadablePrefs(e);
    if (!why.empty()) {
      Putmessage(Str255("The preferences file \"Orvane iPrefs\" cannot be read (" + why +
                        "). The built-in settings are used, and the file is left as it is."));
      // Leaving here is what protects the file, as the code below would write a new one over it.
      return;
    }
  }
  if (e != noErr) {
    Putmessage(
        "The 'Orvane iPrefs' file was not found in your user preferences folder.\rA new file with the built-in "
        "settings will be created.");
    // No file was read, so the settings as they stand are what the new file receives.
    Savesettings();
    return;
  }
  // The open file passes to Readpreferences, which closes it.
  Getpreferences(ref);
}

void Getpreferences(SInt16 refNum) {
  // False because this is the user's own file: an older record is brought up to date without a
  // question. The read has to come first, since the lines below depend on the AstroSpecConfig it
  // loads.
  Readpreferences(refNum, false);
  // The spectroscope configurations of the D7100 need its response curve.
  if (const Specconfiguration* c = Specconfigurationfor(AstroSpecConfig); c && c->d7100) Loadd7100responsecurve();
  Setspecpixpernanofromconfig();
}

// Takes settings from a file the user opened as a document. The running program changes at once,
// but the user's own preferences file is replaced only after a question, which the true passed
// below asks for.
void Openprefsfile(const FSSpec& spec) {
  SInt16 ref = 0;
  // The result goes to the global Err, so after the silent return below the reason can still be
  // found there.
  Err = FSpOpenDF(&spec, fsRdPerm, &ref);
  if (Err != noErr) return;
  Readpreferences(ref, true);
  Showmessage(Str255("Prefs: \"") + Str255(spec.name) + "\"");
  // The colours have already been loaded into memory; this brings the open window into line with
  // them.
  if (nExtraColors > 0) Redrawlutwindow();
  if (InvertPixelValues) Invertgraylevels();
}

// Reads an open preferences file, applies it and, if needed, saves the upgraded record. It takes
// over refNum and closes it whatever happens, so the caller must not use it again. Failures are
// reported here and leave the settings unchanged, which is why nothing is returned.
void Readpreferences(SInt16 refNum, bool askBeforeUpgrade) {
  // Cleared first, so a flag left from an earlier file cannot cause a save at the end.
  Prefsupdated = false;
  SInt32 length = 0;
  OSErr e = GetEOF(refNum, &length);
  if (e == noErr && length > kPrefsRecordSize) {
    Putcaution("The \"Orvane iPrefs\" file in the Preferences folder is larger than expected. Proceed with caution.");
    // Only the known part is read. Applyprefsrecord would ignore the rest as well, but this way an
    // oversized file does not fix the size of the buffer.
    length = kPrefsRecordSize;
  }
  std::vector<UInt8> bytes(size_t(std::max<SInt32>(length, 0)));
  SInt32 count = length;
  if (e == noErr && count > 0) e = FSRead(refNum, &count, bytes.data());
  // Closed before the error is looked at, so the early returns below leave no file open.
  FSClose(refNum);
  if (e != noErr) {
    Putmessage(Str255("Error reading preferences from file \"Orvane iPrefs\". (") + std::to_string(e).c_str() + ")");
    return;
  }
  // FSRead sets count to the bytes it delivered; the buffer is cut to that, so its unused zeros do
  // not pass for file contents in the length check.
  bytes.resize(size_t(std::max<SInt32>(count, 0)));
  const Prefsoutcome got = Applyprefsrecord(bytes.data(), bytes.size());
  if (got.status != Prefsstatus::Taken) {
    // The file stays as it is; the settings keep their values.
    Putmessage(kCorruptMessage);
    return;
  }
  // While the settings dialog is open the user is told how to update the file; otherwise the flag
  // leads to a save at the end.
  if (got.olderversion) {
    if (Prefsdlog)
      Putcaution(
          "The preferences file was saved by an earlier version of Orvane. \rClick on \"Save Prefs File\" to update it.");
    else
      Prefsupdated = true;
  }
  noteRejected(got.rejected);
  // Without this window the version line is neither shown nor logged.
  if (Infowindow) {
    const SInt16 n = Prefsorvvernum;
    char text[32];
    // The digit after the dash is the tens digit for record versions above 192 and the last digit
    // for older ones. A stored number of 12345 prints as 1.23 and then -4, or -5 for an older
    // record. The sign is dropped so that a negative number does not print two dashes.
    const int digit = got.version > 192 ? (n / 10) % 10 : n % 10;
    std::snprintf(text, sizeof text, "Prefs v%4.2f-%d", n / 10000.0, std::abs(digit));
    Showmessage(text);
    Sessionlog(Str255("Load ") + text);
  }
  // The smallest buffer allowed is 65536 bytes, so a stored 0 is raised to that.
  if (BufferSize <= 65535) BufferSize = 65536;
  // Three buffers of this size have to fit into free memory, or the size becomes a quarter of it:
  // with 12000000 bytes free, 5000000 would need 15000000 and is cut to 3000000. The factor 3.0
  // makes the product a double, as a large BufferSize would overflow 32 bits.
  if (3.0 * BufferSize > double(Getfreemem())) BufferSize = Getfreemem() / 4;
  Updatefitellipse();
  Initpresetmenuitems();
  // A file opened as a document only replaces the user's own preferences
  // file when the user says so.
  if (Prefsupdated && askBeforeUpgrade &&
      Putmessagewithcancel("The preferences file was saved by an earlier version of Orvane. \rSave these settings as "
                           "your preferences now?") != 1)
    Prefsupdated = false;
  // The save goes to the user's file in PrefsFSpec, whichever file was read. It comes last, so the
  // corrected buffer size is saved too.
  if (Prefsupdated) Savesettings();
}

// Writes the current settings to the user's preferences file, working out its place first if no
// earlier call has done so. Errors are reported to the user and not returned.
void Savesettings() {
  if (PrefsFSpec.name.empty() && Makeprefsfspec(true) != noErr) {
    Putmessage("Error creating settings file.");
    return;
  }
  // The folder may be missing on a first run.
  SInt16 vRef;
  SInt32 dirID;
  // The result is not needed: if the folder cannot be made, the write below fails and reports it.
  FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &vRef, &dirID);
  const std::vector<UInt8> rec = Makeprefsrecord();
  // The string is built from both ends of the record, so the zero bytes inside it are kept;
  // building it from a character pointer would stop at the first one.
  const OSErr e = Writereplacing(PrefsFSpec, std::string(rec.begin(), rec.end()), Vireziz, kPrefsFileType);
  if (e != noErr) Putmessage("Error creating settings file.");
}
