#include "fixedclock.h"
#include "scriptedprompts.h"
