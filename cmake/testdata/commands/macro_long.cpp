// Registers a macro word of sixteen letters, cellcountinglong.
ORVANE_MACRO_COMMAND(cellcountinglong, Longmacro);
