// A word list in the form of macro/codes.h.
#define WORDS(X) \
  X(measure, Measure, 1) \
  X(getpixel, Getpixel, 2)
