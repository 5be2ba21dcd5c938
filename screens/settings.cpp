/*
 * Defines gSettings, the settings object that the screens and start-up share.
 */
#include "render/settings.h"

Settings gSettings;
