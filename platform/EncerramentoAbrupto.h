#pragma once

// Ends the process at once, as a power cut or a kill would: no handler, no
// destructor, no flush. For the tests that interrupt a run at a chosen step.
[[noreturn]] void EncerraAbruptamente();
