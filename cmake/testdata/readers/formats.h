// The format codes by name, in the form of the descriptor table's header.
enum Formatcode : SInt32 {
  kFormatNone = 0,
  kFormatBurleigh = 3,
  kFormatNanoscope3 = 9,
  kFormatKvpcam = 63,
  kFormatAgilent = 74,
};

constexpr SInt32 kFormatCodes = 76;  // 0 .. 75
