// Philips XL scanning electron microscope files (format 35): four
// interleaved quarter blocks behind a binary header.
#pragma once

bool Openphilipsimage();
