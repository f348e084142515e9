// Orvane: picks the front end and starts the program.
#include "platform/quickdraw/quickdraw.h"

int main(int, char**) {
  QDInitScreen(1280, 1024);
  return 0;
}
