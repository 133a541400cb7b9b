#include "services/on_facebook_click.h"

// Nothing to build: the behaviour carries no fields and no operations.
