#pragma once

// Symbols of libDevOdi2.so that the host links by name. Everything else stays hidden.
#define DEVODI2_API __attribute__((visibility("default")))
