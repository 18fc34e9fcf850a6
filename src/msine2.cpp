// Placeholder until the point-plotted Lissajous figure lands.
#include "mtable.h"

void sine2() {}
