/*
 * Has the kernel stamp arriving datagrams, then works out the age of the one at the head of the
 * queue by peeking at it and subtracting its stamp from the current time. Without stamping turned
 * on first, the age reads as 0.
 */
#include "platform/datagram_arrival.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <array>
#include <cstring>
#include <ctime>

namespace platform {

bool stampDatagramArrivals(qintptr socketDescriptor) {
    const int on = 1;
    return socketDescriptor >= 0 &&
           ::setsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) == 0;
}

double waitedMsOfNextDatagram(qintptr socketDescriptor) {
    if (socketDescriptor < 0)
        return 0;
    // One byte is enough, since only the control data matters and a peek leaves the whole datagram
    // queued.
    char first = 0;
    iovec part{&first, 1};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(timespec)) + 64> control{};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    // Peeked: the datagram stays for the socket's own read.
    if (::recvmsg(static_cast<int>(socketDescriptor), &message, MSG_PEEK | MSG_DONTWAIT) < 0)
        return 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS)
            continue;
        timespec arrived{};
        std::memcpy(&arrived, CMSG_DATA(c), sizeof arrived);
        // The nanosecond part may be negative: arrival at 10.9 s and now at 11.1 s give 1000 - 800
        // = 200 ms.
        const double waited = static_cast<double>(now.tv_sec - arrived.tv_sec) * 1000.0 +
                              static_cast<double>(now.tv_nsec - arrived.tv_nsec) / 1e6;
        // A clock set back since the arrival gives no usable age.
        return waited > 0 ? waited : 0;
    }
    return 0;
}

}  // namespace platform
