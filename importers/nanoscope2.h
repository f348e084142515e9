// The older Digital Instruments formats: NanoScope II image files (format
// code 8: a short "key=value" header and one square image at byte 2,048)
// and the files of the NanoScope demonstration software (format code 49:
// one or two square images after a 40,960-byte block, their size following
// from the file's).
#pragma once
#include "platform/types.h"

bool Opendignano2image();
bool Opendignanodemoimage();
