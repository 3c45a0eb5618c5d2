#include "package/package.h"
