// Placeholder until the colour-bar charts land.
#include "mtable.h"

void cbarpgm() {}
void cbarpgm2() {}
