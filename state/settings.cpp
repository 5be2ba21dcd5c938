/*
 * Defines the shared settings, whose numbers are 0 until something sets them.
 */
#include "state/settings.h"

Settings gSettings;
