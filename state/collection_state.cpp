/*
 * Provides the single collection state that the screens and the reset share.
 */
#include "state/collection_state.h"

CollectionState gCollection;
