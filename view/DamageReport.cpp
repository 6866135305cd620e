#include "view/DamageReport.h"

namespace {

/// Where the problem is: a record, the header, or a place between records.
QString ProblemPlace(const CTcsProblem& problem)
{
    if (problem.nRecord > 0)
        return QStringLiteral("record %1, at byte %2").arg(problem.nRecord).arg(problem.nOffset);
    if (problem.nOffset == 0)
        return QStringLiteral("header");
    return QStringLiteral("at byte %1").arg(problem.nOffset);
}

QString Capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

QString DamageMessage(const QString& strFileName, const CTcsProblem& problem)
{
    return QStringLiteral("The file %1 is damaged.\n%2: %3.\nWhat could be read is shown.")
        .arg(strFileName, Capitalized(ProblemPlace(problem)), problem.strWhat);
}

QString DamageStatusText(const QString& strFileName, const CTcsProblem& problem)
{
    return QStringLiteral("%1 is damaged: %2: %3.").arg(strFileName, ProblemPlace(problem), problem.strWhat);
}
