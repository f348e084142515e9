// The older Omicron scanning-probe files (format 2).
#pragma once

bool Openomicronimage();
