#pragma once
// Lets SIGTERM, SIGINT and SIGHUP end the Qt event loop cleanly (the program's own close path
// runs), instead of killing the process mid-write.

namespace platform {

// Call once after the QCoreApplication exists.
void quitOnTerminationSignals();

}  // namespace platform
