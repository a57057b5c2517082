#pragma once
// How the job list's findings read to the user, in the preview and in the
// question before a run.
#include "platform/listbox.h"
#include "renaming/list_findings.h"

#include <string>
#include <string_view>
#include <vector>

// The list's entries as the findings take them: views of its bytes, valid
// until the list changes.
std::vector<std::string_view> EntriesOf(const TCustomListBox& list);

// The first entry that stands after a higher number of its series, and how
// many such places there are.
std::string DisorderText(const std::vector<std::string_view>& entries, const Finding<size_t>& disorder);

// Where the numbers outgrow the pattern and what becomes of them.
std::string OverflowText(const NamingOptions& naming, const Finding<size_t>& overflow);
