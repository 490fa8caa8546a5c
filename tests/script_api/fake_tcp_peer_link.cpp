// The network tests' loopback master-server stand-in, built into the script API tests too.
#include "net/fake_tcp_peer.cpp"
