#pragma once
// Lets SIGTERM, SIGINT and SIGHUP end the Qt event loop cleanly (the program's own close path
// runs), instead of killing the process mid-write.

namespace platform {

// Call once after the QCoreApplication exists.
void quitOnTerminationSignals();

// True once a termination signal has arrived. A signal during start-up (before the main
// loop runs) ends any open modal loop, but QCoreApplication::exec() would then start afresh:
// programs check this before entering it.
bool terminationRequested();

}  // namespace platform
