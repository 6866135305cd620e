#pragma once
// The FILES arguments of the commands that work on whole data sets: files as given, and
// folders turned into the TCS files they hold. Names are bytes on Linux and stay so: folders
// are listed with readdir, every name travels through DecodeFileName, so a file whose name is
// not UTF-8 is found, opened and named like any other.

#include <QString>
#include <QStringList>

namespace tool {

struct CInputFiles {
    /// The files to work on, in the order the arguments name them; a folder's files in name
    /// order (sorted by their bytes), those of its sub-folders where the sub-folder's name sorts.
    QStringList files;
    /// What went wrong while listing folders, one message each, naming the folder.
    QStringList failures;
};

/// A file argument is taken as it is, whatever its name (opening it tells whether it can be
/// read). A folder stands for every file directly in it whose name ends in ".tcs" (in any case),
/// hidden names left out as a shell's *.tcs leaves them out; with `recursive`, for those of
/// its sub-folders too. Links to folders met on the way down are not followed, so a link
/// cycle cannot make the list endless; a folder named on the command line may be a link.
CInputFiles ExpandInputs(const QStringList& arguments, bool recursive);

/// A name for each file's output: its title (the name without folder and extension), made
/// unique with "-2", "-3", ... in the order of the files. A title that is no usable name ("",
/// ".", "..") becomes "file"; one of the `reserved` names (the caller's own files beside the
/// outputs) is made unique as if a file had taken it. Linear in the number of files, however
/// many share a title.
QStringList UniqueTitles(const QStringList& files, const QStringList& reserved = {});

/// True when the name is a folder (or a link to one).
bool IsFolder(const QString& path);

/// True when the name ends in ".tcs", in any case.
bool HasTcsExtension(const QByteArray& name);

} // namespace tool
