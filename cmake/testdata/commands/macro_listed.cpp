// Registers measure, a word that also stands in macrowords.h under WORDS.
ORVANE_MACRO_COMMAND(measure, Measuremacro);
