#include "tests/support/raw_pty_end.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>

namespace testsupport {

int openRawPtyEnd(const QString& device) {
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        termios tio{};
        if (::tcgetattr(fd, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(fd, TCSANOW, &tio);
        }
    }
    return fd;
}

void writeAllTo(int fd, const QByteArray& bytes) {
    // A line whose far end stopped reading loses the rest, as a serial line would, after ten
    // seconds without room: the simulator must never block the test that drives it for good.
    constexpr int kPollsWithoutRoom = 100;
    qsizetype done = 0;
    int pollsWithoutRoom = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            pollsWithoutRoom = 0;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (++pollsWithoutRoom > kPollsWithoutRoom)
                return;
            pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, 100);
        } else {
            return;
        }
    }
}

}  // namespace testsupport
