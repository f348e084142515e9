// Registers sharpen, a word from MOREWORDS, the second list in macrowords.h.
ORVANE_MACRO_COMMAND(sharpen, Sharpenmacro);
