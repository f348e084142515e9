// A registration in a header.
#pragma once
ORVANE_COMMAND(Menu::Tools, Item::Count, countRoutine);
