/*
 * Keeps a list of files with the page and zoom each was left at, newest first, and turns the
 * numbers of a place into text and back. Remember and Find both make the path absolute before
 * comparing, so a relative and an absolute name meet the same entry. Find also wants an equal
 * version, as FileVersionOf gives it, so a file written to since then yields nothing.
 */
#include "FilePlaces.h"

#include "FileName.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

#include <sys/stat.h>

std::optional<CFileVersion> FileVersionOf(const QString& strPathName)
{
    struct stat status { };
    if (strPathName.isEmpty() || ::stat(EncodeFileName(strPathName).constData(), &status) != 0)
        return std::nullopt;
    // The seconds are widened before the multiplication, so the product is made in 64 bits: 2 s
    // and 5 ns give 2000000005.
    return CFileVersion{static_cast<int64_t>(status.st_size),
        static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

void CFilePlaces::Remember(const CFilePlace& place)
{
    if (place.nPage < 1 || place.strPathName.isEmpty())
        return;
    const QString path = AbsoluteFileName(place.strPathName);
    std::erase_if(m_places, [&](const CFilePlace& kept) { return kept.strPathName == path; });
    CFilePlace newest = place;
    newest.strPathName = path;
    m_places.insert(m_places.begin(), newest);
    if (m_places.size() <= static_cast<size_t>(kMaxFiles))
        return;
    // A file left at its first page would open there anyway: the oldest of those goes first, so
    // that a walk through a folder of files glanced at never pushes out a file paged far into.
    const auto firstPage = std::find_if(
        m_places.rbegin(), m_places.rend(), [](const CFilePlace& kept) { return kept.nPage == 1; });
    // base() points one past the element a reverse iterator stands for, so stepping on first makes
    // it name that element. When the place just added is the only one at page 1, it is the one
    // that goes.
    if (firstPage != m_places.rend())
        m_places.erase(std::next(firstPage).base());
    else
        m_places.pop_back();
}

std::optional<CFilePlace> CFilePlaces::Find(const QString& strPathName, const CFileVersion& version) const
{
    const QString path = AbsoluteFileName(strPathName);
    const auto found = std::find_if(
        m_places.begin(), m_places.end(), [&](const CFilePlace& kept) { return kept.strPathName == path; });
    if (found == m_places.end() || !(found->version == version))
        return std::nullopt;
    return *found;
}

QString CFilePlaces::NumbersText(const CFilePlace& place)
{
    // The path is left out, so spaces in it cannot upset the split in FromText, which relies on
    // this order.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(place.version.nLength)
        .arg(place.version.nModifiedNs)
        .arg(place.nPage)
        .arg(place.nZoomPercent);
}

std::optional<CFilePlace> CFilePlaces::FromText(const QString& strPathName, const QString& strNumbers)
{
    const QStringList parts = strNumbers.split(u' ', Qt::SkipEmptyParts);
    if (strPathName.isEmpty() || parts.size() != 4)
        return std::nullopt;
    bool ok[4] = {};
    CFilePlace place;
    place.strPathName = strPathName;
    place.version.nLength = parts[0].toLongLong(&ok[0]);
    place.version.nModifiedNs = parts[1].toLongLong(&ok[1]);
    place.nPage = parts[2].toInt(&ok[2]);
    place.nZoomPercent = parts[3].toInt(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || place.nPage < 1)
        return std::nullopt;
    return place;
}
