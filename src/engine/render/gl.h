#pragma once
// OpenGL 3.3 core entry points, resolved by libepoxy from the current context.
#include <epoxy/gl.h>
