#pragma once
// Socket results in the numbering peers and logs expect (the Windows-sockets
// codes), mapped from Linux errno values.

#include <string>

namespace eng {

enum class SocketError {
  Success = 0,
  IOPending = 997,
  Interrupted = 10004,
  AccessDenied = 10013,
  Fault = 10014,
  InvalidArgument = 10022,
  TooManyOpenSockets = 10024,
  WouldBlock = 10035,
  InProgress = 10036,
  AlreadyInProgress = 10037,
  NotSocket = 10038,
  DestinationAddressRequired = 10039,
  MessageSize = 10040,
  ProtocolType = 10041,
  ProtocolOption = 10042,
  ProtocolNotSupported = 10043,
  SocketNotSupported = 10044,
  OperationNotSupported = 10045,
  ProtocolFamilyNotSupported = 10046,
  AddressFamilyNotSupported = 10047,
  AddressAlreadyInUse = 10048,
  AddressNotAvailable = 10049,
  NetworkDown = 10050,
  NetworkUnreachable = 10051,
  NetworkReset = 10052,
  ConnectionAborted = 10053,
  ConnectionReset = 10054,
  NoBufferSpaceAvailable = 10055,
  IsConnected = 10056,
  NotConnected = 10057,
  Shutdown = 10058,
  TimedOut = 10060,
  ConnectionRefused = 10061,
  HostDown = 10064,
  HostUnreachable = 10065,
  HostNotFound = 11001,
  SocketError = -1,
};

// Maps a Linux errno value (0 gives Success; unknown values give SocketError).
SocketError socketErrorFromErrno(int err);

// The error's name as peers and players see it ("ConnectionRefused").
const char* socketErrorName(SocketError error);

inline int socketErrorCode(SocketError error) { return static_cast<int>(error); }

// True for the results that mean a non-blocking connect is under way or done:
// success, would block, in progress, already in progress, connected, pending.
bool isConnectUnderWay(SocketError error);

// "ConnectionRefused (10061): Connection refused" style text for the log.
std::string describeSocketError(SocketError error, int err);

}  // namespace eng
