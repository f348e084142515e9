// Registers Cellcountmacro for the macro word cellcount.
ORVANE_MACRO_COMMAND(cellcount, Cellcountmacro);
