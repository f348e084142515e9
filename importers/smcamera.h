// SM camera pictures (format code 21): a big-endian header with the size
// at 524 and 532, then 8-bit pixels from byte 548, top row first.
#pragma once

bool Opensmcamerapic();
