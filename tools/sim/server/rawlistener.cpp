/*
 * Opens plain TCP sockets on the loopback address that let a client's connect or upload stall. No
 * code here calls accept() or reads: the kernel alone completes handshakes, and the two modes
 * differ in how much room it gets for that. All the work is in the constructor, and the
 * descriptors stay open until the destructor.
 */
#include "sim/server/rawlistener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brelo::sim {

namespace {

// Port and address are stored in network byte order; port 0 asks bind() for a free port.
sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

// A failed step returns early and leaves port_ at 0, so callers learn of it from isListening().
RawListener::RawListener(Mode mode)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return;
    // The size is set before listen() because accepted connections take it over from the listening
    // socket.
    if (mode == Mode::neverReads) {
        // A small receive window makes a large upload stall early.
        int size = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    sockaddr_in address = loopback(0);
    // A backlog of 0 keeps the accept queue as short as the system allows, so a few fillers fill
    // it; 16 leaves room for connections to complete though nobody accepts them.
    if (::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(fd_, mode == Mode::connectHangs ? 0 : 16) != 0)
        return;
    // Reads back which port the system chose.
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (mode == Mode::connectHangs) {
        // Fill the accept queue; nobody ever accepts, so later handshakes are dropped.
        for (int i = 0; i < 3; ++i) {
            // Non-blocking, or connect() would hang this constructor as soon as the queue is full.
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in target = loopback(port_);
            ::connect(filler, reinterpret_cast<sockaddr *>(&target), sizeof target);
            // The fillers are kept open, since they are what holds the places in the queue.
            fillers_.push_back(filler);
        }
        ::usleep(50 * 1000);
    }
}

RawListener::~RawListener()
{
    for (int filler : fillers_)
        ::close(filler);
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace brelo::sim
