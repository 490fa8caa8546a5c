// The engine tests' loopback HTTP server, built into the content tests too.
#include "engine/io/fake_http_server.cpp"
