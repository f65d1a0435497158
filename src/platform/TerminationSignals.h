#pragma once

namespace platform {

// SIGTERM, SIGINT and SIGHUP end the message loop like "Exit", so that the windows are
// destroyed in order: the position saved, the scratch folder removed. Signals are caught
// from CatchTerminationSignals on and acted on once the application object exists and
// QuitOnTerminationSignals has been called, so an early one is not lost.
void CatchTerminationSignals();
void QuitOnTerminationSignals();

// Whether an X display can be reached, for a clear message before the toolkit aborts.
bool DisplayReachable();

} // namespace platform
