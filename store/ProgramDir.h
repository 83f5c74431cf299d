// The program directory, where every file of the phone book lives, and its file names,
// which are matched without regard to case.
#pragma once

#include <QString>

/// The directory that holds the executable, unless SetProgramDir chose another one.
QString ProgramDir();

/// Makes dir the program directory (tests, and the tool that makes a new phone book).
void SetProgramDir(const QString& dir);

/// The path of a file in dir: the existing entry whose name equals name without regard to
/// case (the exact spelling preferred), or dir/name when there is none.
QString FileIn(const QString& dir, const QString& name);

/// FileIn for the program directory.
QString ProgramFile(const QString& name);
