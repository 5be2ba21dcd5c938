/*
 * Defines the single state object that the machine's modules share.
 */
#include "machine/machine_state.h"

MachineState gMachine;
