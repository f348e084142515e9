// Stellar spectra: the spectroscope camera configuration (pixels per
// nanometre), the extraction of a calibrated spectrum from a colour frame
// that shows a star beside its dispersed spectrum, and the check of the
// wavelength scale against known absorption lines under the mouse.
#pragma once
#include <vector>

#include "platform/pstring.h"
#include "platform/types.h"

// The configurations of the Spectroscope Camera submenu, by item; `code` is
// what the preferences keep of the choice (AstroSpecConfig), whatever the
// item's place in the menu. 0 pixels per nm means the item sets none (User
// Defined asks).
struct Specconfiguration {
  SInt16 code;
  SInt16 item;
  const char* name;
  double pixpernano;
  bool d7100;  // the Nikon D7100's, which need its response curve
};
// By the stored code, and by the item; nil for neither.
const Specconfiguration* Specconfigurationfor(SInt16 code);
const Specconfiguration* Specconfigurationofitem(SInt16 item);

// Chooses the configuration of the item; User Defined asks for the value.
void Speccameraconfig(SInt16 item);
// After the preferences are read: the dispersion of the stored configuration.
void Setspecpixpernanofromconfig();
// The menu item: the extraction, or with Option the calibration check.
void Extractorcheckspectrum();
void Extractspectrum();
void Checkspectrumcalib();

// What the calibration check shows, as it last showed it: the mouse and its
// wavelength, the absorption line (profile sample, 0 when none) and its
// wavelength, the reference line's label and wavelength (0 when none) and
// the dispersion that would put the line on it.
struct Speccheckstate {
  SInt32 mousex = 0;
  double mousenm = 0;
  double line = 0;
  double linenm = 0;
  Str31 label;
  double refnm = 0;
  double dispersion = 0;
};
inline Speccheckstate Speccheck;

// ---- the steps, on plain arrays
// Colour weights of spectrum column x (0 .. 1500, 400 + 0.2 x nm).
void Wavelengthcolour(SInt32 x, double& r, double& g, double& b);
// The star centre of a profile (samples 0 .. count - 1); peakTooFar when
// the brightest sample lies beyond sample 200; peakAt, when given, gets the
// brightest sample.
SInt32 Locatestar(const single* profile, SInt32 count, bool& peakTooFar, SInt32* peakAt = nullptr);
// Adds profile into sum with its star centre moved to sample 50.
void Addprofile(const single* profile, SInt32 count, SInt32 centre, std::vector<single>& sum);
// Subtracts the straight line through the means around 350 and 725 nm.
void Subtractprofilebackground(std::vector<single>& u, SInt32 count, double P);
// The visible spectrum (1,501 values, 400 to 700 nm) and its colour rows.
void Makespectrumrows(const std::vector<single>& u, SInt32 count, double P, std::vector<single>& visible,
                      std::vector<UInt8> (&rows)[3]);
// The refined position of the absorption line nearest sample s, 0 when none.
double Findabsorptionline(const std::vector<single>& u, SInt32 count, SInt32 s);
struct Referenceline {
  const char* label;
  double nm;  // 0: none
};
Referenceline Referencelinefor(SInt32 nm);
// The base name of the result files from an image title.
Str255 Spectrumbasename(const Str255& title);
