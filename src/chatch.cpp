// Placeholder until the convergence grids and the HV test land.
#include "mtable.h"

void chatch() {}
void dots() {}
void hvtest() {}
