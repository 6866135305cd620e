#include "DamageReport.h"

#include <QCoreApplication>

namespace {

/// Where the problem is: a record, the header, or a place between records. At the start of a
/// sentence the English place begins with a capital letter.
QString ProblemPlace(const CTcsProblem& problem, bool bSentenceStart)
{
    if (problem.nRecord > 0)
        return (bSentenceStart ? QCoreApplication::translate("DamageReport", "Record %1, at byte %2")
                               : QCoreApplication::translate("DamageReport", "record %1, at byte %2"))
            .arg(problem.nRecord)
            .arg(problem.nOffset);
    if (problem.nOffset == 0)
        return bSentenceStart ? QCoreApplication::translate("DamageReport", "Header")
                              : QCoreApplication::translate("DamageReport", "header");
    return (bSentenceStart ? QCoreApplication::translate("DamageReport", "At byte %1")
                           : QCoreApplication::translate("DamageReport", "at byte %1"))
        .arg(problem.nOffset);
}

} // namespace

QString DamageMessage(const QString& strFileName, const CTcsProblem& problem)
{
    return QCoreApplication::translate(
        "DamageReport", "The file %1 is damaged.\n%2: %3.\nWhat could be read is shown.")
        .arg(strFileName, ProblemPlace(problem, true), problem.strWhatShown);
}

QString DamageStatusText(const QString& strFileName, const CTcsProblem& problem)
{
    return QCoreApplication::translate("DamageReport", "%1 is damaged: %2: %3.")
        .arg(strFileName, ProblemPlace(problem, false), problem.strWhatShown);
}
