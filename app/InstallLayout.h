// Where quillora finds its data folder (DataFolder: brushs/ and pattens/ under it). In the build
// tree the folder lies beside the program (<program folder>/Data/); installed, it lies in the data
// directory (<prefix>/share/quillora/Data/ beside <prefix>/bin/quillora), found relative to the
// program so an installed tree can be moved as a whole.
#pragma once
#include <QString>

namespace InstallLayout {

// The installed data folder relative to the installed program's folder ("../share/quillora/Data").
QString InstalledDataFromProgram();

// DataFolder for a program in `programFolder`, with a trailing "/": the folder beside the program
// when it exists, otherwise the installed one when that exists, otherwise the one beside the
// program (a missing data folder is not an error: the brush and texture lists stay empty).
QString DataFolderFor(const QString& programFolder);

}  // namespace InstallLayout
