#pragma once

namespace platform {

// SIGTERM, SIGINT and SIGHUP end the message loop like "Exit", so that the windows are
// destroyed in order: the position saved, the scratch folder removed. Signals are caught
// from CatchTerminationSignals on and acted on once the application object exists and
// QuitOnTerminationSignals has been called, so an early one is not lost. A signal ends every
// running event loop, a start-up message box's too; TerminationRequested then tells the
// program not to enter its main loop at all.
void CatchTerminationSignals();
void QuitOnTerminationSignals();
bool TerminationRequested();

// Whether an X display can be reached, for a clear message before the toolkit aborts.
bool DisplayReachable();

} // namespace platform
