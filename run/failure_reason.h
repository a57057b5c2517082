#pragma once
// The second line of the "ErRoR" box: why a file could not be renamed or
// copied, in the user's words rather than the system's.
#include <string>

// From the errno the failed operation left.
std::string FailureReason(int error);

// A rename or copy refused because its new name is taken: the name, or that
// it is the entry's own name (a copy onto itself).
std::string NameTakenReason(const std::string& newName, bool ownName);

// Why an entry whose number leaves the 32-bit range gets no new name at all.
std::string NumberOutOfRange();
