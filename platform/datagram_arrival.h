#pragma once
// Datagrams that tell when they arrived: the kernel stamps each one on arrival, so a reply that
// is read late, after the user-interface thread finished other work, still tells how long it
// waited in the socket.

#include <QtGlobal>

namespace platform {

// Asks the kernel to stamp the arrival of each datagram on a bound UDP socket; false when it
// cannot, and the datagrams then read as not waited.
bool stampDatagramArrivals(qintptr socketDescriptor);

// Milliseconds from the arrival of the next waiting datagram until now, which stays waiting for
// the socket's own read; 0 when there is none or it bears no stamp.
double waitedMsOfNextDatagram(qintptr socketDescriptor);

}  // namespace platform
