// The engine tests' loopback HTTP server, built into the net tests too (the
// server models are downloaded from it).
#include "engine/io/fake_http_server.cpp"
