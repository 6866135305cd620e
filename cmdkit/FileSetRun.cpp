/*
 * Spreads the files of a data set over worker threads and gathers one result for each. The
 * constructor turns the arguments into a file list, Run has ForEachFile hand out indexes into it,
 * and ExitStatus folds the results into one number. Workers share the index counter and the
 * progress object, while each writes only the result of the index it took.
 */
#include "FileSetRun.h"

#include "InputFiles.h"
#include "Interrupt.h"

#include "FileName.h"
#include "Translation.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

namespace tool {

void ForEachFile(size_t count, int threads, const std::function<void(size_t index, int worker)>& work)
{
    // There is at least one worker: 3 files on 8 threads use 3, and 0 files use 1, which finds
    // nothing to take.
    const int used =
        static_cast<int>(std::clamp<size_t>(count, 1, static_cast<size_t>(std::max(1, threads))));
    std::atomic<size_t> next{0};
    std::mutex failed;
    std::exception_ptr failure;
    const auto run = [&](int worker) {
        try {
            // The atomic increment gives each index to one worker only.
            for (size_t k = next++; k < count; k = next++)
                work(k, worker);
        } catch (...) {
            // Handed over to the caller's thread, which raises it; every worker stops.
            next = count;
            const std::lock_guard lock(failed);
            // Only the first exception to get the lock is kept; later ones are dropped.
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < used; ++t)
        helpers.emplace_back(run, t);
    run(0);
    for (std::thread& t : helpers)
        t.join();
    // Read without the lock, since every helper has been joined.
    if (failure)
        std::rethrow_exception(failure);
}

void KeepProblems(const std::vector<CTcsProblem>& problems, std::vector<CTcsProblem>& listed, int64_t& count)
{
    for (const CTcsProblem& p : problems) {
        // With 9999 listed and 3 more given, one is listed and the count still grows by 3.
        if (listed.size() < kListedProblems)
            listed.push_back(p);
        ++count;
    }
}

CDataSet::CDataSet(const QStringList& arguments, bool recursive)
    : m_oneFileNamed(arguments.size() == 1 && !IsFolder(arguments.front()))
{
    CInputFiles input = ExpandInputs(arguments, recursive);
    for (const QString& failure : input.failures)
        Error(failure);
    m_listedAll = input.failures.isEmpty();
    m_files = std::move(input.files);
    m_inputs = CFileIdentities(m_files);
}

std::vector<CFileResult> CDataSet::Run(
    const char* label, int threads, Reporting reporting, const Work& work) const
{
    // Sized before the workers start, so no element moves while they write.
    std::vector<CFileResult> results(Count());
    CFileSetProgress progress(label, Count(), TotalLength(m_files));
    ForEachFile(Count(), Threads(threads), [&](size_t k, int worker) {
        CFileResult& result = results[k];
        // After an interrupt the remaining indexes are still taken, but only marked.
        if (Interrupted()) {
            result.status = kExitInterrupted;
            return;
        }
        const QString name = DisplayFileName(m_files[static_cast<qsizetype>(k)]);
        // The one place where a file's failure to be read becomes data: its result. Failures
        // to write end the run (they are the output's, not this file's).
        try {
            result.status = work(k, worker, progress);
        } catch (const CFileWriteException&) {
            // Leaves through ForEachFile, which stops the other workers and raises it from Run.
            throw;
        } catch (const CFileException& e) {
            result.failure = CFileFailure{
                e.EnglishMessage(), Translate("FileSetRun", "cannot read %1").arg(e.ErrorMessage())};
        } catch (const std::bad_alloc&) {
            result.failure = CFileFailure{QStringLiteral("%1: out of memory").arg(name),
                Translate("FileSetRun", "%1: out of memory").arg(name)};
        }
        if (result.failure && reporting == Reporting::AsTheyCome)
            Report(*result.failure);
        progress.FileDone();
    });
    return results;
}

int CDataSet::Threads(int jobs) const
{
    // At most 64 threads: 100 files with 80 jobs give 64, and 0 files or 0 jobs give 1.
    return std::min(std::max(1, jobs), static_cast<int>(std::clamp<size_t>(Count(), 1, 64)));
}

int CDataSet::ExitStatus(const std::vector<CFileResult>& results) const
{
    int status = m_listedAll ? kExitSuccess : kExitUsageOrFileError;
    for (const CFileResult& r : results) {
        // An interrupt outranks every other outcome, so it returns at once.
        if (r.status == kExitInterrupted)
            return kExitInterrupted;
        // A failed file's status still says success, so its failure is looked at first; the
        // highest value wins.
        status = std::max(status, r.failure ? int(kExitUsageOrFileError) : r.status);
    }
    return status;
}

void CDataSet::Report(const CFileFailure& failure) { Error(failure.shown); }

} // namespace tool
