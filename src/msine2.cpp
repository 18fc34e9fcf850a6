#include "mtable.h"
