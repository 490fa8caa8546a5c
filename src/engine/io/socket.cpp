/*
 * Wraps Linux sockets as handles that own their descriptor and work without blocking. create()
 * makes the descriptor for TCP, listening and UDP sockets, and closing, moving and error queries
 * are shared through SocketHandle. Calls on a closed handle fail with EBADF or an empty result
 * instead of reaching the system. A TCP connect is started by connect(), awaited with
 * pollWritable() and settled by isConnected().
 */
#include "engine/io/socket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

namespace eng {
namespace {

// Must run directly after the system call, since another call could change errno. A count of 0 is
// a success here.
SocketIo ioResult(long n) {
  SocketIo r;
  if (n >= 0) {
    r.count = n;
    return r;
  }
  r.err = errno;
  r.error = socketErrorFromErrno(r.err);
  return r;
}

bool setNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  // The current flags are read first so that setting O_NONBLOCK keeps the others.
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Gives the caller the raw errno too, if wanted; 0 goes through the same path for success.
SocketError report(int e, int* err) {
  if (err != nullptr) *err = e;
  return socketErrorFromErrno(e);
}

}  // namespace

SocketHandle::~SocketHandle() { close(); }

// The source is left with -1, so its destructor closes nothing.
SocketHandle::SocketHandle(SocketHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), family_(other.family_) {}

SocketHandle& SocketHandle::operator=(SocketHandle&& other) noexcept {
  // Without this test a self-move would close the descriptor it is meant to keep.
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    family_ = other.family_;
  }
  return *this;
}

// Can be called repeatedly, as the descriptor is reset to -1.
void SocketHandle::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Returns 0 both when nothing waits and when the query fails.
int SocketHandle::available() const {
  if (fd_ < 0) return 0;
  int n = 0;
  if (ioctl(fd_, FIONREAD, &n) != 0) return 0;
  return n;
}

std::optional<Endpoint> SocketHandle::localEndpoint() const {
  if (fd_ < 0) return std::nullopt;
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return std::nullopt;
  return Endpoint::fromSockaddr(reinterpret_cast<sockaddr*>(&addr), len);
}

// Reading SO_ERROR also clears it, so a second call no longer reports the same error.
SocketError SocketHandle::pendingError(int* err) const {
  if (fd_ < 0) return report(EBADF, err);
  int e = 0;
  socklen_t len = sizeof e;
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &e, &len) != 0) e = errno;
  return report(e, err);
}

// Closes any socket held before, so a handle can be opened again. The new descriptor is stored
// only once it is non-blocking; on failure the handle stays closed.
SocketError SocketHandle::create(IpFamily family, int type, int* err) {
  close();
  family_ = family;
  const int fd = ::socket(family == IpFamily::V6 ? AF_INET6 : AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return report(errno, err);
  if (!setNonBlocking(fd)) {
    // Saved first because ::close may overwrite errno.
    const int e = errno;
    ::close(fd);
    return report(e, err);
  }
  fd_ = fd;
  return report(0, err);
}

// Takes ownership of fd: the returned socket closes it.
TcpSocket TcpSocket::adopt(int fd, IpFamily family) {
  TcpSocket s;
  s.fd_ = fd;
  s.family_ = family;
  setNonBlocking(fd);
  return s;
}

SocketError TcpSocket::open(IpFamily family, int* err) { return create(family, SOCK_STREAM, err); }

bool TcpSocket::setV6Only(bool only) {
  if (fd_ < 0 || family_ != IpFamily::V6) return false;
  const int value = only ? 1 : 0;
  return setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &value, sizeof value) == 0;
}

// The target must fit the socket's family: a V6 socket takes the address in V6 form, a V4 socket
// only V4 or V4-mapped ones. As the socket does not block, a connect under way normally comes back
// as EINPROGRESS, reported like other errno values.
SocketError TcpSocket::connect(const Endpoint& to, int* err) {
  if (fd_ < 0) return report(EBADF, err);
  Endpoint target = to;
  if (family_ == IpFamily::V6) {
    target = to.asV6();
  } else if (to.family() == IpFamily::V6) {
    if (!to.isV4MappedV6()) return report(EAFNOSUPPORT, err);
    target = to.unmapped();
  }
  if (::connect(fd_, target.sockaddrPtr(), target.sockaddrLength()) == 0) return report(0, err);
  return report(errno, err);
}

bool SocketHandle::pollReadable(int waitMicroseconds) const {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  const int us = waitMicroseconds < 0 ? 0 : waitMicroseconds;
  // Splits the wait into seconds and nanoseconds: 2500000 becomes 2 s and 500000000 ns. A negative
  // wait counts as 0.
  timespec wait{us / 1000000, static_cast<long>(us % 1000000) * 1000};
  return ::ppoll(&p, 1, &wait, nullptr) > 0 && (p.revents & POLLIN) != 0;
}

bool TcpSocket::pollWritable(int waitMicroseconds) const {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLOUT, 0};
  const int us = waitMicroseconds < 0 ? 0 : waitMicroseconds;
  timespec wait{us / 1000000, static_cast<long>(us % 1000000) * 1000};
  if (::ppoll(&p, 1, &wait, nullptr) <= 0) return false;
  // Errors and hang-ups count as well, so a failed connect ends the wait and isConnected() can
  // tell why.
  return (p.revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
}

bool TcpSocket::isConnected(SocketError* error, int* err) const {
  // A connect still under way has no pending error either, so getpeername must also succeed before
  // the socket counts as connected.
  const SocketError pending = pendingError(err);
  if (error) *error = pending;
  if (pending != SocketError::Success) return false;
  sockaddr_storage peer{};
  socklen_t len = sizeof peer;
  return getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &len) == 0;
}

SocketIo TcpSocket::send(const uint8_t* data, size_t size) {
  if (fd_ < 0) {
    errno = EBADF;
    return ioResult(-1);
  }
  // MSG_NOSIGNAL turns a send to a closed peer into EPIPE instead of a SIGPIPE that would end the
  // process. The count may be less than size.
  return ioResult(::send(fd_, data, size, MSG_NOSIGNAL));
}

SocketIo TcpSocket::recv(uint8_t* buffer, size_t capacity) {
  if (fd_ < 0) {
    errno = EBADF;
    return ioResult(-1);
  }
  // With a non-zero capacity, a count of 0 means the peer has closed its side.
  return ioResult(::recv(fd_, buffer, capacity, 0));
}

SocketError TcpListener::listen(const Endpoint& at, int backlog, int* err) {
  const SocketError created = create(at.family(), SOCK_STREAM, err);
  if (created != SocketError::Success) return created;
  const int yes = 1;
  // Has to be set before bind to let a restarted listener take a port whose old connections still
  // linger.
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(fd_, at.sockaddrPtr(), at.sockaddrLength()) != 0 || ::listen(fd_, backlog) != 0) {
    const int e = errno;
    close();
    return report(e, err);
  }
  return report(0, err);
}

std::optional<TcpSocket> TcpListener::accept() {
  if (fd_ < 0) return std::nullopt;
  // On Linux an accepted socket does not inherit the listener's non-blocking mode, so it is asked
  // for here. Nothing waiting and a real error both return nothing.
  const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return std::nullopt;
  return TcpSocket::adopt(fd, family_);
}

SocketError UdpSocket::open(IpFamily family, int* err) {
  const SocketError created = create(family, SOCK_DGRAM, err);
  if (created != SocketError::Success) return created;
  if (family == IpFamily::V6) {
    const int no = 0;
    // Lets one V6 socket also carry V4 traffic; it must be set before bind.
    setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
  }
  return created;
}

SocketError UdpSocket::bind(const Endpoint& at, int* err) {
  if (fd_ < 0) return report(EBADF, err);
  const Endpoint target = family_ == IpFamily::V6 ? at.asV6() : at;
  if (::bind(fd_, target.sockaddrPtr(), target.sockaddrLength()) != 0) return report(errno, err);
  return report(0, err);
}

SocketIo UdpSocket::sendTo(const uint8_t* data, size_t size, const Endpoint& to) {
  if (fd_ < 0) {
    errno = EBADF;
    return ioResult(-1);
  }
  Endpoint target = to;
  if (family_ == IpFamily::V6) {
    target = to.asV6();
  } else if (to.family() == IpFamily::V6) {
    // A V4 socket cannot reach a true V6 address, so this fails before the system call.
    if (!to.isV4MappedV6()) {
      errno = EAFNOSUPPORT;
      return ioResult(-1);
    }
    target = to.unmapped();
  }
  return ioResult(::sendto(fd_, data, size, MSG_NOSIGNAL, target.sockaddrPtr(), target.sockaddrLength()));
}

// Takes one datagram; whatever exceeds capacity is lost. from changes only when a datagram arrived
// and its sender's address could be read.
SocketIo UdpSocket::recvFrom(uint8_t* buffer, size_t capacity, Endpoint& from) {
  if (fd_ < 0) {
    errno = EBADF;
    return ioResult(-1);
  }
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  const long n = ::recvfrom(fd_, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&addr), &len);
  SocketIo r = ioResult(n);
  if (n >= 0) {
    if (auto e = Endpoint::fromSockaddr(reinterpret_cast<sockaddr*>(&addr), len)) from = *e;
  }
  return r;
}

}  // namespace eng
