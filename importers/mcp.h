// IPE MCP detector images (format code 42, files ending ".IPE"): 256 x 256
// counts written as 8-character hexadecimal fields after a short text
// header, shown with the counts 0 to 31 spread over the whole grey range.
#pragma once
#include "platform/types.h"

// The count of one 8-character field: hexadecimal digits of either case,
// every other character skipped; the low 8 bits are the pixel.
UInt8 Ipefieldvalue(const UInt8* field);

bool Openipeimage();
