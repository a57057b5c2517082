#pragma once
// The job a rename run carries out: the files of the job list, the folder
// they are in, how they are named, how the run goes through them and whether
// a copy may replace a file. The job's owner (run/job_owner.h) gives it as it
// stands; the run, the question before it, the preview and the clip's frames
// all work from this value.
#include "renaming/list_findings.h"
#include "run/job_folder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The job list's entries where the list keeps them; each is valid until its
// entry changes, and the run changes an entry only once it is done with it.
class JobEntries {
public:
    JobEntries() = default;
    JobEntries(int32_t count, std::function<std::string_view(int32_t)> at) : count_(count), at_(std::move(at)) {}

    int32_t Count() const { return count_; }
    int32_t LastIndex() const { return count_ - 1; }
    std::string_view At(int32_t index) const { return at_(index); }
    // All of them at once, for a look at the whole list.
    std::vector<std::string_view> Views() const;

private:
    int32_t count_ = 0;
    std::function<std::string_view(int32_t)> at_;
};

// Why a run would not start, in the order the run checks.
enum class JobRefusal {
    None,
    EmptyList,       // nothing to rename
    NoPlaces,        // the pattern has no '#'
    FirstNotDigits,  // "Первое значение:" is not a digit string
    FolderGone,      // the list's folder was removed since its files joined
};

struct Job {
    std::shared_ptr<const JobFolder> folder;  // none while the list is empty
    JobEntries entries;
    NamingOptions naming;         // its first number 0 when the text gives none
    std::string firstNumberText;  // "Первое значение:" as typed
    RunShape shape;
    bool mayReplace = false;  // "Переписать": a copy may replace a file of its new name

    JobRefusal Refusal() const;
    // Digits whose value is past 32 bits: the run stops on it before the first file.
    bool FirstNumberTooLarge() const;
};

// The value the first number's text gives a run, by the one rule every use of
// it follows, at the start and during a run alike: decimal digits only (no
// sign, no blank), within 32 bits; none otherwise.
std::optional<int32_t> FirstNumberOf(const std::string& text);

// The naming options as the pattern, the first number's text and the two
// options give them: the one place they are put together.
NamingOptions NamingFrom(const std::string& pattern, const std::string& firstNumberText, bool reverse,
                         bool keepExtension);
