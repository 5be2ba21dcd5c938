#include "screens/settings.h"

Settings gSettings;
