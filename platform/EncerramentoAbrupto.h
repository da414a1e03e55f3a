#pragma once

// Ends the process at once, as a power cut or a kill would: no handler, no
// destructor, no flush. For the tests that interrupt a run at a chosen step.
[[noreturn]] void EncerraAbruptamente();

// The end of a headless command whose output is written: flushes and, on
// Windows, ends the process at once with `status`, skipping the loaded DLLs'
// own end (after the generation's threads, the C++ run-time DLL's
// process-detach can wait for ever under Wine). Elsewhere it returns
// `status`, for main to return.
int FimDoComando(int status);
