#include "services/on_moregames_click.h"

// Nothing to build: the behaviour carries no fields and no operations.
