#include "services/analytics_code.h"

// Nothing to build: the behaviour carries no fields and no operations.
