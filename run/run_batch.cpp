/*
 * Steps through a job's entries, naming each afresh, passing the file work to the journal and
 * putting failures into words.
 */
#include "run/run_batch.h"

#include "run/failure_reason.h"

#include <cerrno>

// The journal's constructor already reads entries_ through the lambda, so journal_ must stay
// declared after entries_ and order_.
RunBatch::RunBatch(const Job& job, const std::string& folderPath)
    : entries_(job.entries),
      order_(job.entries.LastIndex(), job.shape.fromLast),
      index_(order_.First()),
      journal_({folderPath, job.shape.copying, job.naming, order_.LastIndex()}, order_,
               [this](int32_t i) { return entries_.At(i); })
{
}

RunBatch::Outcome RunBatch::Carry(const NamingOptions& naming, bool mayReplace)
{
    Outcome outcome;
    outcome.entry = std::string(entries_.At(index_));
    outcome.newName = NewName(naming, index_, order_.LastIndex(), outcome.entry);
    // errno is read straight after the journal's Carry; any call put between them could overwrite
    // the reason.
    if (!outcome.newName)
        outcome.failure = NumberOutOfRange();
    else if (journal_.Carry(index_, outcome.entry, *outcome.newName, !mayReplace))
        ++done_;
    else if (const int error = errno; error == EEXIST)
        // The name that blocks it is what the user has to look for.
        outcome.failure = NameTakenReason(*outcome.newName, *outcome.newName == outcome.entry);
    else
        outcome.failure = FailureReason(error);
    return outcome;
}
