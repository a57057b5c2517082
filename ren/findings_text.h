#pragma once
// How the job list's findings read to the user, in the preview and in the
// question before a run.
#include "renaming/list_findings.h"

#include <string>
#include <string_view>
#include <vector>

// The first entry that stands out of its series' order (after a higher
// number, or a lower one when the list is numbered in reverse), and how many
// such places there are.
std::string DisorderText(const std::vector<std::string_view>& entries, const Finding<size_t>& disorder);

// Where the numbers outgrow the pattern and what becomes of them.
std::string OverflowText(const NamingOptions& naming, const Finding<size_t>& overflow);

// Which files lose their extension: how many, and the first with the name it
// would get; and the option that keeps it, by the name the window shows.
std::string LostExtensionsText(const std::vector<std::string_view>& entries, const NamingOptions& naming,
                               const Finding<size_t>& lost);
