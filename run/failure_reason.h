#pragma once
// The second line of the "ErRoR" box: why a file could not be renamed or
// copied, in the user's words rather than the system's.
#include <string>

// From the errno the failed operation left.
std::string FailureReason(int error);

// Why an entry whose number leaves the 32-bit range gets no new name at all.
std::string NumberOutOfRange();
