#pragma once

namespace platform {

// SIGTERM, SIGINT and SIGHUP end the message loop like "Exit", so that the windows are
// destroyed in order: the position saved, the scratch folder removed.
void QuitOnTerminationSignals();

// Whether an X display can be reached, for a clear message before the toolkit aborts.
bool DisplayReachable();

} // namespace platform
