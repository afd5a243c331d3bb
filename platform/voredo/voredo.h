#pragma once

// The PLC manager library: names of the PLC types for people.

#include <string>

#define VOREDO_API __attribute__((visibility("default")))

// Fills caption with the name of the PLC type and returns 1; for a type it does not know, fills a
// generic caption naming the number and returns 0. The captions are in the session's language
// (the language manager's messages 97001 to 97004) when the process has loaded the language
// manager, else in English.
VOREDO_API int GetPlcCaption(int plcType, std::wstring* caption);
