#pragma once

// Symbols of libgridctl.so that programs link by name. Everything else stays hidden.
#define GRIDCTL_API __attribute__((visibility("default")))
