// Word lists in the form of macro/codes.h.
#define WORDS(X) \
  X(measure, Measure, 1) \
  X(getpixel, Getpixel, 2)

#define MOREWORDS(X) \
  X(smooth, Smooth, 3) \
  X(sharpen, Sharpen, 4) \
  X(dither, Dither, 5)
