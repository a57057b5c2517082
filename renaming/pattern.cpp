#include "renaming/pattern.h"

// TODO(pattern): placeholder until the pattern functions land.
bool IsDigitString(const std::string&) { return false; }
std::string ExpandPattern(const std::string& pattern, int32_t) { return pattern; }
std::string ExtractSuffix(const std::string&) { return "."; }
