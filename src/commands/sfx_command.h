#pragma once
// The SFX menu: a self-extracting Linux program made of an archive.
#include <string>

namespace commands {

// " Create SFX file ... ": asks for the archive (the selected one offered)
// and the directory to put the program in, then makes NAME.exe there: for
// ZIP the unzipsfx program with the archive appended and its offsets set
// right by zip -A, for ARJ a copy of the archive turned into one by
// arj y -je. Other types show "SFX program not found". The archive itself
// is never changed; the program is built in a fresh temporary file and
// renamed into place only when no file of its name exists. Both panels are
// read again afterwards.
void makeSelfExtracting();

// The name of the program made of `archive`: its directory `directory`,
// its file name with the extension replaced by "exe" (a.zip -> a.exe).
std::string sfxName(const std::string& archive, const std::string& directory);

}  // namespace commands
