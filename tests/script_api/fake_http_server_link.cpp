// The engine tests' loopback HTTP server, built into the script API tests too.
#include "engine/io/fake_http_server.cpp"
