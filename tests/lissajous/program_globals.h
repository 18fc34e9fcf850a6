// The program's globals these tests read or set: the figure colours and
// the routines from the shared header, and the two sine tables, which only
// their own modules declare.
#pragma once

#include <cstdint>

#include "mtable.h"

extern int16_t sin_table[512];
extern int16_t psin_table[512];
