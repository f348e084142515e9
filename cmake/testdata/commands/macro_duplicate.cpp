// Registers Othermacro for cellcount, the word macro.cpp gives to Cellcountmacro.
ORVANE_MACRO_COMMAND(cellcount, Othermacro);
