#include "services/on_twitter_click.h"

// Nothing to build: the behaviour carries no fields and no operations.
