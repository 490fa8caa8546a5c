/*
 * Translates Linux errno values into SocketError codes, and turns those codes into names and log
 * text. The errno of a failed call goes through socketErrorFromErrno; the result can then be
 * tested with isConnectUnderWay or printed with describeSocketError, which joins the name, the
 * number and the system's own message. No function here keeps state. The mapping loses detail,
 * which is why describeSocketError takes the errno beside the code.
 */
#include "engine/io/socket_error.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace eng {

// Several errno values can share one code, so the mapping cannot be reversed: EACCES and EPERM
// both become AccessDenied. Pass the errno as read right after the failing call, because later
// library calls may overwrite it.
SocketError socketErrorFromErrno(int err) {
  switch (err) {
    case 0: return SocketError::Success;
    case EINTR: return SocketError::Interrupted;
    case EACCES:
    case EPERM: return SocketError::AccessDenied;
    case EFAULT: return SocketError::Fault;
    case EINVAL: return SocketError::InvalidArgument;
    // EMFILE is the process's own descriptor limit, ENFILE the system-wide one; only the errno
    // tells them apart.
    case EMFILE:
    case ENFILE: return SocketError::TooManyOpenSockets;
    // A second label for EWOULDBLOCK would therefore be a duplicate case and fail to compile here.
    case EAGAIN: return SocketError::WouldBlock;  // EWOULDBLOCK is the same value on Linux
    // The usual first answer of a non-blocking TCP connect; calling connect again before it
    // finishes gives EALREADY.
    case EINPROGRESS: return SocketError::InProgress;
    case EALREADY: return SocketError::AlreadyInProgress;
    // EBADF is what a call on a closed descriptor such as -1 reports, so it lands here too.
    case ENOTSOCK:
    case EBADF: return SocketError::NotSocket;
    case EDESTADDRREQ: return SocketError::DestinationAddressRequired;
    case EMSGSIZE: return SocketError::MessageSize;
    case EPROTOTYPE: return SocketError::ProtocolType;
    case ENOPROTOOPT: return SocketError::ProtocolOption;
    case EPROTONOSUPPORT: return SocketError::ProtocolNotSupported;
    case ESOCKTNOSUPPORT: return SocketError::SocketNotSupported;
    case EOPNOTSUPP: return SocketError::OperationNotSupported;
    case EPFNOSUPPORT: return SocketError::ProtocolFamilyNotSupported;
    case EAFNOSUPPORT: return SocketError::AddressFamilyNotSupported;
    case EADDRINUSE: return SocketError::AddressAlreadyInUse;
    case EADDRNOTAVAIL: return SocketError::AddressNotAvailable;
    case ENETDOWN: return SocketError::NetworkDown;
    case ENETUNREACH: return SocketError::NetworkUnreachable;
    case ENETRESET: return SocketError::NetworkReset;
    case ECONNABORTED: return SocketError::ConnectionAborted;
    // EPIPE comes from writing after the connection was shut down for sending, so callers handle
    // it as they would a reset.
    case ECONNRESET:
    case EPIPE: return SocketError::ConnectionReset;
    case ENOBUFS:
    case ENOMEM: return SocketError::NoBufferSpaceAvailable;
    case EISCONN: return SocketError::IsConnected;
    case ENOTCONN: return SocketError::NotConnected;
    case ESHUTDOWN: return SocketError::Shutdown;
    case ETIMEDOUT: return SocketError::TimedOut;
    case ECONNREFUSED: return SocketError::ConnectionRefused;
    case EHOSTDOWN: return SocketError::HostDown;
    case EHOSTUNREACH: return SocketError::HostUnreachable;
    // An unlisted errno becomes the generic code, -1, which stays distinct from Success at 0.
    default: return SocketError::SocketError;
  }
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
// With no default label, a compiler that warns about unhandled enumerators can point out a new
// code that lacks a name.
const char* socketErrorName(SocketError error) {
  switch (error) {
    case SocketError::Success: return "Success";
    // socketErrorFromErrno never produces IOPending or HostNotFound; they can only come from code
    // that sets them directly.
    case SocketError::IOPending: return "IOPending";
    case SocketError::Interrupted: return "Interrupted";
    case SocketError::AccessDenied: return "AccessDenied";
    case SocketError::Fault: return "Fault";
    case SocketError::InvalidArgument: return "InvalidArgument";
    case SocketError::TooManyOpenSockets: return "TooManyOpenSockets";
    case SocketError::WouldBlock: return "WouldBlock";
    case SocketError::InProgress: return "InProgress";
    case SocketError::AlreadyInProgress: return "AlreadyInProgress";
    case SocketError::NotSocket: return "NotSocket";
    case SocketError::DestinationAddressRequired: return "DestinationAddressRequired";
    case SocketError::MessageSize: return "MessageSize";
    case SocketError::ProtocolType: return "ProtocolType";
    case SocketError::ProtocolOption: return "ProtocolOption";
    case SocketError::ProtocolNotSupported: return "ProtocolNotSupported";
    case SocketError::SocketNotSupported: return "SocketNotSupported";
    case SocketError::OperationNotSupported: return "OperationNotSupported";
    case SocketError::ProtocolFamilyNotSupported: return "ProtocolFamilyNotSupported";
    case SocketError::AddressFamilyNotSupported: return "AddressFamilyNotSupported";
    case SocketError::AddressAlreadyInUse: return "AddressAlreadyInUse";
    case SocketError::AddressNotAvailable: return "AddressNotAvailable";
    case SocketError::NetworkDown: return "NetworkDown";
    case SocketError::NetworkUnreachable: return "NetworkUnreachable";
    case SocketError::NetworkReset: return "NetworkReset";
    case SocketError::ConnectionAborted: return "ConnectionAborted";
    case SocketError::ConnectionReset: return "ConnectionReset";
    case SocketError::NoBufferSpaceAvailable: return "NoBufferSpaceAvailable";
    case SocketError::IsConnected: return "IsConnected";
    case SocketError::NotConnected: return "NotConnected";
    case SocketError::Shutdown: return "Shutdown";
    case SocketError::TimedOut: return "TimedOut";
    case SocketError::ConnectionRefused: return "ConnectionRefused";
    case SocketError::HostDown: return "HostDown";
    case SocketError::HostUnreachable: return "HostUnreachable";
    case SocketError::HostNotFound: return "HostNotFound";
    case SocketError::SocketError: return "SocketError";
  }
  // Reached only by a number cast to SocketError that matches no enumerator.
  return "SocketError";
}

bool isConnectUnderWay(SocketError error) {
  switch (error) {
    // A connect can succeed at once, so Success counts as well as the pending codes. IsConnected
    // covers a repeated connect on a socket that has already finished connecting.
    case SocketError::Success:
    case SocketError::WouldBlock:
    case SocketError::InProgress:
    case SocketError::AlreadyInProgress:
    case SocketError::IsConnected:
    case SocketError::IOPending: return true;
    default: return false;
  }
}

// With ConnectionRefused and ECONNREFUSED this gives the name, 10061 and the system's text. With
// HostNotFound and err 0 it gives "HostNotFound (11001): no system error".
std::string describeSocketError(SocketError error, int err) {
  // strerror may reuse its buffer on a later call; format copies the text into the returned string
  // straight away.
  return fmt::format("{} ({}): {}", socketErrorName(error), socketErrorCode(error),
                     err != 0 ? std::strerror(err) : "no system error");
}

}  // namespace eng
