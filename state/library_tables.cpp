/*
 * Provides the single set of library tables, empty until start-up loads them.
 */
#include "state/library_tables.h"

LibraryTables gLibrary;
