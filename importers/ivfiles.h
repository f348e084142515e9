// Files holding one current-voltage spectrum: the binary ".IV" spectra of
// WA Technology tunnelling microscopes and the ".CUR" text spectra of DME
// software. Each opens as an I-V plot turned into an image window (image
// class 11) titled with the file name, after the spectroscopy options.
#pragma once
#include "platform/files/files.h"

constexpr SInt32 kIvmaxpoints = 1024;

// Both true when the image window was made; a refused file has said why.
bool Openwatechivspec(const FSSpec& file);
bool Opendmespectrum(const FSSpec& file);
// Chooses the reader by the name's ending; false when neither fits.
bool Isivspectrumfile(const FSSpec& file);
bool Openivspectrumfile(const FSSpec& file);
