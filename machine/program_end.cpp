#include "machine/program_end.h"

#include "machine/machine_state.h"
#include "machine/screen.h"

void EndProgram(int status) {
    ProgramEnd end;
    end.status = status;
    throw end;
}

void FatalError(const std::string& message) {
    // As the platform did: the error text appears where the cursor is.
    PrintText(message, true);
    ProgramEnd end;
    end.status = 1;
    end.message = message;
    throw end;
}
